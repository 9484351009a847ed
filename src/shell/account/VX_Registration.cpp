/*
 * Checks a submitted registration form and turns it into request parameters. The checks run
 * independently, so the player learns of all failures at once instead of one per attempt.
 * `request` checks nothing itself and relies on `failedChecks` having come back empty.
 */
#include "shell/account/VX_Registration.hpp"

#include "platform/net/SHA1.hpp"
#include "shell/VX_Main.hpp"

#include <algorithm>

namespace {

constexpr std::size_t kMinNameLength = 3;
constexpr std::size_t kMinPasswordLength = 4;
constexpr std::size_t kMinEmailLength = 10;

// Characters as the player counts them, not bytes.
std::size_t characters(const std::string& text) {
    // Counts the bytes that do not continue a UTF-8 sequence (those not of the form 10xxxxxx), so
    // a two-byte "é" counts as one character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

bool VX_Registration::emailLooksValid(const std::string& email) {
    const auto at = email.find('@');
    // An empty text stops at the npos test, so size() - 1 is not reached with a size of 0.
    if (at == std::string::npos || at == 0 || at == email.size() - 1) return false;
    if (std::count(email.begin(), email.end(), '@') != 1) return false;
    if (characters(email) < kMinEmailLength) return false;
    return email.find('.') != std::string::npos;
}

bool VX_Registration::holdsForbiddenCharacter(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Without the unsigned conversion, bytes from 0x80 up could be negative where char is
        // signed and be taken for control characters, refusing accented names.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || kForbiddenInName.find(c) != std::string::npos;
    });
}

std::vector<std::string> VX_Registration::failedChecks() const {
    std::vector<std::string> failed;
    if (characters(userName) < kMinNameLength) failed.push_back(kNameTooShort);
    if (VX_Main::checkForReservedWords(userName)) failed.push_back(kReservedWords);
    if (VX_Main::checkForDirtyWords(userName)) failed.push_back(kOffensiveWords);
    // The empty test guards back(), which is undefined on an empty string.
    if (!userName.empty() && userName.back() == ' ') failed.push_back(kTrailingSpace);
    if (holdsForbiddenCharacter(userName)) failed.push_back(kForbiddenCharacters);
    if (characters(password) < kMinPasswordLength) failed.push_back(kPasswordTooShort);
    if (password != passwordConfirm) failed.push_back(kPasswordsDiffer);
    if (!emailLooksValid(email)) failed.push_back(kBadEmail);
    if (!acceptAgreement) failed.push_back(kNoAgreement);
    return failed;
}

std::string VX_Registration::invalidMessage(const std::vector<std::string>& failed) {
    std::string out;
    for (const auto& m : failed) out += m + "<br>";
    return out;
}

nlohmann::json VX_Registration::request(unsigned portal) const {
    // The digest takes the user name as well as the password, so both must be the values the form
    // was submitted with.
    return nlohmann::json{{"userName", userName},
                          {"password", platform::SHA1::getHashedPassword(userName, password)},
                          {"email", email},
                          {"portal", std::to_string(portal)},
                          {"receiveNewsletter", receiveNewsletter ? 1 : 0}};
}
