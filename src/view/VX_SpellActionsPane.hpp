#pragma once

#include <memory>
#include <string>

#include "foundation/VX_9Block.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/text/TextField.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/services/VX_ViewPieces.hpp"

class VX_AbilityContainer;

// The actions pane under the spell card: cast (slot 6), discard (slot 7) and cancel
// (slot 8) buttons and the instruction text over the top. The rules write its buttons'
// state and the instructions; the pane shows them on real buttons before each render,
// and a tap on a button presses the rules' button.
class VX_SpellActionsPane : public VX_SpellActionsPiece {
public:
    static constexpr unsigned CAST_SLOT = 6, DISCARD_SLOT = 7, CANCEL_SLOT = 8;

    VX_SpellActionsPane();
    ~VX_SpellActionsPane() override;

    // The drawn buttons and text field that show them.
    std::shared_ptr<VX_TouchButton> castButtonView, discardButtonView, cancelButtonView;
    std::shared_ptr<platform::TextField> instructionsField;
    // Copies the rules' state onto the drawn buttons and text (also done before each render).
    void sync();
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }
    void handleDraw() override;

private:
    platform::FrameClock::ListenerId syncId_ = 0;
    std::string shownInstructions_;
};
