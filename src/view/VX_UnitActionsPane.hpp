#pragma once

#include <array>
#include <memory>

#include "foundation/VX_9Block.hpp"
#include "platform/text/TextField.hpp"

class VX_Unit;

// The selected unit's ability buttons under the unit card: Move middle left, Attack in
// the centre, the class's own abilities around them. The buttons belong to the
// abilities; the pane only places them.
class VX_UnitActionsPane : public VX_9Block {
public:
    static constexpr std::array<unsigned, 9> SLOT_ORDER = {3, 4, 5, 0, 1, 2, 6, 7, 8};

    VX_UnitActionsPane();
    VX_Unit* cardUser() const { return cardUser_.expired() ? nullptr : cardUserRaw_; }
    // Another unit empties every slot (detaching, never releasing) and shows its buttons.
    void setCardUser(VX_Unit* unit);
    // The button an ability of the unit's list shows (its touch or passive button).
    static std::shared_ptr<platform::DisplayObject> buttonAsset(VX_Unit& unit, int index);
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }

private:
    void detachAll();
    VX_Unit* cardUserRaw_ = nullptr;
    std::weak_ptr<platform::DisplayObject> cardUser_;
};
