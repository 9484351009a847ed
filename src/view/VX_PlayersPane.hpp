#pragma once

#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/VX_9Block.hpp"
#include "foundation/VX_IconContainer.hpp"

class VX_PlayerBadge;

// The column of player badges, one per place in the turn order, with the turn
// indicator beside the badge of the player whose turn it is.
class VX_PlayersPane : public VX_9Block {
public:
    static constexpr unsigned ROWS = 8;
    static constexpr int MOVE_FRAMES = 10;

    VX_PlayersPane();

    // Puts the badge into the slot (whatever stood there is detached), the indicator above.
    void addProfile(unsigned slot, const std::shared_ptr<VX_PlayerBadge>& badge);
    void setPlayerTakingTurn(const std::shared_ptr<VX_PlayerBadge>& badge, bool animate);
    // An item is never taller than 70/278 of its width; the pane is eight items high.
    void setItemSize(double w, double h) override;

    std::shared_ptr<VX_IconContainer> turnIndicator;
    VX_PlayerBadge* playerTakingTurnBadge() const { return taking_.lock().get(); }
    void destruct() override;

protected:
    void handleDraw() override;

private:
    double indicatorY() const;
    std::weak_ptr<VX_PlayerBadge> taking_;
    AnimateProcessPtr move_;
};
