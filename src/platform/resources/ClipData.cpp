/*
 * Turns JSON text into a checked, read-only ClipData, and works out poses and frame calls from it.
 * The readers throw ParseError at the first bad value, and parseClipData() turns that into an
 * error text, so a clip is handed out only when the whole of it was read. ClipTimeline shares that
 * clip and passes each entered frame's calls to its handler.
 */
#include "platform/resources/ClipData.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

// Bounds that no honest clip reaches; beyond them the data is taken as damaged.
constexpr int kMaxFrames = 100000;
constexpr std::size_t kMaxParts = 4096;
constexpr double kMaxBoxSide = 100000;

// Not derived from std::exception, so the catch of std::logic_error in read() lets it pass up to
// parseClipData().
struct ParseError {
    std::string why;
};

// Only an absent key takes the fallback; a present value of another type, null included, is an
// error.
double number(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw ParseError{std::string("\"") + key + "\" is not a number"};
    return it->get<double>();
}

// An absent key and an empty text look the same to the caller.
std::string text(const json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return "";
    if (!it->is_string()) throw ParseError{std::string("\"") + key + "\" is not a text"};
    return it->get<std::string>();
}

std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A whole frame number in 1..frames; checked before the conversion, so "nan" or a huge
// value is refused rather than converted.
int frameNumber(double v, int frames) {
    // With 10 frames, 10 passes, while 0, 11 and 2.5 are refused.
    if (!std::isfinite(v) || v < 1 || v > frames || v != std::trunc(v))
        throw ParseError{"frame " + shortNumber(v) + " out of range"};
    return static_cast<int>(v);
}

// A text box side: finite, not negative and not beyond any screen.
double boxSide(double v, const char* what) {
    if (!std::isfinite(v) || v < 0 || v > kMaxBoxSide) throw ParseError{std::string("text ") + what + " out of range"};
    return v;
}

ClipPart readPart(const json& p, int frames) {
    if (!p.is_object()) throw ParseError{"a part is not an object"};
    ClipPart part;
    part.name = text(p, "name");
    // The first key found decides the kind, so a part holding both "symbol" and "text" is a symbol
    // and its text is not read. A part with none of the three is a container.
    if (p.contains("symbol")) {
        part.kind = ClipPart::Kind::Symbol;
        part.ref = text(p, "symbol");
    } else if (p.contains("clip")) {
        part.kind = ClipPart::Kind::Clip;
        part.ref = text(p, "clip");
    } else if (p.contains("text")) {
        part.kind = ClipPart::Kind::Text;
        part.text = text(p, "text");
        part.font = text(p, "font");
        part.color = text(p, "color");
        part.textX = number(p, "x", 0);
        part.textY = number(p, "y", 0);
        part.textWidth = boxSide(number(p, "w", 0), "width");
        part.textHeight = boxSide(number(p, "h", 0), "height");
        part.textSize = number(p, "size", 12);
        // A value that is not a boolean makes the JSON library throw its own exception, which
        // parseClipData() catches separately from ParseError.
        part.html = p.value("html", false);
    } else {
        part.kind = ClipPart::Kind::Container;
    }
    part.originX = number(p, "ox", 0);
    part.originY = number(p, "oy", 0);
    if (auto keys = p.find("keys"); keys != p.end()) {
        if (!keys->is_array()) throw ParseError{"keys of \"" + part.name + "\" are not a list"};
        static const char* kFields[ClipKey::FieldCount] = {"x", "y", "r", "sx", "sy", "a"};
        for (const auto& k : *keys) {
            if (!k.is_object()) throw ParseError{"a key is not an object"};
            ClipKey key;
            key.frame = frameNumber(number(k, "f", 1), frames);
            // A key may hold only some fields. The flag tells a field keyed to 0 from one not
            // keyed at all, which poseAt() must skip.
            for (int f = 0; f < ClipKey::FieldCount; ++f) {
                if (!k.contains(kFields[f])) continue;
                key.value[f] = number(k, kFields[f], 0);
                key.has[f] = true;
            }
            part.keys.push_back(key);
        }
        // The file may list keys in any order, but poseAt() needs them ascending. The stable sort
        // keeps keys of the same frame in file order, so the last of them holds from that frame
        // on.
        std::stable_sort(part.keys.begin(), part.keys.end(),
                         [](const ClipKey& a, const ClipKey& b) { return a.frame < b.frame; });
    }
    return part;
}

std::vector<ClipCall> readCalls(const json& list) {
    if (!list.is_array()) throw ParseError{"a frame's script is not a list"};
    std::vector<ClipCall> calls;
    for (const auto& c : list) {
        // The order of the tests matters: the size is checked before c[0] and c[1] are looked at.
        if (!c.is_array() || c.empty() || c.size() > 2 || !c[0].is_string() || (c.size() == 2 && !c[1].is_string()))
            throw ParseError{"a script call is not [name] or [name, text]"};
        ClipCall call{c[0].get<std::string>(), c.size() == 2 ? c[1].get<std::string>() : ""};
        static const char* kOps[] = {"event", "sound", "teamColor", "stop", "hide", "detach", "call"};
        if (std::find_if(std::begin(kOps), std::end(kOps), [&](const char* op) { return call.op == op; }) == std::end(kOps))
            throw ParseError{"unknown script call \"" + call.op + "\""};
        calls.push_back(std::move(call));
    }
    return calls;
}

ClipData read(const json& j) {
    if (!j.is_object()) throw ParseError{"not an object"};
    ClipData clip;
    // The frame count is read first because labels, part keys and scripts are all checked against
    // it.
    const double frames = number(j, "frames", 1);
    if (!std::isfinite(frames) || frames < 1 || frames > kMaxFrames || frames != std::trunc(frames))
        throw ParseError{"bad frame count"};
    clip.frames = static_cast<int>(frames);
    clip.width = number(j, "width", 0);
    clip.height = number(j, "height", 0);
    clip.className = text(j, "class");
    if (auto labels = j.find("labels"); labels != j.end()) {
        if (!labels->is_object()) throw ParseError{"labels are not an object"};
        for (const auto& [label, frame] : labels->items()) {
            if (!frame.is_number()) throw ParseError{"label \"" + label + "\" has no frame number"};
            clip.labels[label] = frameNumber(frame.get<double>(), clip.frames);
        }
    }
    if (auto parts = j.find("parts"); parts != j.end()) {
        if (!parts->is_array() || parts->size() > kMaxParts) throw ParseError{"parts are not a list"};
        for (const auto& p : *parts) clip.parts.push_back(readPart(p, clip.frames));
    }
    if (auto fc = j.find("frameClips"); fc != j.end()) {
        if (!fc->is_object()) throw ParseError{"frameClips is not an object"};
        for (const auto& [label, name] : fc->items()) {
            if (!name.is_string()) throw ParseError{"frame clip of \"" + label + "\" is not a name"};
            clip.frameClips[label] = name.get<std::string>();
        }
    }
    if (auto scripts = j.find("scripts"); scripts != j.end()) {
        if (!scripts->is_object()) throw ParseError{"scripts are not an object"};
        for (const auto& [frame, calls] : scripts->items()) {
            int f = 0;
            try {
                // JSON object keys are texts, so the frame has to be converted here. std::stod
                // reports both a text without a number and an overflow as kinds of
                // std::logic_error.
                f = frameNumber(std::stod(frame), clip.frames);
            } catch (const std::logic_error&) {
                throw ParseError{"script frame \"" + frame + "\" is not a number"};
            }
            clip.scripts[f] = readCalls(calls);
        }
    }
    return clip;
}

}  // namespace

PartPose ClipPart::poseAt(int frame) const {
    // The pose of a part without keys, in the order of ClipKey::Field: no offset or rotation, full
    // scale and full alpha.
    double out[ClipKey::FieldCount] = {0, 0, 0, 1, 1, 1};
    for (int f = 0; f < ClipKey::FieldCount; ++f) {
        const ClipKey* before = nullptr;
        const ClipKey* after = nullptr;
        for (const auto& k : keys) {
            if (!k.has[f]) continue;
            // Relies on ascending keys: `before` ends as the last key at or before the frame,
            // `after` stays the first one beyond it. Keys without this field are passed over, so
            // each field has its own pair.
            if (k.frame <= frame) before = &k;
            else if (!after) after = &k;
        }
        if (before && after) {
            // With x keyed 0 on frame 1 and 10 on frame 5, frame 2 gives t = 1/4 and x = 2.5. The
            // divisor is at least 1, since `before` is at or before the frame and `after` is past
            // it.
            const double t = static_cast<double>(frame - before->frame) / (after->frame - before->frame);
            out[f] = before->value[f] + (after->value[f] - before->value[f]) * t;
        } else if (before) {
            out[f] = before->value[f];
        } else if (after) {
            // Ahead of its first key a field already holds that key's value.
            out[f] = after->value[f];
        }
    }
    return {out[0], out[1], out[2], out[3], out[4], out[5]};
}

// When several parts share a name, the first in the list is returned.
const ClipPart* ClipData::part(std::string_view name) const {
    for (const auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

int ClipData::labelFrame(std::string_view label) const {
    auto it = labels.find(std::string(label));
    return it == labels.end() ? 0 : it->second;
}

ClipParseResult parseClipData(std::string_view text) {
    ClipParseResult result;
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        result.error = "clip data is not JSON";
        return result;
    }
    try {
        result.clip = std::make_shared<const ClipData>(read(j));
        result.ok = true;
    } catch (const ParseError& e) {
        result.error = "clip data: " + e.why;
    } catch (const json::exception& e) {
        result.error = std::string("clip data: ") + e.what();
    }
    return result;
}

ClipTimeline::ClipTimeline(std::shared_ptr<const ClipData> clip, Handler handler)
    : clip_(std::move(clip)), handler_(std::move(handler)) {}

// The frame is set before the calls run, so a handler that asks for currentFrame() sees the new
// one. A "stop" does not cut the list short: the calls after it still run. It clears playing_
// before the handler is told, so a handler may start the clip again.
void ClipTimeline::enter(int frame) {
    frame_ = frame;
    auto it = clip_->scripts.find(frame);
    if (it == clip_->scripts.end()) return;
    const auto calls = it->second;  // a copy: a handler may end this timeline's clip
    for (const auto& call : calls) {
        if (call.op == "stop") playing_ = false;
        if (handler_) handler_(call);
    }
}

void ClipTimeline::start() {
    playing_ = true;
    enter(1);
}

void ClipTimeline::advance() {
    if (!playing_) return;
    // Before start() the frame is 0, so a first advance() enters frame 1. A playing clip of one
    // frame enters frame 1 again on each advance and repeats its calls.
    enter(frame_ >= clip_->frames ? 1 : frame_ + 1);
}

void ClipTimeline::gotoAndPlay(int frame) {
    playing_ = true;
    // Frames outside the clip are pulled to the nearest end, so the 0 that labelFrame() gives for
    // an absent label plays from frame 1.
    enter(std::clamp(frame, 1, clip_->frames));
}

}  // namespace platform
