/*
 * Declares a profile dialog that is filled after it is built: the show and load methods bring in
 * figures as they become available, and the private flags and counter let them arrive in different
 * orders without a refill being taken for a pick.
 */
#pragma once

#include "shell/prompts/VX_Prompt.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Zeph_TouchComboBox;
class VX_PlayerStats;
class VX_HeroStats;

// One player's statistics on the player card and, one hero at a time, the heroes' on the
// hero card; the friend actions for that player and, from the chat lobby, a private message.
class VX_PlayerProfilePrompt : public VX_Prompt {
public:
    // Always put at index 0 of the hero list; code that handles picks tells it by that index.
    static inline const std::string kPlayerStatsEntry = "--Player Stats--";
    static inline const std::string kAddFriend = "Add Friend";
    static inline const std::string kAcceptFriend = "Accept Friend";
    static inline const std::string kCancelInvite = "Cancel Invite";
    static inline const std::string kDropFriend = "Drop Friend";
    static inline const std::string kDeclineFriend = "Decline Friend";
    static inline const std::string kLoadTo = "prompt";

    VX_PlayerProfilePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);

    void showPlayerStats(const nlohmann::json& stats);
    void showHeroStats(const nlohmann::json& stats);
    void loadHeroesList(const nlohmann::json& heroes);
    void showGuestStats(const std::string& name);
    void friendAction();
    void declineFriend();
    // The entry of the hero list that the player picked.
    void heroPicked();
    int pendingHeroRequests() const { return pendingHeroRequests_; }
    int friendStatus() const { return friendStatus_; }
    std::vector<std::pair<std::string, std::shared_ptr<VX_TouchButton>>> buttons() const override;
    void destruct() override;

    std::shared_ptr<VX_TouchButton> closeButton, friendButton, declineFriendButton, sendMessageButton;
    std::shared_ptr<Zeph_TouchComboBox> pHeroList;
    std::shared_ptr<VX_PlayerStats> playerStats;
    std::shared_ptr<VX_HeroStats> heroStats;
    std::shared_ptr<platform::TextField> viewHeroStatsLabel;
    // Sent along with each stats request made by this prompt.
    std::string loadTo = kLoadTo;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;

private:
    void setBusy(bool busy);
    void showMessageButtonForChatLobby(const nlohmann::json* stats, const nlohmann::json* heroes);
    void sendStatsRequest(const nlohmann::json& params);
    // Set by showPlayerStats and not reset, so later returns to the player card need no request.
    bool playerStatsLoaded_ = false;
    int friendStatus_ = 0;
    // Hero picks not yet shown; the controls unlock at 0.
    int pendingHeroRequests_ = 0;
    bool listening_ = false;
    // True only while loadHeroesList rebuilds the list.
    bool filling_ = false;
    // Hero figures by hero id, kept for this prompt's lifetime.
    std::map<std::int64_t, nlohmann::json> heroStatsKept_;
    platform::EventListenerId listListener_ = 0;
};
