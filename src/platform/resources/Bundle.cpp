/*
 * Turns bundle bytes into named entries and back, and fetches the bytes of an entry that was left
 * in its file. Parsing walks inwards: the header checksum is tested before the header's counts are
 * used, the index checksum before entries are read, and each blob's checksum before its entry is
 * added. The first failed test ends the parse with a reason and no entries. An entry left on disk
 * keeps its offset, length and checksum, which readEntryBytes later tests against the file.
 * writeBundle lays out the same fields in the same order, so the two must change together.
 */
#include "platform/resources/Bundle.hpp"

#include <fstream>
#include <set>

#include "platform/resources/Crc32.hpp"

namespace platform {
namespace {

// A bounds-checked little-endian cursor over the file bytes.
class Reader {
public:
    Reader(std::string_view bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}
    // Subtracts instead of adding pos_ + n, which could wrap for a huge n. The reads below do no
    // checking of their own, so callers ask here first.
    bool has(std::size_t n) const { return pos_ <= bytes_.size() && bytes_.size() - pos_ >= n; }
    std::size_t pos() const { return pos_; }
    std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_[pos_++]); }
    std::uint16_t u16() {
        std::uint16_t v = u8();
        // The low byte is read in its own statement because the order of two u8() calls in one
        // expression is unspecified. Bytes 34 12 give 0x1234.
        return static_cast<std::uint16_t>(v | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::string_view take(std::size_t n) {
        auto part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }

private:
    std::string_view bytes_;
    std::size_t pos_;
};

void putU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void putU16(std::string& out, std::uint16_t v) {
    putU8(out, v & 0xFF);
    putU8(out, v >> 8);
}
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) putU8(out, (v >> (8 * i)) & 0xFF);
}

bool isPlainName(std::string_view name) {
    // Unsigned matters: as negative chars, UTF-8 bytes from 0x80 up would count as below 0x20 and
    // be refused. An empty name passes here, so parseBundle tests for that itself.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

BundleParseResult fail(std::string_view bundleName, const std::string& why) {
    BundleParseResult r;
    r.error = "bundle " + std::string(bundleName) + ": " + why;
    return r;
}

}  // namespace

const char* resourceKindName(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::VectorArt: return "vector art";
        case ResourceKind::Clip: return "clip";
        case ResourceKind::Sound: return "sound";
        case ResourceKind::Bitmap: return "bitmap";
        case ResourceKind::Data: return "data";
        case ResourceKind::ClassDecl: return "class";
    }
    return "unknown";
}

// The range mirrors ResourceKind and must grow with it; parseBundle asks this before casting the
// byte to the enum.
bool isKnownResourceKind(std::uint8_t value) { return value >= 1 && value <= 6; }

std::shared_ptr<const std::string> readEntryBytes(const std::shared_ptr<const std::string>& held,
                                                  const BlobPlace& place, std::string& error) {
    if (held) return held;
    std::ifstream in(place.file, std::ios::binary);
    std::string bytes(place.length, '\0');
    if (in) in.seekg(static_cast<std::streamoff>(place.offset));
    // A file that did not open, a failed seek and a short read all end here before the checksum is
    // computed. The checksum then catches a file replaced by one that is long enough but
    // different.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) ||
        crc32(bytes) != place.crc) {
        error = "the bundle file " + place.file + " no longer holds the data it was loaded with";
        return nullptr;
    }
    return std::make_shared<const std::string>(std::move(bytes));
}

BundleParseResult parseBundle(std::string_view bundleName, std::string_view bytes, std::string_view file) {
    Reader header(bytes, 0);
    if (!header.has(BundleFormat::kHeaderSize)) return fail(bundleName, "truncated header");
    if (header.take(4) != std::string_view(BundleFormat::kMagic, 4)) return fail(bundleName, "not a bundle (bad magic)");
    const std::uint16_t version = header.u16();
    header.u16();  // flags, none defined yet
    const std::uint32_t count = header.u32();
    const std::uint32_t indexSize = header.u32();
    const std::uint32_t indexCrc = header.u32();
    const std::uint32_t headerCrc = header.u32();
    // The checksum covers the first 20 of the 24 header bytes, leaving out its own field. Testing
    // it before the version makes a damaged version number report as damage, not as unsupported.
    if (crc32(bytes.substr(0, BundleFormat::kHeaderSize - 4)) != headerCrc)
        return fail(bundleName, "damaged header (checksum mismatch)");
    if (version != BundleFormat::kVersion)
        return fail(bundleName, "unsupported version " + std::to_string(version));
    // Must come before the reserve below, which would otherwise allocate for whatever count the
    // file claims.
    if (count > BundleFormat::kMaxEntries) return fail(bundleName, "too many entries");
    if (!Reader(bytes, BundleFormat::kHeaderSize).has(indexSize)) return fail(bundleName, "truncated index");
    const std::string_view index = bytes.substr(BundleFormat::kHeaderSize, indexSize);
    if (crc32(index) != indexCrc) return fail(bundleName, "damaged index (checksum mismatch)");

    const std::size_t blobStart = BundleFormat::kHeaderSize + indexSize;
    BundleParseResult result;
    result.bundle.name = std::string(bundleName);
    result.bundle.entries.reserve(count);
    std::set<std::string, std::less<>> seen;
    Reader in(index, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i);
        if (!in.has(2)) return fail(bundleName, where + ": truncated index");
        const std::uint8_t kind = in.u8();
        const std::uint8_t nameLength = in.u8();
        // After the two bytes already read come the name and three 32-bit fields: a 5-byte name
        // needs 17 more bytes.
        if (!in.has(nameLength + 12u)) return fail(bundleName, where + ": truncated index");
        const std::string_view name = in.take(nameLength);
        const std::uint32_t offset = in.u32();
        const std::uint32_t length = in.u32();
        const std::uint32_t crc = in.u32();
        if (name.empty() || !isPlainName(name)) return fail(bundleName, where + ": bad name");
        const std::string named = where + " \"" + std::string(name) + "\"";
        if (!isKnownResourceKind(kind)) return fail(bundleName, named + ": unknown kind " + std::to_string(kind));
        // Offsets count from the start of the file, so none may point into the header or index.
        // The order keeps the subtraction from wrapping: in a 100-byte file, offset 90 with length
        // 20 fails because only 10 bytes remain.
        if (offset < blobStart || offset > bytes.size() || bytes.size() - offset < length)
            return fail(bundleName, named + ": data outside the file (truncated?)");
        const std::string_view blob = bytes.substr(offset, length);
        if (crc32(blob) != crc) return fail(bundleName, named + ": damaged data (checksum mismatch)");
        if (!seen.insert(std::string(name)).second) return fail(bundleName, named + ": duplicate name");
        const auto entryKind = static_cast<ResourceKind>(kind);
        // The blob's checksum has already passed here, so the stored one describes good data.
        // Without a file name there is nothing to read from later, so sounds are copied like the
        // rest.
        if (!file.empty() && entryKind == ResourceKind::Sound)
            result.bundle.entries.push_back(
                {std::string(name), entryKind, nullptr, {std::string(file), offset, length, crc}});
        else
            result.bundle.entries.push_back(
                {std::string(name), entryKind, std::make_shared<const std::string>(blob), {}});
    }
    // Leftover index bytes mean the count and the index size disagree, so the bundle is refused.
    if (in.pos() != index.size()) return fail(bundleName, "index longer than its entries");
    result.ok = true;
    return result;
}

std::string writeBundle(const std::vector<BundleEntry>& entries) {
    std::string index;
    std::size_t indexSize = 0;
    for (const auto& e : entries) indexSize += 2 + e.name.size() + 12;
    // The index size has to be known first because each entry stores an absolute offset. Two
    // entries named "a" and "b" make an index of 30 bytes, so the first blob starts at 54; if it
    // holds 5 bytes, the second starts at 59.
    std::size_t offset = BundleFormat::kHeaderSize + indexSize;
    std::string blobs;
    for (const auto& e : entries) {
        // The conditional yields a temporary string that the reference keeps alive for this pass;
        // null bytes are written as a blob of length 0.
        const std::string& data = e.bytes ? *e.bytes : std::string();
        putU8(index, static_cast<std::uint8_t>(e.kind));
        putU8(index, static_cast<std::uint8_t>(e.name.size()));
        index += e.name;
        putU32(index, static_cast<std::uint32_t>(offset));
        putU32(index, static_cast<std::uint32_t>(data.size()));
        putU32(index, crc32(data));
        offset += data.size();
        blobs += data;
    }
    std::string out(BundleFormat::kMagic, 4);
    putU16(out, BundleFormat::kVersion);
    putU16(out, 0);
    putU32(out, static_cast<std::uint32_t>(entries.size()));
    putU32(out, static_cast<std::uint32_t>(index.size()));
    putU32(out, crc32(index));
    // The checksum is computed before its bytes are appended, so it covers just the 20 bytes
    // written so far, as parseBundle expects.
    putU32(out, crc32(out));
    return out + index + blobs;
}

}  // namespace platform
