/*
 * Turns login digests into argon2id hash texts with libsodium, checks digests against them, and
 * makes one-use tokens with the digest each is kept under. The constructor starts the library and
 * hashes a dummy digest at its own cost, which verifyAgainstNothing later checks against. The
 * static token methods need no object, so they start the library themselves.
 */
#include "storage/PasswordHasher.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace server::storage {

namespace {
constexpr std::size_t kDigestLength = 40;

void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string toHex(const unsigned char* bytes, std::size_t count) {
    // sodium_bin2hex also writes a closing zero byte, so the buffer has one place more than the
    // digits and drops it afterwards.
    std::string hex(count * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, count);
    hex.pop_back();
    return hex;
}
}  // namespace

PasswordHasher::Cost PasswordHasher::interactiveCost() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHasher::Cost PasswordHasher::minimumCost() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Cost cost) : cost_(cost) {
    ensureSodium();
    dummyHash_ = hash(std::string(kDigestLength, '0'));
}

std::string PasswordHasher::hash(const std::string& digest) const {
    std::array<char, crypto_pwhash_STRBYTES> out{};
    // The text written holds the salt and both limits, so verify needs no cost and hashes made at
    // an older cost still check.
    if (crypto_pwhash_str_alg(out.data(), digest.data(), digest.size(), cost_.opsLimit, cost_.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return std::string(out.data());
}

bool PasswordHasher::verify(const std::string& stored, const std::string& digest) const {
    if (stored.empty() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(stored.c_str(), digest.data(), digest.size()) == 0;
}

bool PasswordHasher::needsRehash(const std::string& stored) const {
    return crypto_pwhash_str_needs_rehash(stored.c_str(), cost_.opsLimit, cost_.memLimit) != 0;
}

void PasswordHasher::verifyAgainstNothing(const std::string& digest) const { (void)verify(dummyHash_, digest); }

bool PasswordHasher::isDigest(const std::string& text) {
    if (text.size() != kDigestLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string PasswordHasher::randomToken() {
    ensureSodium();
    // 20 random bytes give 40 hexadecimal digits, the length isDigest asks for.
    std::array<unsigned char, kDigestLength / 2> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return toHex(bytes.data(), bytes.size());
}

std::string PasswordHasher::tokenDigest(const std::string& token) {
    ensureSodium();
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    // No key or salt goes in, since one token must give one digest to be found by.
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return toHex(out.data(), out.size());
}

}  // namespace server::storage
