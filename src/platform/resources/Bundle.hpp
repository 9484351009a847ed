#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a bundle entry holds. The numbers are part of the file format (docs/bundles.md).
enum class ResourceKind : std::uint8_t {
    VectorArt = 1,  // an SVG document
    Clip = 2,       // a timeline clip as JSON (labels, frames, parts, frame scripts)
    Sound = 3,      // a RIFF/WAVE PCM sound
    Bitmap = 4,     // a PNG picture
    Data = 5,       // any other JSON record
    ClassDecl = 6,  // a class declared by the bundle, by qualified name (JSON body)
};

const char* resourceKindName(ResourceKind kind);
bool isKnownResourceKind(std::uint8_t value);

// One named entry of a bundle; its bytes are shared with every user of it.
struct BundleEntry {
    std::string name;
    ResourceKind kind = ResourceKind::Data;
    std::shared_ptr<const std::string> bytes;
};

// A parsed, checked bundle.
struct Bundle {
    std::string name;  // the bundle's own name from its file name ("vxengine")
    std::vector<BundleEntry> entries;
};

// The container format: a fixed header, an index, then the blobs.
struct BundleFormat {
    static constexpr char kMagic[4] = {'V', 'X', 'B', 'N'};
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 24;
    static constexpr std::uint32_t kMaxEntries = 65536;
    static constexpr std::size_t kMaxNameLength = 255;
    static constexpr const char* kFileExtension = ".vxb";
};

// The outcome of reading a bundle: either the bundle or a one-line reason.
struct BundleParseResult {
    bool ok = false;
    std::string error;
    Bundle bundle;
};

// Checks and splits a whole bundle file held in memory. Never throws and never
// reads outside `bytes`: a truncated or damaged file gives ok = false and the reason.
BundleParseResult parseBundle(std::string_view bundleName, std::string_view bytes);

// Writes a bundle file (the generators write the same layout; tests use this).
std::string writeBundle(const std::vector<BundleEntry>& entries);

}  // namespace platform
