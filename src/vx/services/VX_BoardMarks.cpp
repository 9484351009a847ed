/*
 * Passes display requests from the rules to optional view hooks and drops a request whose hook is
 * unset. Floating words, life changes, hit flashes and highlights also need an engine with a grid
 * and animations on. The two clearing calls ask for nothing but their hook, so marks can still be
 * removed after the engine has gone.
 */
#include "vx/services/VX_BoardMarks.hpp"

#include "vx/VX_Engine.hpp"

VX_BoardMarks::Hooks VX_BoardMarks::hooks;

bool VX_BoardMarks::animating() {
    auto* e = VX_Engine::VXEngine;
    return e && e->grid && e->useAnimations();
}

void VX_BoardMarks::statusWord(const VX_GridObject& at, const std::string& word) {
    if (hooks.statusWord && animating()) hooks.statusWord(at, word);
}

void VX_BoardMarks::lifeChange(const VX_GridObject& at, int change) {
    if (hooks.lifeChange && animating()) hooks.lifeChange(at, change);
}

void VX_BoardMarks::hitMark(const VX_GridObject& at) {
    if (hooks.hitMark && animating()) hooks.hitMark(at);
}

void VX_BoardMarks::targetMark(const VX_GridObject& at, Mark mark) {
    // Needs the grid but not animations, so target marks still appear while animations are off.
    if (hooks.targetMark && VX_Engine::VXEngine && VX_Engine::VXEngine->grid) hooks.targetMark(at, mark);
}

void VX_BoardMarks::confirmedTargets(const std::vector<const VX_GridObject*>& chosen, bool secondary) {
    if (hooks.confirmedTargets && VX_Engine::VXEngine && VX_Engine::VXEngine->grid)
        hooks.confirmedTargets(chosen, secondary);
}

void VX_BoardMarks::clearTargetMarks() {
    if (hooks.clearTargetMarks) hooks.clearTargetMarks();
}

void VX_BoardMarks::highlight(const std::vector<const VX_GridObject*>& targets) {
    if (hooks.highlight && animating()) hooks.highlight(targets);
}

void VX_BoardMarks::stopHighlights() {
    if (hooks.stopHighlights) hooks.stopHighlights();
}
