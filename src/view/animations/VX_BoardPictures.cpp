/*
 * Puts the rules' board events on screen. install() fills the hooks; a hook for a mark then picks
 * an art name, place() creates the clip and has the grid set it on a layer, and target marks and
 * highlighters are remembered in the shared Marks until a clearing hook takes them off. Spell
 * animations go a separate way, through a table from kind name to factory. The grid is looked up
 * at the moment of the call, so without an engine or grid marks and markers are skipped.
 */
#include "view/animations/VX_BoardPictures.hpp"

#include <functional>
#include <map>
#include <vector>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/text/TextField.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/abilities/actions/spells/wallSpells/VX_BoardClips.hpp"
#include "view/animations/VX_StatusMarker.hpp"
#include "view/animations/spellAnimations/VX_FireBallAnimation.hpp"
#include "view/animations/spellAnimations/VX_LightningAnimation.hpp"
#include "view/animations/spellAnimations/VX_MeteorAnimation.hpp"
#include "vx/services/VX_BoardMarks.hpp"

using namespace platform;

namespace {

constexpr int kHitMarkHold = 5;
constexpr int kHitMarkFade = 30;
constexpr int kHighlightFirst = 2;
constexpr int kHighlightWrap = 31;

// The marks whose placer takes them off again: target marks and highlighters.
struct Marks {
    std::vector<std::shared_ptr<DisplayObject>> potential;
    std::vector<std::shared_ptr<DisplayObject>> confirmed[2];  // the primary and the secondary set
    std::vector<std::shared_ptr<MovieClip>> highlights;
    std::vector<AnimateProcessPtr> highlightLoops;
};
// One set of lists serves the whole program, because the hooks are plain functions and lambdas
// with no object to keep state in.
Marks& marks() {
    static Marks m;
    return m;
}

VX_Grid* board() {
    auto* e = VX_Engine::VXEngine;
    return e ? e->grid.get() : nullptr;
}

// Creates the art, names it after itself and lets the grid position it on the layer. Null means
// there is no board, so callers test the result before storing it.
std::shared_ptr<DisplayObject> place(const std::string& art, const VX_GridObject& at, const std::string& layer) {
    auto* grid = board();
    if (!grid) return nullptr;
    auto clip = ArtLibrary::instance().create(art);
    clip->name = art;
    clip->mouseEnabled = false;
    grid->placeTargetOnSpace(*clip, at, layer);
    return clip;
}

void takeOff(std::vector<std::shared_ptr<DisplayObject>>& list) {
    for (auto& m : list) {
        // Animations inside the mark are stopped before it is released.
        RM::stopAllInClip(m.get());
        RM::destruct(m);
    }
    list.clear();
}

// The confirmed marks' tween plays from its first frame again when the mark is shown.
void startMark(const std::shared_ptr<DisplayObject>& mark) {
    auto* holder = dynamic_cast<DisplayObjectContainer*>(mark.get());
    // Art without children has no tween to restart and is left as it is.
    if (!holder) return;
    if (auto tween = std::dynamic_pointer_cast<MovieClip>(holder->getChildByName("targetingTween")))
        tween->gotoAndPlay(1);
}

void stopHighlights() {
    auto& m = marks();
    // The frame loops go first, so none of them can send a clip back to frame 2 after it was
    // stopped below.
    Animate::killProcessArray(m.highlightLoops);
    for (auto& h : m.highlights) {
        h->stop();
        auto held = std::static_pointer_cast<DisplayObject>(h);
        RM::destruct(held);
    }
    m.highlights.clear();
}

void highlight(const std::vector<const VX_GridObject*>& targets) {
    // A new call replaces the earlier highlights, so an empty list simply clears them.
    stopHighlights();
    for (const auto* t : targets) {
        if (!t) continue;
        auto clip = std::dynamic_pointer_cast<MovieClip>(place("VX_TargetHighlighter", *t, "markersLayer"));
        if (!clip) continue;
        // Frames 2 to 30 loop; the first frame and frame 31 are never shown again.
        clip->gotoAndPlay(kHighlightFirst);
        std::weak_ptr<MovieClip> weak = clip;
        // The check runs on every frame: a clip that has reached frame 31 is sent back to 2. The
        // loop holds the clip weakly and so does not keep it alive.
        marks().highlightLoops.push_back(Animate::onFrame([weak] {
            if (auto c = weak.lock(); c && c->currentFrame() >= kHighlightWrap) c->gotoAndPlay(kHighlightFirst);
        }));
        marks().highlights.push_back(clip);
    }
}

// The hit mark's own script asks to fade: 5 frames, then 30 of fading, then it leaves.
void fadeOutClip(MovieClip& clip) {
    std::weak_ptr<DisplayObject> weak = clip.weak_from_this();
    Animate::onFramesElapsed(kHitMarkHold, [weak] {
        // The clip may have been taken off the board during the 5 frames of waiting; then no fade
        // starts. Otherwise it is released 35 frames after the request, 5 of holding plus 30 of
        // fading.
        auto c = weak.lock();
        if (!c) return;
        Animate::changeMyPropToOverTime(c, "alpha", 0, kHitMarkFade, [weak] {
            if (auto gone = weak.lock()) RM::destruct(gone);
        });
    });
}

void disableInput(MovieClip& clip) {
    clip.mouseEnabled = false;
    clip.mouseChildren = false;
    // Reaches the direct children, not deeper ones. Text fields need the extra switch because they
    // react to the wheel by scrolling.
    for (int i = 0; i < clip.numChildren(); ++i) {
        auto child = clip.getChildAt(i);
        child->mouseEnabled = false;
        if (auto* field = dynamic_cast<TextField*>(child.get())) field->mouseWheelEnabled = false;
    }
}

void showMarker(const std::shared_ptr<VX_StatusMarker>& marker, const VX_GridObject& at) {
    auto* grid = board();
    if (!grid) return;
    grid->placeTargetOnSpace(*marker, at, "indicatorLayer");
    // The marker starts once it has its place; without a board it is neither placed nor started.
    marker->start();
}

using Factory = std::function<std::shared_ptr<VX_SpellAnimation>(const VX_GridObject&, const VX_GridObject&)>;
// Wraps the constructor of one animation class, so that the table can hold different classes under
// a single function type.
template <class T>
Factory factory() {
    return [](const VX_GridObject& f, const VX_GridObject& t) { return std::make_shared<T>(f, t); };
}

const std::map<std::string, Factory>& kinds() {
    // Built on the first call and kept. A new kind of spell animation needs an entry here, or
    // makeAnimation() answers null for it.
    static const std::map<std::string, Factory> table = {
        {VX_SpellVisuals::METEOR, factory<VX_MeteorAnimation>()},
        {VX_SpellVisuals::BLIZZARD, factory<VX_BlizzardAnimation>()},
        {VX_SpellVisuals::FIRE_BALL, factory<VX_FireBallAnimation>()},
        {VX_SpellVisuals::ICE_SHARDS, factory<VX_IceShardsAnimation>()},
        {VX_SpellVisuals::FINISHING_SHOT, factory<VX_FinishingShotAnimation>()},
        {VX_SpellVisuals::LIGHTNING, factory<VX_LightningAnimation>()},
        {VX_SpellVisuals::DEMONIC_LASH, factory<VX_DemonicLashAnimation>()},
        {VX_SpellVisuals::PSYCHIC_BLAST, factory<VX_PsychicBlastAnimation>()},
        {VX_SpellVisuals::NO_ANIMATION, factory<VX_NoAnimation>()},
    };
    return table;
}

}  // namespace

std::shared_ptr<VX_SpellAnimationApi> VX_BoardPictures::makeAnimation(const std::string& kind,
                                                                      const VX_GridObject& from,
                                                                      const VX_GridObject& target) {
    auto it = kinds().find(kind);
    if (it == kinds().end()) return nullptr;
    return it->second(from, target);
}

int VX_BoardPictures::liveMarks() {
    const auto& m = marks();
    // Hit marks and status markers are not counted, since they are not stored in these lists.
    return static_cast<int>(m.potential.size() + m.confirmed[0].size() + m.confirmed[1].size() + m.highlights.size());
}

void VX_BoardPictures::install() {
    // Assigning replaces whatever a hook held before, so calling install() again leaves one
    // handler for each hook.
    VX_SpellVisuals::animationFactory = &VX_BoardPictures::makeAnimation;
    VX_SpellVisuals::showEffectClip = [](const std::string& clip, const VX_GridObject& at) {
        VX_BoardClips::playEffectClip(clip, at, VX_SpellVisuals::effectClipLength(clip));
    };
    auto& h = VX_BoardMarks::hooks;
    h.statusWord = [](const VX_GridObject& at, const std::string& word) {
        showMarker(std::make_shared<VX_StatusMarker>(word), at);
    };
    h.lifeChange = [](const VX_GridObject& at, int change) {
        showMarker(std::make_shared<VX_StatusMarker>(change), at);
    };
    // Not stored in Marks, so clearTargetMarks does not touch it; it leaves through its own
    // fadeOut request.
    h.hitMark = [](const VX_GridObject& at) { place("hitMarker", at, "markersLayer"); };
    h.targetMark = [](const VX_GridObject& at, VX_BoardMarks::Mark mark) {
        if (mark == VX_BoardMarks::Mark::PotentialUnit) {
            // Potential marks pile up over several calls until clearTargetMarks, and unlike
            // confirmed marks they are not restarted here.
            if (auto m = place("potentialUnitTargetingAnimation", at, "animationsLayer")) marks().potential.push_back(m);
            return;
        }
        const char* art = mark == VX_BoardMarks::Mark::ConfirmedUnit ? "confirmedUnitTargetingAnimation"
                                                                     : "confirmedSpaceTargetingAnimation";
        if (auto m = place(art, at, "animationsLayer")) {
            startMark(m);
            // Marks confirmed one by one join the primary set, so the next primary
            // confirmedTargets call takes them off too.
            marks().confirmed[0].push_back(m);
        }
    };
    h.confirmedTargets = [](const std::vector<const VX_GridObject*>& chosen, bool secondary) {
        auto& set = marks().confirmed[secondary ? 1 : 0];
        // Replaces this set and leaves the other one alone; an empty choice just removes the old
        // marks.
        takeOff(set);
        for (const auto* t : chosen) {
            if (!t) continue;
            // Compares identity, not type: the target counts as a unit when the grid's piece at
            // its coordinates is that very object. For a space at 3, 4 with a unit standing on it,
            // the grid returns the unit, which is not the target, so the space art is used.
            const bool unit = VX_Engine::VXEngine && VX_Engine::VXEngine->grid &&
                              VX_Engine::VXEngine->grid->getGamePiece(t->gX(), t->gY()).get() == t;
            const char* art = unit ? "confirmedUnitTargetingAnimation" : "confirmedSpaceTargetingAnimation";
            if (auto m = place(art, *t, "animationsLayer")) {
                startMark(m);
                set.push_back(m);
            }
        }
    };
    // Last first: the highlights, the secondary and primary marks, the potential marks.
    h.clearTargetMarks = [] {
        stopHighlights();
        takeOff(marks().confirmed[1]);
        takeOff(marks().confirmed[0]);
        takeOff(marks().potential);
    };
    h.highlight = highlight;
    h.stopHighlights = stopHighlights;
    auto& clips = ClipScriptHooks::shared();
    // The operation name comes from the art's frame script; a name other than these two does
    // nothing.
    clips.call = [](const std::string& operation, MovieClip& clip) {
        if (operation == "fadeOut") fadeOutClip(clip);
        else if (operation == "disableInput") disableInput(clip);
    };
}
