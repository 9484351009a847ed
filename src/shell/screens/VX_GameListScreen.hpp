#pragma once

#include "shell/prompts/VX_Prompt.hpp"
#include "shell/screens/VX_Screen.hpp"

#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>

class VX_TouchButton;
class VX_TextInputField;
class Zeph_TouchList;
namespace platform {
class TextField;
}

// The player's recorded multiplayer games, one page at a time from the server: running
// asynchronous games, invitations, games still searching for an opponent, declined and
// completed ones. A tap on a row explains it, opens the invitation or loads the game.
class VX_GameListScreen : public VX_Screen {
public:
    static inline const std::string kNoGames = "You have no games yet. New Game in the hub starts one.";
    VX_GameListScreen();

    void transitionIn(bool animate = true) override;
    void resizeScreen() override;
    void destruct() override;

    // Shows one page of the "Game List" reply.
    void receiveGameList(const nlohmann::json& reply);
    // Asks for the page starting at the 1-based position `lowerLimit`.
    void getGameList(int lowerLimit);
    void refreshList() { getGameList(1); }
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    // The row selected in the list.
    void gameSelected();

    std::shared_ptr<VX_TouchButton> lobbyButton, createGameButton, firstPageButton, previousPageButton,
        nextPageButton, lastPageButton;
    std::shared_ptr<Zeph_TouchList> list;
    std::shared_ptr<platform::TextField> pageCounter, gamesListHeader;

    int lowerLimit = 1;
    int limitSpan = 30;
    int numGames = 0;

protected:
    double slideDistance() const override;
    void transitionOutComplete() override;

private:
    void send(const char* command, const nlohmann::json& params);
    platform::EventListenerId clickListener_ = 0;
};

// Loads a recorded game by its id (offered by the account screen).
class VX_LoadGamePrompt : public VX_Prompt {
public:
    VX_LoadGamePrompt(const std::string& title, const std::string& message, const VX_PromptParams& params);
    void loadGame();
    void destruct() override;

    std::shared_ptr<VX_TouchButton> okButton, cancelButton;
    std::shared_ptr<VX_TextInputField> gameIdToLoad, gameIndex;

protected:
    void setPromptParameters(const VX_PromptParams& params) override;
};

// Registers VX_LoadGamePrompt under its class name.
void registerGameListPrompts();
