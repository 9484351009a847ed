/*
 * Creates, moves and retires two kinds of particle. Each create call stores the clip, adds the
 * particle to the caller's list and registers a frame callback that holds only a weak pointer, so
 * the callback never keeps a particle alive. A flame ends itself from its own step, while an
 * exploding piece keeps moving until destruct is called on it. Both destruct methods stop the
 * process, release the clip and then leave the list, which must still exist at that point because
 * particles hold a plain pointer to it.
 */
#include <algorithm>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/display/Bitmap.hpp"
#include "view/animations/VX_ViewRandom.hpp"
#include "view/animations/particles/VX_ExplodingParticle.hpp"
#include "view/animations/particles/VX_FlameParticle.hpp"

namespace {
constexpr double kFlameDrift = 2;
constexpr double kFlameRise = 8;
constexpr double kFlameFade = 0.08;
constexpr double kFlameGone = 0.05;
constexpr double kPieceSpeed = 2.5;
constexpr double kPieceSpin = 15;

// Particles are small and move, turn, grow and fade every frame: their art is painted from
// pictures of it turned and scaled once to fixed steps, a fraction of the cost of turning it
// every frame, with no difference to see in motion.
void turnInSteps(platform::DisplayObject& node) {
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(&node); bitmap && !bitmap->turnsInSteps())
        bitmap->setTurnsInSteps(true);
    // Art may nest its bitmaps inside containers, so the walk goes down the whole tree.
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&node))
        for (const auto& child : box->children()) turnInSteps(*child);
}

template <class P>
void leaveList(std::vector<std::shared_ptr<P>>* list, P* particle) {
    if (!list) return;
    // Erasing shifts the later elements, so destructing a particle while looping over the same
    // list invalidates the loop's iterators.
    list->erase(std::remove_if(list->begin(), list->end(), [particle](const auto& p) { return p.get() == particle; }),
                list->end());
}
}  // namespace

std::shared_ptr<VX_FlameParticle> VX_FlameParticle::create(const std::shared_ptr<platform::DisplayObject>& clip,
                                                           List& list) {
    auto p = std::make_shared<VX_FlameParticle>();
    p->clip_ = clip;
    if (clip) turnInSteps(*clip);
    p->list_ = &list;
    list.push_back(p);
    std::weak_ptr<VX_FlameParticle> weak = p;
    p->process_ = Animate::onFrame([weak] {
        if (auto self = weak.lock()) self->step();
    });
    return p;
}

void VX_FlameParticle::step() {
    if (!clip_) return;
    clip_->x += VX_ViewRandom::between(-kFlameDrift, kFlameDrift);
    clip_->y -= kFlameRise;
    clip_->alpha -= kFlameFade;
    clip_->scaleX -= kFlameFade;
    // From an alpha of 1, eleven steps leave 0.12 and the twelfth leaves 0.04, so such a flame
    // ends on its twelfth frame.
    if (clip_->alpha < kFlameGone) destruct();
}

void VX_FlameParticle::destruct() {
    Animate::killProcess(process_);
    process_.reset();
    if (clip_) RM::destruct(clip_);
    auto keep = shared_from_this();  // the list may hold the last reference
    leaveList(list_, this);
    // With the pointer cleared, leaveList returns at once if it is reached again.
    list_ = nullptr;
}

std::shared_ptr<VX_ExplodingParticle> VX_ExplodingParticle::create(
    const std::shared_ptr<platform::DisplayObject>& clip, List& list) {
    auto p = std::make_shared<VX_ExplodingParticle>();
    p->clip_ = clip;
    if (clip) turnInSteps(*clip);
    p->list_ = &list;
    p->xVel = VX_ViewRandom::between(-kPieceSpeed, kPieceSpeed);
    p->yVel = VX_ViewRandom::between(-kPieceSpeed, kPieceSpeed);
    p->spin = VX_ViewRandom::between(-kPieceSpin, kPieceSpin);
    list.push_back(p);
    std::weak_ptr<VX_ExplodingParticle> weak = p;
    p->process_ = Animate::onFrame([weak] {
        auto self = weak.lock();
        if (!self || !self->clip_) return;
        self->clip_->x += self->xVel;
        self->clip_->y += self->yVel;
        self->clip_->setRotation(self->clip_->rotation() + self->spin);
    });
    return p;
}

void VX_ExplodingParticle::destruct() {
    Animate::killProcess(process_);
    process_.reset();
    if (clip_) RM::destruct(clip_);
    // Without this reference the erase could delete the particle before list_ is cleared below.
    auto keep = shared_from_this();
    leaveList(list_, this);
    list_ = nullptr;
}
