// The account roads of the multiplayer part: registration, the friends list, the account
// screen's replies and the player profile prompt.
#include "shell/multiuser/VX_MultiuserMain.hpp"

#include "platform/net/ServerFields.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Trace.hpp"
#include "shell/VX_Main.hpp"
#include "shell/prompts/VX_AccountPrompts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

#include <cstdlib>

namespace {

constexpr const char* kAccountScreen = "myAccountScreen";

using platform::varText;

}  // namespace

void VX_MultiuserMain::installAccountScreens() {
    registerAccountPrompts();
    VX_Main::ScreenEntry entry;
    entry.make = [] { return std::make_shared<VX_MyAccountScreen>(); };
    main_.addScreen(kAccountScreen, std::move(entry));
}

std::shared_ptr<VX_MyAccountScreen> VX_MultiuserMain::myAccountScreen() const {
    return std::dynamic_pointer_cast<VX_MyAccountScreen>(main_.screenNamed(kAccountScreen));
}

void VX_MultiuserMain::setRegistering(bool on) {
    registering_ = on;
    if (!on) registration_ = nlohmann::json::object();
}

// Keeps the form's record and raises the flag together. registrationRecord() hands out a copy of
// the record, and setRegistering(false) later drops it.
void VX_MultiuserMain::startRegistration(nlohmann::json request) {
    registration_ = std::move(request);
    registering_ = true;
}

void VX_MultiuserMain::showRegistration() {
    // The zone is left before the screen check, so this step happens even when the access screen
    // has not been made.
    client_->leaveZone();
    if (!multiplayerAccessScreen) return;
    main_.switchScreen(multiplayerAccessScreen);
    multiplayerAccessScreen->showRegistrationForm();
}

void VX_MultiuserMain::updateFriendsList(const nlohmann::json& friends) {
    // Anything but an array is stored as an empty array, so code that loops over friendsList needs
    // no type check.
    friendsList = friends.is_array() ? friends : nlohmann::json::array();
    auto screen = myAccountScreen();
    // The screen is refreshed here only while it is the one on show; otherwise the new list just
    // waits in friendsList.
    if (screen && main_.activeScreen == screen) screen->updateFriendsList(friendsList);
}

void VX_MultiuserMain::requestPlayerStats(std::int64_t vxId) {
    VX_PromptParams wait;
    // Closing the waiting prompt gives up the request. The handler is set before showPrompt
    // because the parameters are handed over there.
    wait.functions["onClose"] = [this] { client_->abandonPendingRequests(); };
    main_.showPrompt("VX_ProcessingRequestPrompt", "", "", wait);
    client_->sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game Stats",
                                  nlohmann::json{{"vxId", vxId}, {"loadTo", "prompt"}, {"op", "Player"}});
}

void VX_MultiuserMain::viewProfile(const std::string& userName) {
    const auto* room = client_->getActiveRoom();
    const auto* user = room ? room->userByName(userName) : nullptr;
    if (!user) return;
    // strtoll gives 0 for text that does not start with a number, so a user without a usable vxId
    // takes the guest branch below, while "42" gives 42 and asks the server.
    const std::int64_t account = std::strtoll(varText(user->variable("vxId")).c_str(), nullptr, 10);
    if (account <= 0) {
        main_.showPrompt("VX_PlayerProfilePrompt");
        // showPrompt returns nothing used here, so the prompt is fetched back as the active one;
        // the cast gives null if that is another kind.
        if (auto* prompt = dynamic_cast<VX_PlayerProfilePrompt*>(main_.activePrompt.get()))
            prompt->showGuestStats(user->name);
        return;
    }
    requestPlayerStats(account);
}

// True means the reply is used up and replyToScreen stops there. That includes replies whose
// screen does not exist, which are dropped.
bool VX_MultiuserMain::accountReply(const std::string& screenName, const std::string& handler,
                                    const nlohmann::json& reply) {
    if (screenName == "multiplayerAccessScreen" && handler == "registrationRefused") {
        if (multiplayerAccessScreen) multiplayerAccessScreen->registrationRefused();
        return true;
    }
    if (screenName == kAccountScreen) {
        if (auto screen = myAccountScreen(); screen && handler == "receiveAccountChangeExtResponse")
            screen->receiveAccountChangeExtResponse(reply);
        return true;
    }
    if (screenName != "VX_PlayerProfilePrompt") return false;
    // The contains test is needed: operator[] on a const json object must not be given a missing
    // key.
    const nlohmann::json stats = reply.contains("stats") ? reply["stats"] : nlohmann::json::object();
    // A profile prompt already open is filled again in place; any other active prompt, such as the
    // waiting one, leads to a new profile prompt.
    auto* open = dynamic_cast<VX_PlayerProfilePrompt*>(main_.activePrompt.get());
    if (!open) {
        main_.showPrompt("VX_PlayerProfilePrompt");
        open = dynamic_cast<VX_PlayerProfilePrompt*>(main_.activePrompt.get());
    }
    if (!open) return true;
    if (handler == "showPlayerStats") {
        open->showPlayerStats(stats);
        // Player statistics replace the heroes list each time, with an empty one if the reply has
        // none.
        open->loadHeroesList(reply.value("heroesList", nlohmann::json::array()));
    } else if (handler == "showHeroStats") {
        open->showHeroStats(stats);
        // Hero statistics leave the list as it stands unless the reply brings a new one.
        if (reply.contains("heroesList")) open->loadHeroesList(reply["heroesList"]);
    }
    return true;
}
