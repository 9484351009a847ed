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

// Where an entry's bytes stand in the bundle file it was read from.
struct BlobPlace {
    std::string file;
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
    std::uint32_t crc = 0;
};

// One named entry of a bundle; its bytes are shared with every user of it. An entry left in
// its file (bytes null) is read from `place` when asked for (readEntryBytes).
struct BundleEntry {
    std::string name;
    ResourceKind kind = ResourceKind::Data;
    std::shared_ptr<const std::string> bytes;
    BlobPlace place;
};

// The bytes of an entry: those it holds, or those read again from its place in the file,
// checked against the length and checksum they had when the bundle was loaded. Null, with
// `error` set, when the file holds them no longer.
std::shared_ptr<const std::string> readEntryBytes(const std::shared_ptr<const std::string>& held,
                                                  const BlobPlace& place, std::string& error);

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
// Given the file the bytes were read from, its sounds are checked but left there (they are
// most of a bundle, and only a sound device reads them, once each).
BundleParseResult parseBundle(std::string_view bundleName, std::string_view bytes,
                              std::string_view file = {});

// Writes a bundle file (the generators write the same layout; tests use this).
std::string writeBundle(const std::vector<BundleEntry>& entries);

}  // namespace platform
