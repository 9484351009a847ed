#pragma once

#include <string>

#include "vx/VX_ManaGenerator.hpp"

class VX_AbilityContainer;

// The actions pane under the spell card: cast, discard and cancel buttons and the
// instruction text for the container whose card is shown. The rules write it; the
// game view draws it.
class VX_SpellActionsPane {
public:
    // The container whose card is shown, or null. Containers clear it when released.
    VX_AbilityContainer* cardUser = nullptr;
    VX_PanelButton castSpellButton;
    VX_PanelButton discardSpellButton;
    VX_PanelButton cancelButton;
    std::string instructions;
};
