#pragma once

#include "foundation/ZephIconPageMenu.hpp"

// The local player's units as life portraits, six to a page in two rows. The
// portraits belong to their units: emptying the pane only detaches them.
class VX_UnitProfilePane : public ZephIconPageMenu {
public:
    VX_UnitProfilePane();
    void removeAllItems() override;
    void destruct() override;
};
