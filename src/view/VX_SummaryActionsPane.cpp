/*
 * Sizes the pane on construction; destruction unparents and drops the buttons in its slots before
 * the base class tears down.
 */
#include "view/VX_SummaryActionsPane.hpp"

#include "foundation/RM.hpp"

VX_SummaryActionsPane::VX_SummaryActionsPane() { initAtReferenceSize(); }

void VX_SummaryActionsPane::destruct() {
    if (isDestructed) return;
    for (auto& item : menuItems) {
        if (item) item->removeFromParent();
        item.reset();
    }
    VX_9Block::destruct();
}
