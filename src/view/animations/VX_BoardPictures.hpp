#pragma once

#include <memory>
#include <string>

#include "vx/services/VX_SpellVisuals.hpp"

// The board's short-lived pictures behind the rules' hooks: spell animations by kind,
// status markers, hit marks, target marks and highlights, and the operations the art's
// frame scripts call on their own clips ("fadeOut", "disableInput").
class VX_BoardPictures {
public:
    VX_BoardPictures() = delete;
    // Sets the hooks of VX_SpellVisuals, VX_BoardMarks and the clip scripts.
    static void install();
    // A new animation of the kind (a VX_SpellVisuals name), or null for an unknown kind.
    static std::shared_ptr<VX_SpellAnimationApi> makeAnimation(const std::string& kind, const VX_GridObject& from,
                                                               const VX_GridObject& target);
    // Marks on the board now (target marks and highlighters), for tests.
    static int liveMarks();
};
