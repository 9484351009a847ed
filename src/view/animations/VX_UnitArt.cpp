/*
 * Looks up a label's clip in the loaded resources, parses it once and answers questions about its
 * length and script frames. The other functions go through labelClip(), which keeps its results in
 * a static cache for the life of the program, and they turn a missing clip into 0.
 */
#include "view/animations/VX_UnitArt.hpp"

#include <map>

#include "platform/resources/ResourceRegistry.hpp"

namespace {

struct Cached {
    const std::string* bytes = nullptr;  // the symbol the clip was read from
    std::shared_ptr<const platform::ClipData> clip;
};

int firstFrameWith(const platform::ClipData& clip, const std::string& op, const std::string& arg) {
    for (const auto& [frame, calls] : clip.scripts)
        for (const auto& c : calls)
            if (c.op == op && c.arg == arg) return frame;
    return 0;
}

}  // namespace

namespace VX_UnitArt {

std::shared_ptr<const platform::ClipData> labelClip(const std::string& art, const std::string& label) {
    static std::map<std::string, Cached> cache;
    // "waterElemental" and "Attack" give "waterElemental_Model.Attack".
    const std::string name = art + "_Model." + label;
    const auto* symbol = platform::ResourceRegistry::shared().findSymbol(name);
    if (!symbol || symbol->kind != platform::ResourceKind::Clip) return nullptr;
    auto& c = cache[name];
    // A changed address means the symbol was loaded anew, and its clip is parsed again.
    if (c.bytes != symbol->bytes.get()) {
        auto parsed = platform::parseClipData(*symbol->bytes);
        c.bytes = symbol->bytes.get();
        // A failed parse is remembered as null beside the address, so the same bytes are not
        // parsed on each call.
        c.clip = parsed.ok ? parsed.clip : nullptr;
    }
    return c.clip;
}

int length(const std::string& art, const std::string& label) {
    auto clip = labelClip(art, label);
    return clip ? clip->frames : 0;
}

int eventFrame(const std::string& art, const std::string& label, const std::string& event) {
    auto clip = labelClip(art, label);
    return clip ? firstFrameWith(*clip, "event", event) : 0;
}

int soundFrame(const std::string& art, const std::string& label, const std::string& sound) {
    auto clip = labelClip(art, label);
    return clip ? firstFrameWith(*clip, "sound", sound) : 0;
}

}  // namespace VX_UnitArt
