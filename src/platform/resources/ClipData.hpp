#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where a part of a clip stands on one frame.
struct PartPose {
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
};

// One key of a part: the fields it holds from its frame on (the others are not keyed here).
struct ClipKey {
    enum Field { X, Y, R, SX, SY, A, FieldCount };
    int frame = 1;
    double value[FieldCount] = {0, 0, 0, 1, 1, 1};
    bool has[FieldCount] = {false, false, false, false, false, false};
};

struct ClipPart {
    enum class Kind { Symbol, Clip, Text, Container };
    std::string name;
    Kind kind = Kind::Symbol;
    std::string ref;             // the symbol or clip name (Symbol, Clip)
    double originX = 0, originY = 0;  // the symbol's point that sits on the part's origin
    std::vector<ClipKey> keys;   // by frame, ascending
    // Text fields.
    std::string text, font, color;
    double textX = 0, textY = 0, textWidth = 0, textHeight = 0, textSize = 12;
    bool html = false;

    // The pose on `frame`: each field interpolated linearly between the keys that hold it.
    PartPose poseAt(int frame) const;
};

// One call of a frame script.
struct ClipCall {
    std::string op;   // "event", "sound", "teamColor", "stop", "hide", "detach", "call"
    std::string arg;  // the event, sound or operation name, where the call has one
    bool operator==(const ClipCall&) const = default;
};

// A timeline clip as a bundle holds it (the layout is in docs/bundles.md).
struct ClipData {
    int frames = 1;
    std::map<std::string, int> labels;
    double width = 0, height = 0;
    std::string className;
    std::vector<ClipPart> parts;
    std::map<std::string, std::string> frameClips;  // label -> clip shown there
    std::map<int, std::vector<ClipCall>> scripts;   // frame -> calls in order

    const ClipPart* part(std::string_view name) const;
    int labelFrame(std::string_view label) const;  // 0 when absent
};

struct ClipParseResult {
    bool ok = false;
    std::string error;
    std::shared_ptr<const ClipData> clip;
};

// Reads clip data; malformed input gives ok = false and what was wrong, never a throw.
ClipParseResult parseClipData(std::string_view json);

// The playhead of one clip without any drawing: enters frames, wraps after the last one
// and runs each frame's calls through the handler, stopping where a script stops it.
class ClipTimeline {
public:
    using Handler = std::function<void(const ClipCall&)>;
    ClipTimeline(std::shared_ptr<const ClipData> clip, Handler handler);

    // Shows frame 1 and runs its calls.
    void start();
    // One display frame: moves to the next frame (frame 1 after the last) and runs its calls.
    void advance();
    void gotoAndPlay(int frame);
    void stop() { playing_ = false; }
    bool playing() const { return playing_; }
    int currentFrame() const { return frame_; }
    const ClipData& clip() const { return *clip_; }

private:
    void enter(int frame);
    std::shared_ptr<const ClipData> clip_;
    Handler handler_;
    int frame_ = 0;
    bool playing_ = true;
};

}  // namespace platform
