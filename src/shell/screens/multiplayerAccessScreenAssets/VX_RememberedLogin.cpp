/*
 * Keeps the remembered login in step with the store and with what the user edits. showLoginForm
 * loads the record and must run first for a digest to be held; the edit methods can only drop that
 * digest, and loginDigest falls back to hashing the typed text once it is gone.
 */
#include "shell/screens/multiplayerAccessScreenAssets/VX_RememberedLogin.hpp"

#include "platform/net/SHA1.hpp"

#include <algorithm>

namespace {

// A SHA-1 value has 20 bytes, written as 40 hex digits.
constexpr std::size_t kDigestLength = 40;

bool isDigest(const std::string& text) {
    return text.size() == kDigestLength && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A saved login holds texts only: a field of another kind is damage and reads as nothing,
// unlike a server reply, whose numbers read as their text (platform::textOf).
std::string storedText(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

VX_RememberedLogin::Fields VX_RememberedLogin::showLoginForm() {
    // Cleared before reading, so a missing or damaged record leaves no digest from an earlier
    // showing.
    rememberedName_.clear();
    digest_.reset();
    const auto record = store_.read(STORE_KEY);
    if (!record || !record->is_object()) return {};
    rememberedName_ = storedText(*record, "n");
    const std::string stored = storedText(*record, "p");
    Fields fields{rememberedName_, "", !rememberedName_.empty() || !stored.empty()};
    if (stored.empty()) return fields;
    if (isDigest(stored)) {
        digest_ = stored;
    } else {
        digest_ = platform::SHA1::getHashedPassword(rememberedName_, stored);
        store_.write(STORE_KEY, {{"n", rememberedName_}, {"p", *digest_}});
    }
    fields.password = PLACEHOLDER;
    return fields;
}

void VX_RememberedLogin::userNameEdited(const std::string& userName) {
    // With "Ann" remembered, typing "ann" keeps the digest and "Anna" drops it; going back to
    // "Ann" does not restore it.
    if (digest_ && platform::SHA1::toLowerUtf8(userName) != platform::SHA1::toLowerUtf8(rememberedName_))
        digest_.reset();
}

void VX_RememberedLogin::passwordEdited() {
    digest_.reset();
}

std::string VX_RememberedLogin::loginDigest(const std::string& userName, const std::string& password) const {
    return digest_ ? *digest_ : platform::SHA1::getHashedPassword(userName, password);
}

void VX_RememberedLogin::write(bool ticked, const std::string& userName, const std::string& password) {
    if (ticked)
        store_.write(STORE_KEY, {{"n", userName}, {"p", loginDigest(userName, password)}});
    else
        store_.write(STORE_KEY, {{"n", ""}, {"p", ""}});
}
