#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vx/services/VX_MainServices.hpp"

class VX_Engine;

// A main controller without screens: it routes command texts, runs command lists
// and keeps the controller's flags, settings and statistics in memory. The
// replay tool, the benchmarks and the tests drive battles through it.
class VX_HeadlessMain : public VX_MainApi {
public:
    VX_HeadlessMain();
    ~VX_HeadlessMain() override;

    // Splits a command list into its entry texts; on damage, fills `error` with a
    // message naming the entry and returns nothing.
    static std::vector<std::string> splitCommandList(const std::string& list, std::string& error);

    std::shared_ptr<VX_Engine> engine;
    bool animated = false;  // useAnimations outside command lists
    bool animateCommandList = false;  // useAnimations while a command list runs
    bool useAnimations_ = false;
    bool runningCommandList_ = false;
    bool activated = true;
    bool resumingGame = false;
    bool replaying = false;
    // Plays only what a record holds, as the server's referee: the list stays running after its
    // last command, so nobody starts a turn and no computer player moves of its own.
    bool refereeing = false;
    bool loadingAsync = false;
    bool host = true;
    std::string hostName = "Player";
    std::string spName = "Player";
    std::int64_t accountId = 0;
    int recordId = -1;
    int status = 0;
    std::int64_t dropAllowedFor = 0;
    std::vector<int> games;
    std::map<std::string, bool> settings;
    std::map<std::string, int> stats;
    // The saved game as the store would hold it (built from the last save on demand).
    std::string savedGame() const;
    int saves = 0;
    std::string list;
    std::vector<VX_PromptRequest> prompts;
    VX_ServerApi* serverClient = nullptr;
    std::vector<std::string> ignoredLobbyCommands;
    // Called with each new engine before it is set up, so a screen can put it on its stage.
    std::function<void(VX_Engine&)> onEngineCreated;

    bool useAnimations() const override { return useAnimations_; }
    void setUseAnimations(bool on) override { useAnimations_ = on; }
    bool runningCommandList() const override { return runningCommandList_; }
    void setRunningCommandList(bool on) override { runningCommandList_ = on; }
    bool isActivated() const override { return activated; }
    bool loadingAsyncGame() const override { return loadingAsync; }
    bool isResumingGame() const override { return resumingGame; }
    bool watchingReplay() const override { return replaying; }
    int gameRecordId() const override { return recordId; }
    void setGameRecordId(int id) override { recordId = id; }
    int gameStatus() const override { return status; }
    void setGameStatus(int s) override { status = s; }
    std::string storedSpName() const override { return spName; }
    std::int64_t vxId() const override { return accountId; }
    std::vector<int>& activeGames() override { return games; }
    std::int64_t ableToDrop() const override { return dropAllowedFor; }
    void setAbleToDrop(std::int64_t id) override { dropAllowedFor = id; }
    bool isGameHost() const override;
    std::string gameHostName() const override;
    bool setting(const std::string& name) const override;
    VX_ServerApi* server() override { return serverClient; }
    std::string& commandList() override { return list; }
    void addToCommandQue(const std::string& text) override;
    void runQuedVXEngineCommands() override;
    std::string clockSyncRequestCommand() override;
    void showPrompt(const VX_PromptRequest& p) override {
        prompts.push_back(p);
        promptOpen = true;
    }
    void hidePrompt() override { promptOpen = false; }
    bool hasActivePrompt() const override { return promptOpen; }
    bool promptOpen = false;
    void saveGame() override;
    void addToStat(const std::string& name, int delta) override { stats[name] += delta; }
    void setSurrenderButton(bool on) override { surrenderEnabled = on; }
    bool surrenderEnabled = false;

    // Runs a whole command list (entry texts, the start command first) without
    // animations; returns false with `error` set when the list is damaged.
    bool runCommandList(const std::string& listText, std::string& error);
    // The text a host hands a joining user: the list with a "dL" per player.
    std::string commandListForJoiningUser() const;
    // Ends the battle: releases the engine.
    void endGame();

private:
    // What the last save took: the list up to then, the clock record and the resume entry.
    std::size_t savedListLength_ = 0;
    std::string savedClock_;
    std::string savedResume_;
    bool savedEmpty_ = true;
    void startBattle(const std::string& startText);
    // Released battles, kept until no code of theirs can still be running.
    std::vector<std::shared_ptr<VX_Engine>> retired_;
    std::deque<std::string> earlyQueue_;
    std::deque<std::string> pendingList_;
};
