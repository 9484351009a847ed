#pragma once

#include <string>
#include <string_view>

namespace platform {

// The login digest: the server keeps and compares digests made exactly this way.
class SHA1 {
public:
    // Lower-case hexadecimal SHA-1 (40 digits) of the UTF-8 bytes of the
    // lower-cased user name followed directly by the password.
    static std::string getHashedPassword(std::string_view userName, std::string_view password);
    // The same for UTF-16 text: a surrogate pair becomes one four-byte UTF-8
    // sequence, a lone surrogate its own three-byte sequence.
    static std::string getHashedPassword(std::u16string_view userName, std::u16string_view password);

    // Plain lower-case hexadecimal SHA-1 of bytes.
    static std::string hexDigest(std::string_view bytes);
    // Locale-independent Unicode lower-casing of UTF-8 text; bytes that do not
    // form a valid sequence are kept as they are.
    static std::string toLowerUtf8(std::string_view text);
    // UTF-16 to UTF-8 as described above.
    static std::string utf16ToUtf8(std::u16string_view text);
};

}  // namespace platform
