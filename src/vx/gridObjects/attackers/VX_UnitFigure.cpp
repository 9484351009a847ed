#include "vx/gridObjects/attackers/VX_UnitFigure.hpp"

#include <map>

#include "foundation/Animate.hpp"
#include "vx/VX_Grid.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

struct ClipFrames {
    int impact;
    int cast;
    int charge;  // 0: the clip has no charge event
    int defeat;
};

// The scripted frames of the unit art's Attack, Cast and Defeat clips; a label the
// table leaves open takes the common frame.
constexpr int kCommonImpact = 30;
constexpr int kCommonCast = 50;
constexpr int kCommonDefeat = 30;

const std::map<std::string, ClipFrames>& clipFrames() {
    static const std::map<std::string, ClipFrames> table = {
        {"waterElemental", {45, 74, 0, 31}}, {"fleshGolem", {40, 69, 0, kCommonDefeat}},
        {"fireElemental", {50, kCommonCast, 0, 21}}, {"skeletonWarrior", {41, 59, 0, 35}},
        {"earthElemental", {31, 54, 0, kCommonDefeat}}, {"airElemental", {49, kCommonCast, 0, kCommonDefeat}},
        {"crystalGolem", {38, kCommonCast, 0, 26}}, {"ironGolem", {50, 88, 0, kCommonDefeat}},
        {"paladin", {36, 70, 2, kCommonDefeat}}, {"psionist", {36, 56, 5, kCommonDefeat}},
        {"barbarian", {29, 65, 2, kCommonDefeat}}, {"rogue", {48, 64, 30, kCommonDefeat}},
        {"soulReaver", {45, 46, 13, kCommonDefeat}}, {"bard", {45, 105, 35, kCommonDefeat}},
        {"samurai", {43, 70, 5, kCommonDefeat}}, {"warrior", {30, 56, 2, kCommonDefeat}},
        {"minotaur", {35, 33, 10, kCommonDefeat}}, {"wizard", {28, 45, 10, kCommonDefeat}},
        {"sorceress", {31, 59, 16, 29}}, {"summoner", {kCommonImpact, 55, 16, kCommonDefeat}},
        {"fighterMage", {24, 54, 5, kCommonDefeat}},
    };
    return table;
}

ClipFrames framesOf(const std::string& art) {
    auto it = clipFrames().find(art);
    return it == clipFrames().end() ? ClipFrames{kCommonImpact, kCommonCast, 0, kCommonDefeat} : it->second;
}

}  // namespace

void VX_UnitFigure::face(int fromX, int fromY, int toX, int toY) {
    VX_GridObject from(fromX, fromY);
    VX_GridObject to(toX, toY);
    facing_ = VX_Grid::determineFacingDirection(to, from);
}

void VX_UnitFigure::placeOnSquare(int x, int y) {
    this->x = static_cast<double>(VX_Space::spaceSize * x);
    this->y = static_cast<double>(VX_Space::spaceSize * y);
}

void VX_StillFigure::attack(int, int, Step impact) {
    if (impact) impact();
}

void VX_StillFigure::cast(int, int, const std::string&, Step complete) {
    if (complete) complete();
}

void VX_StillFigure::playDefeat(Step gone) { fadeOut(std::move(gone)); }

void VX_StillFigure::fadeOut(Step gone) {
    alpha = 0;
    removeFromParent();
    if (gone) gone();
}

VX_AnimatedFigure::VX_AnimatedFigure(std::string art) : art_(std::move(art)) {}

int VX_AnimatedFigure::impactFrame() const { return framesOf(art_).impact; }
int VX_AnimatedFigure::castFrame() const { return framesOf(art_).cast; }
int VX_AnimatedFigure::chargeFrame() const { return framesOf(art_).charge; }
int VX_AnimatedFigure::defeatFrame() const { return framesOf(art_).defeat; }

void VX_AnimatedFigure::atFrame(int frame, Step step) {
    // An event on frame N comes N - 1 frames after the clip is shown; a wait of n
    // frames runs after n + 1 frames.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    Animate::onFramesElapsed(frame - 2, [weak, step = std::move(step)] {
        if (weak.lock() && step) step();
    });
}

void VX_AnimatedFigure::attack(int targetX, int targetY, Step impact) {
    currentLabel = "Attack";
    (void)targetX;
    (void)targetY;
    atFrame(impactFrame(), std::move(impact));
}

void VX_AnimatedFigure::cast(int, int, const std::string& chargeSound, Step complete) {
    currentLabel = "Cast";
    if (!chargeSound.empty() && chargeFrame() > 0)
        atFrame(chargeFrame(), [chargeSound] { VX_SoundEffects::playSound(chargeSound); });
    atFrame(castFrame(), std::move(complete));
}

void VX_AnimatedFigure::playDefeat(Step gone) {
    currentLabel = "Defeat";
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    atFrame(defeatFrame(), [this, weak, gone = std::move(gone)] {
        if (weak.lock()) fadeOut(gone);
    });
}

void VX_AnimatedFigure::fadeOut(Step gone) {
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    Animate::onFramesElapsed(DEFEAT_HOLD_FRAMES, [weak, gone = std::move(gone)] {
        if (!weak.lock()) return;
        auto self = std::static_pointer_cast<VX_AnimatedFigure>(weak.lock());
        Animate::changeMyPropToOverTime(self, "alpha", 0, FADE_FRAMES, [weak, gone] {
            if (auto s = weak.lock()) {
                s->removeFromParent();
                if (gone) gone();
            }
        });
    });
}
