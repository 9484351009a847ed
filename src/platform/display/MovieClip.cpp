/*
 * Drives timeline clips from one frame-clock listener shared by all of them. Each pass of
 * advanceAll adopts newly made clips into a static registry and then advances the living ones. A
 * step goes from advance to enterFrame, which moves the playhead, lets applyFrame bring the
 * children in line with the frame, and runs the frame's script last. The goto methods enter frames
 * by the same path, so a script that jumps nests inside the call that ran it.
 */
#include "platform/display/MovieClip.hpp"

#include <algorithm>

#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"

namespace platform {

namespace {
// Guards against scripts that jump to each other forever.
constexpr int kMaxScriptDepth = 64;

// Set once the registry is gone at exit: clips that other statics still hold (the
// end-of-frame release list) may be freed after it.
bool registryGone = false;

struct ClipRegistry {
    ~ClipRegistry() { registryGone = true; }
    // Weak, so being registered does not keep a clip alive.
    std::vector<std::weak_ptr<DisplayObject>> clips;
    FrameClock::ListenerId listener = 0;
    std::vector<MovieClip*> pending;  // made but not yet shared-owned at construction time
};
ClipRegistry& registry() {
    static ClipRegistry r;
    return r;
}
}  // namespace

MovieClip::MovieClip() {
    // There is at least one frame from here on, and setTotalFrames keeps it so; code that indexes
    // by currentFrame_ relies on that.
    frames_.resize(1);
    registry().pending.push_back(this);
    ensureRegistered();
}

MovieClip::~MovieClip() {
    // The pending list is gone by then and must not be touched.
    if (registryGone) return;
    auto& p = registry().pending;
    // pending holds raw pointers, so a clip that dies before it was adopted has to take itself
    // out, or advanceAll would follow a dangling one.
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
}

void MovieClip::ensureRegistered() {
    ClipRegistry& r = registry();
    FrameClock& clock = FrameClock::instance();
    // Safe to repeat: a listener is added only when there is none or the clock no longer knows it.
    if (!r.listener || !clock.hasListener(r.listener))
        r.listener = clock.addListener(FrameClock::Phase::FrameProcesses, [] { MovieClip::advanceAll(); });
}

void MovieClip::resetForTests() {
    ClipRegistry& r = registry();
    FrameClock::instance().removeListener(r.listener);
    r.listener = 0;
    r.clips.clear();
}

void MovieClip::advanceAll() {
    ClipRegistry& r = registry();
    // Clips made since the last pass are owned by now; adopt them in creation order.
    for (MovieClip* m : r.pending)
        if (auto sp = m->weak_from_this().lock()) r.clips.push_back(sp);
    // A clip that still has no shared owner stays queued and gets another chance on the next pass.
    r.pending.erase(std::remove_if(r.pending.begin(), r.pending.end(),
                                   [](MovieClip* m) { return !m->weak_from_this().expired(); }),
                    r.pending.end());
    // Strong references for the whole pass: a script may drop other clips, and may make new ones,
    // which go to pending and so wait for the next pass.
    std::vector<std::shared_ptr<DisplayObject>> alive;
    alive.reserve(r.clips.size());
    for (auto& w : r.clips)
        if (auto sp = w.lock()) alive.push_back(sp);
    r.clips.erase(std::remove_if(r.clips.begin(), r.clips.end(), [](auto& w) { return w.expired(); }), r.clips.end());
    for (auto& sp : alive) static_cast<MovieClip*>(sp.get())->advance();
}

int MovieClip::addPart(PartFactory factory) {
    parts_.push_back(std::move(factory));
    // The id is the index into parts_, which is what placePart checks and applyFrame uses.
    return int(parts_.size()) - 1;
}

void MovieClip::setTotalFrames(int frames) {
    frames_.resize(std::size_t(std::clamp(frames, 1, 100000)));
    currentFrame_ = std::min(currentFrame_, totalFrames());
}

void MovieClip::placePart(int frame, int partId, const Placement& placement) {
    if (frame < 1 || partId < 0 || partId >= int(parts_.size())) return;
    // Placing past the end lengthens the timeline: frame 12 on a clip of 10 frames makes it 12
    // long.
    if (frame > totalFrames()) setTotalFrames(frame);
    frames_[std::size_t(frame - 1)].placements.emplace_back(partId, placement);
    // enterFrame ignores a jump to the frame already shown, so a part added to that frame has to
    // be applied here to appear.
    if (entered_ && frame == currentFrame_) applyFrame();
}

void MovieClip::placePartRange(int first, int last, int partId, const Placement& placement) {
    for (int f = std::max(1, first); f <= last; ++f) placePart(f, partId, placement);
}

void MovieClip::addLabel(int frame, const std::string& label) {
    if (frame < 1 || label.empty()) return;
    if (frame > totalFrames()) setTotalFrames(frame);
    frames_[std::size_t(frame - 1)].labels.push_back(label);
}

void MovieClip::addFrameScript(int frame, FrameScript script) {
    if (frame < 1) return;
    if (frame > totalFrames()) setTotalFrames(frame);
    frames_[std::size_t(frame - 1)].script = std::move(script);
}

std::string MovieClip::currentLabel() const {
    // Searches backwards: with labels on frames 1 and 10, frame 12 reports the one on 10. Of
    // several labels on a frame, the first added wins.
    for (int f = currentFrame_; f >= 1; --f)
        if (!frames_[std::size_t(f - 1)].labels.empty()) return frames_[std::size_t(f - 1)].labels.front();
    return "";
}

std::string MovieClip::currentFrameLabel() const {
    const auto& l = frames_[std::size_t(currentFrame_ - 1)].labels;
    return l.empty() ? "" : l.front();
}

int MovieClip::frameOfLabel(const std::string& label) const {
    // If a label stands on several frames, the lowest one is returned, 1-based, which leaves 0
    // free to mean unknown.
    for (std::size_t f = 0; f < frames_.size(); ++f)
        for (const auto& l : frames_[f].labels)
            if (l == label) return int(f) + 1;
    return 0;
}

int MovieClip::resolve(const std::string& label) const {
    int f = frameOfLabel(label);
    if (f == 0) trace("MovieClip: no frame label \"" + label + "\" in " + describe());
    return f;
}

// entered_ stays false, so the first advance still enters the frame and runs its script; the
// children placed here are found again in live_ and reused.
void MovieClip::placeFirstFrame() {
    if (!entered_) applyFrame();
}

void MovieClip::play() {
    playing_ = true;
    ensureRegistered();
}
void MovieClip::stop() { playing_ = false; }

void MovieClip::gotoAndStop(int frame) {
    // Set before entering, so that the frame's own script can overrule it by calling play().
    playing_ = false;
    enterFrame(frame);
}
void MovieClip::gotoAndPlay(int frame) {
    playing_ = true;
    ensureRegistered();
    enterFrame(frame);
}
void MovieClip::gotoAndStop(const std::string& label) {
    // An unknown label is only traced; playhead and playing state stay as they were.
    if (int f = resolve(label)) gotoAndStop(f);
}
void MovieClip::gotoAndPlay(const std::string& label) {
    if (int f = resolve(label)) gotoAndPlay(f);
}
// Stops at the last frame, unlike advance, which wraps round.
void MovieClip::nextFrame() { gotoAndStop(std::min(currentFrame_ + 1, totalFrames())); }
void MovieClip::prevFrame() { gotoAndStop(std::max(currentFrame_ - 1, 1)); }

void MovieClip::clearContent() {
    stop();
    Sprite::clearContent();
}

void MovieClip::advance() {
    if (isReleased()) return;
    if (!entered_) {  // a new clip shows its first frame before moving on
        enterFrame(currentFrame_);
        return;
    }
    if (!playing_ || totalFrames() <= 1) return;
    // Wraps at the end: frame 20 of 20 is followed by 1.
    enterFrame(currentFrame_ >= totalFrames() ? 1 : currentFrame_ + 1);
}

void MovieClip::enterFrame(int frame) {
    frame = std::clamp(frame, 1, totalFrames());
    // Jumping to the current frame does not run its script again. The entered_ test lets the very
    // first entry through, since currentFrame_ is already 1.
    if (entered_ && frame == currentFrame_) return;
    entered_ = true;
    currentFrame_ = frame;
    // The children are placed before the script runs, so it can work with those of its own frame.
    applyFrame();
    const FrameScript& script = frames_[std::size_t(frame - 1)].script;
    if (!script) return;
    // Each jump made inside a script is one level deeper on the call stack. At the limit the frame
    // is already shown; only its script is left out.
    if (scriptDepth_ >= kMaxScriptDepth) {
        trace("MovieClip: frame scripts of " + describe() + " jump too deep; stopped");
        playing_ = false;
        return;
    }
    FrameScript run = script;  // the script may replace itself
    // The script may drop the last outside reference to this clip, and scriptDepth_ is still
    // written after it returns.
    std::shared_ptr<DisplayObject> keep = weak_from_this().lock();
    ++scriptDepth_;
    run(*this);
    --scriptDepth_;
}

void MovieClip::applyFrame() {
    const FrameData& fd = frames_[std::size_t(currentFrame_ - 1)];
    // Drop timeline children whose part is not on this frame.
    std::vector<LivePart> keep;
    for (auto& lp : live_) {
        auto child = lp.child.lock();
        // A child that was freed, or that code moved to another parent, is forgotten rather than
        // removed from where it is now.
        if (!child || child->parent() != this) continue;
        bool stays = std::any_of(fd.placements.begin(), fd.placements.end(),
                                 [&](const auto& p) { return p.first == lp.partId; });
        if (stays) keep.push_back(lp);
        else removeChild(child.get());
    }
    live_ = std::move(keep);
    // Place the parts of this frame in depth order, beneath children added by code.
    int depth = 0;
    for (const auto& [partId, pl] : fd.placements) {
        std::shared_ptr<DisplayObject> child;
        // A part that stayed from the previous frame keeps its instance, and with it any state it
        // has gathered.
        for (auto& lp : live_)
            if (lp.partId == partId) child = lp.child.lock();
        if (!child) {
            child = parts_[std::size_t(partId)] ? parts_[std::size_t(partId)]() : nullptr;
            // A missing factory, or one that returns null, leaves no gap: the next part takes this
            // depth.
            if (!child) continue;
            // live_ holds the child weakly, so the local pointer is what keeps a new one alive
            // until addChildAt.
            live_.push_back(LivePart{partId, child});
        }
        child->setMatrix(pl.matrix);
        child->colorTransform = pl.colorTransform;
        child->visible = pl.visible;
        if (!pl.name.empty()) child->name = pl.name;
        // Added again only when parent or position differs, so a part that stands still is not
        // reinserted on each frame.
        if (child->parent() != this || getChildIndex(child.get()) != depth) addChildAt(child, depth);
        ++depth;
    }
}

}  // namespace platform
