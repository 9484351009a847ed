/*
 * Builds login digests by lower-casing the user name, appending the password and hashing the UTF-8
 * bytes with OpenSSL. The two input forms differ in where they work: UTF-8 text is lower-cased
 * sequence by sequence, while UTF-16 text stays in UTF-16 until name and password are joined. Both
 * end in the same hexDigest(), so well-formed text gives the same digest in either form.
 */
#include "platform/net/SHA1.hpp"

#include <locale.h>
#include <openssl/evp.h>
#include <wctype.h>

#include <array>
#include <cstdint>

namespace platform {

namespace {

// C.UTF-8 gives glibc's Unicode case tables whatever the user's locale is.
locale_t unicodeLocale() {
    // Created on the first call and kept for the life of the process; the language makes this
    // initialisation happen once even with several threads.
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Surrogate values are not refused but take the three-byte branch: 0xD800 becomes ED A0 80.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes one sequence at `i`; returns its length, 0 when the bytes there do not
// form one. Three-byte surrogate sequences are accepted, since UTF-16 input may
// carry lone surrogates.
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The bounds test comes first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    auto cont = [&](std::size_t k) {
        return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t k) { return static_cast<std::uint32_t>(s[i + k]) & 0x3F; };
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0 && cont(1)) {
        cp = ((b0 & 0x1Fu) << 6) | bits(1);
        // Refuses overlong forms: C1 81 would decode to 0x41, which belongs in one byte. The
        // longer branches have the same lower bound check.
        return cp >= 0x80 ? 2 : 0;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(1) && cont(2)) {
        cp = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
        return cp >= 0x800 ? 3 : 0;
    }
    if ((b0 & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3)) {
        cp = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
        return cp >= 0x10000 && cp <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string SHA1::hexDigest(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // High half first, so the byte 0x3F becomes "3f".
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 0x0F]);
    }
    return out;
}

std::string SHA1::toLowerUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t n = decodeUtf8(text, i, cp);
        // A byte that starts no valid sequence is copied and decoding resumes at the very next
        // byte: FF 41 becomes FF 61.
        if (n == 0) {
            out.push_back(text[i]);
            ++i;
            continue;
        }
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        // Lower-casing can change the encoded length, so the result is encoded anew and not
        // written over the input.
        const auto lower = surrogate ? cp : static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), unicodeLocale()));
        appendUtf8(out, lower);
        i += n;
    }
    return out;
}

std::string SHA1::utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the upper limit, since a pair of units needs four bytes in all.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const std::uint32_t low = text[i + 1];
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string SHA1::getHashedPassword(std::string_view userName, std::string_view password) {
    // The password keeps its case: "Ab" and "Cd" are hashed as "abCd".
    std::string joined = toLowerUtf8(userName);
    joined.append(password);
    return hexDigest(joined);
}

std::string SHA1::getHashedPassword(std::u16string_view userName, std::u16string_view password) {
    // Lower-case in UTF-16 and encode the joined text once, so a surrogate pair
    // split between name and password still becomes one four-byte sequence.
    std::u16string joined;
    joined.reserve(userName.size() + password.size());
    for (std::size_t i = 0; i < userName.size(); ++i) {
        std::uint32_t cp = userName[i];
        const bool pair = cp >= 0xD800 && cp <= 0xDBFF && i + 1 < userName.size() && userName[i + 1] >= 0xDC00 &&
                          userName[i + 1] <= 0xDFFF;
        // The increment inside the index consumes the low unit, so the loop goes on after the
        // pair.
        if (pair) cp = 0x10000 + ((cp - 0xD800) << 10) + (userName[++i] - 0xDC00);
        if (cp < 0xD800 || cp > 0xDFFF) cp = static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(cp), unicodeLocale()));
        // Splits the code point into a pair again: 0x10400 lower-cases to 0x10428, stored as D801
        // DC28.
        if (cp >= 0x10000) {
            joined.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            joined.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            joined.push_back(static_cast<char16_t>(cp));
        }
    }
    joined.append(password);
    return hexDigest(utf16ToUtf8(joined));
}

}  // namespace platform
