// The controller's text filters, its road for room messages and its link handler.
#include "shell/VX_Main.hpp"

#include "platform/core/Trace.hpp"
#include "platform/display/Events.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Names a player may not take: staff, the house's own names and the computer player.
constexpr std::array<std::string_view, 11> kReservedWords{
    "ADMIN", "GUEST", "WEBMASTER", "ROOT", "ICOSA", "NOVA", "DORAVUVU", "ROVUZORI", "COMPUTER",
    "MODERATOR", "GAME MASTER"};

// Tested on the upper-cased text with spaces and punctuation removed, so stems also catch
// their plural and variant forms.
constexpr std::array<std::string_view, 18> kOffensiveWords{
    "FUCK",   "PHUCK", "SHIT",   "CUNT",  "BITCH",  "ASSHOLE", "BASTARD", "DICKHEAD", "COCKSUCK",
    "PUSSY",  "WHORE", "SLUT",   "FAGGOT", "NIGGER", "NIGGA",  "RETARD",  "TWAT",     "WANKER"};

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

template <std::size_t N>
bool containsAny(const std::string& text, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

}  // namespace

std::string VX_Main::filterMessage(std::string_view text) {
    return VX_OutsideText::filterMessage(text);
}

bool VX_Main::checkForReservedWords(std::string_view name) {
    std::string text = upper(name);
    std::erase(text, '^');
    return containsAny(text, kReservedWords);
}

bool VX_Main::checkForDirtyWords(std::string_view text) {
    static constexpr std::string_view kRemoved = " ^!?.,&-\"\r\n";
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (kRemoved.find(c) == std::string_view::npos) kept += c;
    return containsAny(upper(kept), kOffensiveWords);
}

void VX_Main::receiveMessage(const std::string& text, const std::string& type, const std::string& sender) {
    // The game-server client hands over texts it has already made safe markup.
    if (multiuser) multiuser->receiveMessage(text, type, sender);
}

void VX_Main::installLinkHandler() {
    // Every HTML text below the controller bubbles its links here. Text that came from
    // outside reaches the screens only through VX_OutsideText, which leaves no "event:"
    // link in it, so a link that arrives here was written by this client.
    addEventListener(platform::EventType::Link,
                     [this](platform::Event& e) { linkHandler(static_cast<platform::TextEvent&>(e).text); });
}

void VX_Main::linkHandler(const std::string& code) {
    if (code == "register") {
        // Out of the zone, the connection kept, to the registration form.
        if (multiuser) multiuser->showRegistration();
        hidePrompt();
    } else if (code == "menu") {
        if (onMenuLink) onMenuLink();
    }
}
