#include "platform/net/SHA1.hpp"

#include <gtest/gtest.h>

using platform::SHA1;

namespace {
bool isLowerHex40(const std::string& s) {
    return s.size() == 40 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}
}  // namespace

TEST(SHA1, KnownDigests) {
    EXPECT_EQ(SHA1::hexDigest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(SHA1::hexDigest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The login digest is the plain digest of the lower-cased name and the password.
    EXPECT_EQ(SHA1::getHashedPassword("AB", "c"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA1::getHashedPassword("", ""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(SHA1, NameCaseIsIgnoredPasswordCaseIsNot) {
    EXPECT_EQ(SHA1::getHashedPassword("Wanderer", "pw"), SHA1::getHashedPassword("wANDERER", "pw"));
    EXPECT_NE(SHA1::getHashedPassword("Wanderer", "pw"), SHA1::getHashedPassword("Wanderer", "PW"));
    // Beyond ASCII too: capital A with diaeresis, Greek sigma, Cyrillic.
    EXPECT_EQ(SHA1::getHashedPassword("\xC3\x84\xCE\xA3\xD0\x96", "x"),
              SHA1::getHashedPassword("\xC3\xA4\xCF\x83\xD0\xB6", "x"));
    // Nothing is trimmed and spaces count.
    EXPECT_NE(SHA1::getHashedPassword("a", " pw"), SHA1::getHashedPassword("a", "pw"));
}

TEST(SHA1, EmptyPasswordStillGivesADigestOfTheName) {
    const auto d = SHA1::getHashedPassword("Guest", "");
    EXPECT_TRUE(isLowerHex40(d));
    EXPECT_EQ(d, SHA1::hexDigest("guest"));
}

TEST(SHA1, MovingCharactersBetweenNameAndPasswordKeepsTheDigest) {
    EXPECT_EQ(SHA1::getHashedPassword("wander", "er123"), SHA1::getHashedPassword("wanderer", "123"));
    EXPECT_EQ(SHA1::getHashedPassword(u"wander", u"er123"), SHA1::getHashedPassword("wanderer", "123"));
}

TEST(SHA1, Utf16SurrogatesAreEncodedAsTheirUtf8Forms) {
    // U+1F600 as a pair: one four-byte sequence.
    EXPECT_EQ(SHA1::utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(SHA1::getHashedPassword(u"", u"\xD83D\xDE00"), SHA1::hexDigest("\xF0\x9F\x98\x80"));
    // A lone surrogate: its own three-byte sequence, neither rejected nor replaced.
    const std::u16string lone = {char16_t(0xD83D), u'a'};
    EXPECT_EQ(SHA1::utf16ToUtf8(lone), "\xED\xA0\xBD" "a");
    EXPECT_EQ(SHA1::getHashedPassword(std::u16string_view(lone), u""), SHA1::hexDigest("\xED\xA0\xBD" "a"));
    // A pair split between name and password is still one character.
    EXPECT_EQ(SHA1::getHashedPassword(u"x\xD83D", u"\xDE00"), SHA1::hexDigest("x\xF0\x9F\x98\x80"));
    // Deseret capital letter lower-cases across the pair.
    EXPECT_EQ(SHA1::getHashedPassword(u"\xD801\xDC00", u""), SHA1::hexDigest("\xF0\x90\x90\xA8"));
}

TEST(SHA1, OutputIsAlwaysFortyLowerCaseDigits) {
    for (const auto& [name, pw] : std::vector<std::pair<std::string, std::string>>{
             {"", ""}, {"A", "B"}, {std::string(1000, 'Z'), std::string(1000, 'Q')}, {"\xff\xfe", "\x80"}}) {
        EXPECT_TRUE(isLowerHex40(SHA1::getHashedPassword(name, pw)));
    }
    // Bytes that are not UTF-8 are kept as they are.
    EXPECT_EQ(SHA1::toLowerUtf8("A\xff" "B"), "a\xff" "b");
}
