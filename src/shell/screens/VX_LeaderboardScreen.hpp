#pragma once

#include "shell/screens/VX_Screen.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Events.hpp"

#include <nlohmann/json_fwd.hpp>

class VX_TouchButton;
class VX_TextInputField;
class Zeph_DataGrid;
class Zeph_TouchComboBox;
namespace platform {
class TextField;
}

// The server's three boards, 15 rows a page: players by rating for a game type, heroes by
// kills and deaths, and the member directory. A name can be searched on the rating board
// and in the directory; a tap on a row opens that player's or hero's statistics.
class VX_LeaderboardScreen : public VX_Screen {
public:
    static constexpr int kItemsPerPage = 15;
    static inline const std::string kEmptyBoard = "Nobody is on this board yet.";

    VX_LeaderboardScreen();
    void destruct() override;

    // Asks for the current page of the current board; with `search`, for the searched name.
    void getLeaderboard(bool search = false);
    // Shows a "Leaderboard" reply.
    void getXtResponse(const nlohmann::json& reply);
    void searchForPlayer();
    void rowSelected();
    // The board chosen in the first box: "player", "member" or "hero".
    std::string board() const;
    // The title the board shows ("Duel Rating Leaderboard", ...).
    std::string titleText() const;

    std::shared_ptr<VX_TouchButton> lobbyButton, searchPlayerButton, firstPageButton, previousPageButton,
        nextPageButton, lastPageButton;
    std::shared_ptr<Zeph_TouchComboBox> boardType, gameType, heroType, sortUsersBy;
    std::shared_ptr<platform::TextField> boardTypeLabel, searchForPlayerLabel, leaderboardTitle, leaderboardInfo,
        pageCounter;
    std::shared_ptr<VX_TextInputField> searchForPlayerName;
    std::shared_ptr<Zeph_DataGrid> dg;

    int pageNum = 1;
    int numPages = 1;
    int itemsPerPage = kItemsPerPage;

private:
    void arrangeForBoard();
    void askPage(int page, bool search = false);
    std::vector<std::pair<platform::EventDispatcher*, platform::EventListenerId>> listeners_;
    bool askedOnce_ = false;
};
