#pragma once

#include "foundation/VX_9Block.hpp"

// The pane of the summary and players views: the game view fills its slots.
class VX_SummaryActionsPane : public VX_9Block {
public:
    VX_SummaryActionsPane();
    // The slots hold the game view's buttons: emptying the pane detaches them.
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }
};
