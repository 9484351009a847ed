/*
 * Shows a player's figures and those of the player's heroes on two cards that share one spot, with
 * one visible at a time. Data is pushed in through showPlayerStats, showHeroStats, loadHeroesList
 * or showGuestStats; picking from the hero list either swaps to figures already held or sends a
 * request and locks the controls until an answer is shown. listening_ and filling_ keep the list's
 * own changes from counting as picks, and pendingHeroRequests_ decides when the lock is lifted.
 * Friend actions go straight to the game server.
 */
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/prompts/statCards/VX_HeroStats.hpp"
#include "shell/prompts/statCards/VX_PlayerStats.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_StaticData.hpp"

#include <algorithm>

namespace {

constexpr int kPaneWidth = 720, kPaneHeight = 450;
constexpr double kCardX = 20, kCardY = 60;
constexpr double kSideX = 500, kButtonWidth = 200, kButtonHeight = 50;
// Values of friendStatus: 1 for friends, -1 for an invitation sent by this user, -2 for one
// received. Other values, 0 among them, leave the button at "Add Friend".
constexpr int kFriends = 1, kOwnRequest = -1, kTheirRequest = -2;

// The chat lobby's selected user row while the chat lobby is on screen, else null.
platform::ItemPtr selectedChatLobbyRow() {
    auto* p = multiuser::part();
    auto* m = VX_Main::VXMain;
    // The lobby screen may exist while another screen is active, and a selection left in it must
    // not count then.
    if (!p || !m || !p->chatRoomScreen || m->activeScreen != p->chatRoomScreen) return nullptr;
    return p->chatRoomScreen->userList_lb ? p->chatRoomScreen->userList_lb->selectedItem() : nullptr;
}

}  // namespace

VX_PlayerProfilePrompt::VX_PlayerProfilePrompt(const std::string& title, const std::string& message,
                                               const VX_PromptParams& params)
    : VX_Prompt("VX_PlayerProfilePrompt", title, message, params, kPaneWidth, kPaneHeight) {
    // Replaces whatever title the base constructor set from the argument.
    promptTitle->setText("Player Profile");
    playerStats = std::make_shared<VX_PlayerStats>();
    playerStats->x = kCardX;
    playerStats->y = kCardY;
    heroStats = std::make_shared<VX_HeroStats>();
    heroStats->x = kCardX;
    heroStats->y = kCardY;
    // Both cards have the same position, so each method that shows one must hide the other.
    heroStats->visible = false;
    addChild(playerStats);
    addChild(heroStats);
    viewHeroStatsLabel = multiuser::label("View hero statistics", kSideX, kCardY, kButtonWidth, 24, 14);
    addChild(viewHeroStatsLabel);
    friendButton = makeButton(kAddFriend, kSideX, 170, kButtonWidth, kButtonHeight);
    declineFriendButton = makeButton(kDeclineFriend, kSideX, 230, kButtonWidth, kButtonHeight);
    sendMessageButton = makeButton("Send Message", kSideX, 290, kButtonWidth, kButtonHeight);
    closeButton = makeButton("Close", kSideX, 370, kButtonWidth, kButtonHeight);
    pHeroList = std::make_shared<Zeph_TouchComboBox>();
    pHeroList->setSize(kButtonWidth, 44);
    pHeroList->x = kSideX;
    pHeroList->y = kCardY + 28;
    pHeroList->setRowCount(6);
    addChild(pHeroList);  // last: its open list lies over the buttons
    finishLayout();
}

void VX_PlayerProfilePrompt::setPromptParameters(const VX_PromptParams&) {
    pHeroList->tabEnabled = false;
    closeButton->setOnClick([] {
        if (VX_Main::VXMain) VX_Main::VXMain->hidePrompt();
    });
    friendButton->setOnClick([this] { friendAction(); });
    declineFriendButton->setOnClick([this] { declineFriend(); });
    sendMessageButton->setOnClick([] {
        auto* p = multiuser::part();
        if (p && p->chatRoomScreen) p->chatRoomScreen->sendMessage();
    });
    // These stay hidden until data tells which apply: showPlayerStats reveals the friend buttons,
    // and showMessageButtonForChatLobby the message button.
    sendMessageButton->visible = friendButton->visible = declineFriendButton->visible = false;
    // The id is kept because the handler captures this and destruct has to remove it.
    listListener_ = pHeroList->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        // Changes are ignored until a first card has been shown, and while loadHeroesList rebuilds
        // the list.
        if (listening_ && !filling_) heroPicked();
    });
}

std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> VX_PlayerProfilePrompt::buttons() const {
    auto all = VX_Prompt::buttons();
    // Filters the returned copy only; the hidden buttons remain children of the prompt and
    // reappear here once they are visible.
    std::erase_if(all, [](const auto& entry) { return !entry.second->visible; });
    return all;
}

// Locks the close button and the hero list together, so a second pick cannot overtake the one
// still being answered.
void VX_PlayerProfilePrompt::setBusy(bool busy) {
    if (busy) {
        closeButton->disable();
    } else {
        closeButton->enable();
    }
    pHeroList->setEnabled(!busy);
}

// Keeps the given figures as JSON text on the selected lobby row, so they stay with that user's
// entry. A null argument leaves its field untouched, and without a selected row nothing happens.
void VX_PlayerProfilePrompt::showMessageButtonForChatLobby(const nlohmann::json* stats, const nlohmann::json* heroes) {
    auto row = selectedChatLobbyRow();
    if (!row) return;
    if (stats) row->fields["playerStats"] = stats->dump();
    if (heroes) row->fields["heroesList"] = heroes->dump();
    sendMessageButton->visible = true;
}

void VX_PlayerProfilePrompt::showPlayerStats(const nlohmann::json& stats) {
    playerStatsLoaded_ = true;
    auto* p = multiuser::part();
    const std::int64_t shown = VX_StatFormats::integer(stats, "vxId");
    // A user looking at their own profile gets no friend buttons.
    if (p && shown != p->vxId()) {
        friendStatus_ = static_cast<int>(VX_StatFormats::integer(stats, "friendStatus"));
        if (friendStatus_ == kTheirRequest) {
            friendButton->changeLabel(kAcceptFriend);
            declineFriendButton->visible = true;
        } else if (friendStatus_ == kOwnRequest) {
            friendButton->changeLabel(kCancelInvite);
        } else if (friendStatus_ == kFriends) {
            friendButton->changeLabel(kDropFriend);
        }
        friendButton->visible = true;
    }
    showMessageButtonForChatLobby(&stats, nullptr);
    heroStats->visible = false;
    playerStats->visible = true;
    playerStats->show(stats);
    // A hero request still open keeps the controls locked; its own answer releases them.
    if (pendingHeroRequests_ == 0) setBusy(false);
    listening_ = true;
}

void VX_PlayerProfilePrompt::showHeroStats(const nlohmann::json& stats) {
    // The figures are filed under the hero selected in the list, not under an id read from stats.
    // Index 0 is the player entry and is not kept. When heroPicked replays kept figures, stats
    // refers to this very map entry, which the assignment leaves in place.
    if (auto item = pHeroList->selectedItem(); item && pHeroList->selectedIndex() > 0)
        heroStatsKept_[static_cast<std::int64_t>(item->data.number())] = stats;
    heroStats->show(stats);
    playerStats->visible = false;
    heroStats->visible = true;
    // Clamped because a hero card can also be shown without a request from this prompt, when the
    // count is already 0.
    pendingHeroRequests_ = std::max(0, pendingHeroRequests_ - 1);
    if (pendingHeroRequests_ == 0) setBusy(false);
    listening_ = true;
}

void VX_PlayerProfilePrompt::loadHeroesList(const nlohmann::json& heroes) {
    showMessageButtonForChatLobby(nullptr, &heroes);
    // Emptying, refilling and selecting may each raise a change event, and none of them is a pick
    // by the player.
    filling_ = true;
    const auto picked = pHeroList->selectedItem();
    // Remembers the picked hero by id, since its index may differ after the refill; -1 stands for
    // no hero picked.
    const double pickedId = picked && pHeroList->selectedIndex() > 0 ? picked->data.number() : -1;
    pHeroList->removeAll();
    std::vector<platform::ItemPtr> entries;
    if (heroes.is_array())
        for (const auto& record : heroes) {
            const auto* row = VX_StaticData::getHeroObjectFromClassId(
                static_cast<int>(VX_StatFormats::integer(record, "classId")));
            // A record whose class is not in the static data has no label to show and is left out.
            if (!row) continue;
            entries.push_back(platform::ListItem::make(row->label, VX_StatFormats::integer(record, "id")));
        }
    // Stable, so heroes with the same label keep the order in which they were received.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const platform::ItemPtr& a, const platform::ItemPtr& b) { return a->label < b->label; });
    pHeroList->addItem(platform::ListItem::make(kPlayerStatsEntry, 0));
    // A hero card shown first (a leaderboard's hero row) leaves every entry free to pick,
    // "--Player Stats--" included.
    int select = !playerStatsLoaded_ && heroStats->visible ? -1 : 0;
    for (auto& e : entries) {
        // The length before adding is the index the entry will get: the first hero finds length 1,
        // after the player entry, and becomes index 1.
        if (e->data.number() == pickedId) select = pHeroList->length();
        pHeroList->addItem(e);
    }
    pHeroList->setSelectedIndex(select);
    filling_ = false;
}

void VX_PlayerProfilePrompt::sendStatsRequest(const nlohmann::json& params) {
    if (auto* p = multiuser::part())
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game Stats", params);
}

// Index 0 returns to the player card, or requests it if only a hero card has been shown so far.
// Other entries are heroes, answered from heroStatsKept_ if seen before and otherwise by a
// request.
void VX_PlayerProfilePrompt::heroPicked() {
    const int index = pHeroList->selectedIndex();
    auto item = pHeroList->selectedItem();
    if (!item) return;
    if (index == 0) {
        if (playerStatsLoaded_) {
            heroStats->visible = false;
            playerStats->visible = true;
        } else {
            setBusy(true);
            // The player card is still unfilled here, so the player's id comes from the hero card.
            sendStatsRequest({{"vxId", heroStats->vxId}, {"loadTo", loadTo}, {"op", "Player"}});
        }
        return;
    }
    const auto heroId = static_cast<std::int64_t>(item->data.number());
    if (auto kept = heroStatsKept_.find(heroId); kept != heroStatsKept_.end()) {
        ++pendingHeroRequests_;  // answered at once by the kept figures
        showHeroStats(kept->second);
        return;
    }
    // Counted before sending; showHeroStats takes it off again and unlocks the controls at 0.
    ++pendingHeroRequests_;
    setBusy(true);
    sendStatsRequest({{"heroId", heroId}, {"loadTo", loadTo}, {"op", "Hero"}});
}

void VX_PlayerProfilePrompt::showGuestStats(const std::string& name) {
    pHeroList->visible = false;
    viewHeroStatsLabel->visible = false;
    heroStats->visible = false;
    playerStats->visible = true;
    playerStats->showGuest(name);
    friendButton->visible = declineFriendButton->visible = false;
    // A guest can still be written to from the lobby; with both arguments null, only the button is
    // affected.
    showMessageButtonForChatLobby(nullptr, nullptr);
}

void VX_PlayerProfilePrompt::friendAction() {
    auto* p = multiuser::part();
    if (!p) return;
    // Dropping a friend and cancelling an invitation are both "Remove Friend"; accepting an
    // invitation is sent as "Add Friend", the same as a new invitation.
    const char* request = friendStatus_ == kFriends || friendStatus_ == kOwnRequest ? "Remove Friend" : "Add Friend";
    p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, request,
                                     nlohmann::json{{"vxId", p->vxId()}, {"fId", playerStats->vxId}});
    // Stops the same request from being sent twice.
    friendButton->disable();
    declineFriendButton->visible = false;
}

void VX_PlayerProfilePrompt::declineFriend() {
    auto* p = multiuser::part();
    if (!p) return;
    p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Remove Friend",
                                     nlohmann::json{{"vxId", p->vxId()}, {"fId", playerStats->vxId}});
    // The disabled button now names what was done, while the separate decline button goes away.
    friendButton->changeLabel(kDeclineFriend);
    friendButton->disable();
    declineFriendButton->visible = false;
}

void VX_PlayerProfilePrompt::destruct() {
    if (pHeroList) {
        // Removed before the list is taken down, so that no late change reaches this prompt.
        pHeroList->removeEventListener(listListener_);
        pHeroList->deconstruct();
    }
    RM::destruct(playerStats);
    RM::destruct(heroStats);
    // Iterates over addresses so that RM::destruct works on the members themselves and not on
    // copies.
    for (auto* b : {&closeButton, &friendButton, &declineFriendButton, &sendMessageButton}) RM::destruct(*b);
    VX_Prompt::destruct();
}
