/*
 * Renders the art of the built bundles into one PNG file without a display and checks the file's
 * header and size, then checks that a path which cannot be written is reported. An empty string
 * from writeContactSheet means success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/resources/BuiltBundles.hpp"
#include "platform/resources/ContactSheet.hpp"

namespace {
std::uint32_t bigEndian(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char matters: a plain char of 0x80 or more may be negative, and its
    // sign bits would overwrite the bytes already shifted in.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
}  // namespace

TEST(ContactSheet, RendersAllArtHeadlessIntoOnePng) {
    const auto path = std::filesystem::temp_directory_path() / ("vx_contact_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(platform::writeContactSheet(vxtest::builtBundles(), path.string()), "");
    std::ifstream in(path, std::ios::binary);
    // Enough for a PNG's 8-byte signature, the length and type of its first chunk, and then the
    // width at byte 16 and height at byte 20.
    std::string head(24, '\0');
    in.read(head.data(), head.size());
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(bigEndian(head, 16), 1440u);
    EXPECT_GT(bigEndian(head, 20), 4000u);  // figures, portraits, icons, tilesets, marks, dice, HUD
    EXPECT_GT(std::filesystem::file_size(path), 500000u);
    std::filesystem::remove(path);
}

TEST(ContactSheet, UnwritablePathIsReported) {
    platform::ResourceRegistry empty;
    const std::string error = platform::writeContactSheet(empty, "/nonexistent/dir/sheet.png");
    EXPECT_NE(error.find("cannot write /nonexistent/dir/sheet.png"), std::string::npos) << error;
}
