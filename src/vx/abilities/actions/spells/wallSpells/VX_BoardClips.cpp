/*
 * Creates board pictures by art name and hands them to the grid for placement on a layer. One-shot
 * clips get a timed release, while placed clips are returned to the caller, who must remove them.
 * Missing art or a missing grid means no picture and no error.
 */
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"

#include "foundation/RM.hpp"
#include "vx/VX_BoardArt.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/services/VX_BoardMarks.hpp"

namespace {

// Takes the picture off the board after the frames; the layer is its only owner.
void releaseAfter(VX_Engine& e, const std::shared_ptr<platform::DisplayObject>& picture, int frames) {
    // A strong pointer here would keep the picture alive until the timer fires; with a weak one, a
    // picture already gone is skipped.
    std::weak_ptr<platform::DisplayObject> weak = picture;
    e.afterFrames(frames, [weak] {
        if (auto p = weak.lock()) RM::destruct(p);
    });
}

}  // namespace

void VX_BoardClips::playEffectClip(const std::string& art, const VX_GridObject& square, int lengthFrames) {
    auto* e = VX_Engine::VXEngine;
    if (!e || !e->grid || !e->useAnimations()) return;
    auto clip = VX_BoardArt::create(art);
    if (!clip) return;
    clip->name = art;
    // The picture must not take mouse input meant for the board under it.
    clip->mouseEnabled = false;
    e->grid->centerToSpace(*clip, square, "animationsLayer");
    releaseAfter(*e, clip, lengthFrames);
}

std::shared_ptr<platform::DisplayObject> VX_BoardClips::placeClip(const std::string& art,
                                                                  const VX_GridObject& square,
                                                                  const std::string& layerName) {
    auto* e = VX_Engine::VXEngine;
    if (!e || !e->grid) return nullptr;
    auto clip = VX_BoardArt::create(art);
    if (!clip) return nullptr;
    clip->name = art;
    clip->mouseEnabled = false;
    e->grid->placeTargetOnSpace(*clip, square, layerName);
    return clip;
}

void VX_BoardClips::removeClip(const std::shared_ptr<platform::DisplayObject>& clip) {
    if (!clip) return;
    // The release works on a copy, so the caller's own pointer is left unchanged and still needs
    // resetting if it is kept.
    auto held = clip;
    RM::destruct(held);
}

void VX_BoardClips::showStatusMarker(const std::string& text, const VX_GridObject& square) {
    VX_BoardMarks::statusWord(square, text);
}
