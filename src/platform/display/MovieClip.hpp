#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Shape.hpp"

namespace platform {

// A timeline clip: numbered frames (1-based), labels, frame scripts and
// children that stand on some frames only. Playing clips advance one frame per
// display frame in the FrameProcesses phase (before the frame processes that
// were registered after the first clip was made); nested clips play on their own.
//
// Built in code (or from bundle data) through a small API:
//   int part = clip.addPart([]{ return makeArt(); });   // how to make a child
//   clip.setTotalFrames(20);
//   clip.placePart(1, part, {matrix, colourTransform, "name"}); // on frame 1..
//   clip.addLabel(10, "Attack");
//   clip.addFrameScript(15, [](MovieClip& c){ ... });
// A part placed on consecutive frames is the same child instance; leaving the
// frames where it is placed removes it; entering them again makes a new one.
class MovieClip : public Sprite {
public:
    using PartFactory = std::function<std::shared_ptr<DisplayObject>()>;
    using FrameScript = std::function<void(MovieClip&)>;

    struct Placement {
        Matrix matrix;
        ColorTransform colorTransform;
        std::string name;
        bool visible = true;
    };

    MovieClip();
    ~MovieClip() override;

    // ---- building ----
    int addPart(PartFactory factory);
    void setTotalFrames(int frames);
    // Places a part on one frame (depth order = order of placing on that frame).
    void placePart(int frame, int partId, const Placement& placement);
    // The same placement on frames first..last.
    void placePartRange(int first, int last, int partId, const Placement& placement);
    void addLabel(int frame, const std::string& label);
    // Runs each time the playhead enters the frame (replaces an earlier script).
    void addFrameScript(int frame, FrameScript script);
    // Shows the children of the first frame at once, as a clip made from art has them
    // from the start; the first frame's script still runs when the clip first plays.
    void placeFirstFrame();

    // ---- playing ----
    int currentFrame() const { return currentFrame_; }
    int totalFrames() const { return int(frames_.size()); }
    // The label of the current frame or the closest one before it; empty for none.
    std::string currentLabel() const;
    // The label standing exactly on the current frame.
    std::string currentFrameLabel() const;
    int frameOfLabel(const std::string& label) const;  // 0 when unknown
    bool isPlaying() const { return playing_; }
    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void nextFrame();
    void prevFrame();

    void stopTimeline() override { stop(); }
    void playTimeline() override { play(); }
    void clearContent() override;
    std::string describe() const override { return name.empty() ? "[object MovieClip]" : "[object MovieClip " + name + "]"; }

    // Advances every playing clip by one frame; the frame clock does this itself.
    static void advanceAll();
    // Forgets the frame-clock listener and every registered clip (tests).
    static void resetForTests();

private:
    struct FrameData {
        std::vector<std::pair<int, Placement>> placements;
        std::vector<std::string> labels;
        FrameScript script;
    };
    struct LivePart {
        int partId;
        std::weak_ptr<DisplayObject> child;
    };

    void enterFrame(int frame);
    void applyFrame();
    void advance();
    void ensureRegistered();
    int resolve(const std::string& label) const;

    std::vector<PartFactory> parts_;
    std::vector<FrameData> frames_;
    std::vector<LivePart> live_;
    int currentFrame_ = 1;
    bool playing_ = true;
    bool entered_ = false;  // the first frame has been entered
    int scriptDepth_ = 0;
};

}  // namespace platform
