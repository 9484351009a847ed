/*
 * Runs the bytes through an OpenSSL digest context and spells the result out in hexadecimal; if
 * any step fails, the result is an empty string.
 */
#include "platform/core/Digest.hpp"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace platform {

std::string sha1Hex(std::string_view bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::string();
    std::string hex;
    // Two digits and the closing null; a byte of 10 becomes "0a".
    char buf[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        hex += buf;
    }
    return hex;
}

}  // namespace platform
