/*
 * Shows the server's ranking boards in a grid and turns each choice the user makes into a new
 * request. The combo boxes, page buttons and search field lead to getLeaderboard, which sends the
 * current selections with pageNum. Nothing in the grid changes until the reply reaches
 * getXtResponse, which rebuilds columns and rows and takes over the page numbers the server sent.
 * A tap on a row then goes through rowSelected, which asks for statistics by the ids stored in
 * that row. Listeners are recorded in listeners_ as they are attached, so destruct can detach them
 * before the controls go.
 */
#include "shell/screens/VX_LeaderboardScreen.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_DataGrid.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_StaticData.hpp"

using Json = nlohmann::json;
using platform::ListItem;

namespace {

using platform::intOf;
using platform::textOf;

constexpr int kEnterKey = 13;

// Selects the first item while the box has no listeners yet; the constructor attaches them later,
// so building the boxes cannot send a request.
std::shared_ptr<Zeph_TouchComboBox> choice(double x, double y, double w,
                                           const std::vector<std::pair<std::string, std::string>>& items) {
    auto box = std::make_shared<Zeph_TouchComboBox>(w, 34);
    box->x = x;
    box->y = y;
    for (const auto& [label, value] : items) box->addItem(ListItem::make(label, value));
    box->setSelectedIndex(0);
    box->focusEnabled = false;
    return box;
}

// Reads a field that may arrive as a number or as text. Text goes through strtod, so "1512.5"
// gives 1512.5 and text that does not start with a number gives 0, as do a missing key, null or
// any other type.
double numberOf(const Json& obj, const char* key) {
    auto it = obj.find(key);
    if (it != obj.end() && it->is_number()) return it->get<double>();
    if (it != obj.end() && it->is_string()) return std::strtod(it->get<std::string>().c_str(), nullptr);
    return 0;
}

std::string count(const Json& obj, const char* key) {
    return std::to_string(intOf<std::int64_t>(obj, key));
}

}  // namespace

VX_LeaderboardScreen::VX_LeaderboardScreen() {
    lobbyButton = multiuser::button("Back", 4, 4, 110, 44);
    leaderboardTitle = multiuser::label("", 150, 8, 500, 36, 24);
    boardType = choice(10, 58, 170, {{"Player Ratings", "player"}, {"Heroes", "hero"}, {"Members", "member"}});
    boardTypeLabel = multiuser::label("Game Type:", 190, 64, 100, 28, 15);
    // This box and the next two stand on the same spot, 290/58. arrangeForBoard keeps one of them
    // visible at a time, under the one shared label at their left.
    gameType = choice(290, 58, 150, {{"Overall", "all"}, {"Duel", "duel"}, {"Free-for-All", "ffa"}, {"Team", "team"}});
    heroType = choice(290, 58, 150, {{"All Heroes", "0"}, {"Mages", "mage"}, {"Guardians", "guardian"}});
    sortUsersBy = choice(290, 58, 150, {{"Name", "name"}, {"Play Time", "playTime"}, {"Last Online", "lastOnline"}});
    searchForPlayerLabel = multiuser::label("Player:", 452, 64, 70, 28, 15);
    searchForPlayerName = std::make_shared<VX_TextInputField>();
    searchForPlayerName->setSize(170, 38);
    searchForPlayerName->x = 520;
    searchForPlayerName->y = 56;
    searchPlayerButton = multiuser::button("Find", 696, 54, 96, 42);
    leaderboardInfo = multiuser::label("Tap a row to see the statistics of that player or hero.", 10, 440, 290, 36, 12);
    if (VX_Main::VXMain && VX_Main::VXMain->style) leaderboardInfo->setStyleSheet(VX_Main::VXMain->style);
    pageCounter = multiuser::label("", 500, 446, 100, 30, 16);
    // The arrows are written as HTML entities, so this label reads as a bar followed by a
    // less-than sign.
    firstPageButton = multiuser::button("|&lt;", 400, 436, 44, 40);
    previousPageButton = multiuser::button("&lt;", 450, 436, 44, 40);
    nextPageButton = multiuser::button("&gt;", 606, 436, 44, 40);
    lastPageButton = multiuser::button("&gt;|", 656, 436, 44, 40);
    dg = std::make_shared<Zeph_DataGrid>();
    dg->x = 10;
    dg->y = 104;
    dg->setRowHeight(20);
    dg->setFontSize(12);
    // The header plus 15 rows of 20 pixels, 300 in all, so a full page fits without scrolling. The
    // 20 has to match the row height set above.
    dg->setSize(780, dg->headerHeight() + 20 * kItemsPerPage);
    dg->tabEnabled = false;
    for (auto* t : {leaderboardTitle.get(), boardTypeLabel.get(), searchForPlayerLabel.get(), leaderboardInfo.get(),
                    pageCounter.get()})
        t->mouseEnabled = false;

    // The grid goes in first and the combo boxes last, with boardType at the very end, so in
    // drawing order the boxes lie above the grid.
    addChild(dg);
    for (const std::shared_ptr<platform::DisplayObject>& part :
         std::vector<std::shared_ptr<platform::DisplayObject>>{
             lobbyButton, leaderboardTitle, boardTypeLabel, searchForPlayerLabel, searchForPlayerName,
             searchPlayerButton, leaderboardInfo, pageCounter, firstPageButton, previousPageButton, nextPageButton,
             lastPageButton, sortUsersBy, heroType, gameType, boardType})
        addChild(part);
    // The boxes start on "player", so only the game type filter may show. This has to agree with
    // what arrangeForBoard would do for that board.
    heroType->visible = false;
    sortUsersBy->visible = false;
    // Paging stays off until a reply tells how many pages there are; getXtResponse then sets each
    // button.
    for (auto* b : {firstPageButton.get(), previousPageButton.get(), nextPageButton.get(), lastPageButton.get()})
        b->disable();

    lobbyButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->gotoMultiplayerGateway();
    });
    searchPlayerButton->setOnClick([this] { searchForPlayer(); });
    firstPageButton->setOnClick([this] { askPage(1); });
    // pageNum is read when the button is pressed, not when the handler is made, so the step starts
    // from the page last asked for or last received.
    previousPageButton->setOnClick([this] { askPage(pageNum - 1); });
    nextPageButton->setOnClick([this] { askPage(pageNum + 1); });
    lastPageButton->setOnClick([this] { askPage(numPages); });
    // Attaches a Change handler and records the box with the listener id. The pointer is raw, so
    // the box must still exist when destruct walks the list.
    auto onChange = [this](Zeph_TouchComboBox& box, std::function<void()> then) {
        listeners_.emplace_back(&box, box.addEventListener(platform::EventType::Change, [then](platform::Event&) { then(); }));
    };
    // The filters are rearranged before the request goes out. Page 1 is asked for because the old
    // page number means nothing on another board.
    onChange(*boardType, [this] {
        arrangeForBoard();
        askPage(1);
    });
    onChange(*gameType, [this] { askPage(1); });
    onChange(*heroType, [this] { askPage(1); });
    // A new order repeats the current search, even an empty one, from the first page.
    onChange(*sortUsersBy, [this] { askPage(1, true); });
    listeners_.emplace_back(searchForPlayerName->inputField.get(),
                            searchForPlayerName->inputField->addEventListener(
                                platform::EventType::KeyDown, [this](platform::Event& e) {
                                    // The cast relies on KeyDown events being keyboard events.
                                    // Enter with Shift held does not start a search.
                                    const auto& key = static_cast<platform::KeyboardEvent&>(e);
                                    if (key.keyCode == kEnterKey && !key.shiftKey) searchForPlayer();
                                }));
    listeners_.emplace_back(dg.get(), dg->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK,
                                                           [this](platform::Event&) { rowSelected(); }));
    // The first page is asked for once, when the screen first stands on the stage.
    listeners_.emplace_back(this, addEventListener(platform::EventType::AddedToStage, [this](platform::Event& e) {
                                // An event whose target is a child is passed over, so it cannot
                                // use up the single first request.
                                if (e.target != this || askedOnce_) return;
                                askedOnce_ = true;
                                getLeaderboard();
                            }));
}

std::string VX_LeaderboardScreen::board() const {
    return boardType->value();
}

std::string VX_LeaderboardScreen::titleText() const {
    const std::string b = board();
    if (b == "player") return gameType->selectedLabel() + " Rating Leaderboard";
    if (b == "member") return "Member Directory";
    return "Hero Leaderboard";
}

// Swaps the filter box and its label to suit the chosen board, and hides the search controls on
// the hero board. It sends nothing; the caller asks for the page afterwards.
void VX_LeaderboardScreen::arrangeForBoard() {
    const std::string b = board();
    const bool hero = b == "hero", member = b == "member";
    boardTypeLabel->setText(hero ? "Hero Type:" : member ? "Sort By:" : "Game Type:");
    heroType->visible = hero;
    gameType->visible = !hero && !member;
    sortUsersBy->visible = member;
    for (platform::DisplayObject* s : {static_cast<platform::DisplayObject*>(searchForPlayerLabel.get()),
                                       static_cast<platform::DisplayObject*>(searchForPlayerName.get()),
                                       static_cast<platform::DisplayObject*>(searchPlayerButton.get())})
        s->visible = !hero;
}

// Stores the page before asking, because getLeaderboard reads pageNum. Values below 1 become 1,
// but there is no upper limit here; the reply's own page number replaces this one later.
void VX_LeaderboardScreen::askPage(int page, bool search) {
    pageNum = std::max(1, page);
    getLeaderboard(search);
}

// Without `search` the name goes out empty, so text left in the search field does not affect
// paging or a change of filter. The values of all the filter boxes are sent whatever the board, so
// a hidden box still contributes its last selection.
void VX_LeaderboardScreen::getLeaderboard(bool search) {
    auto* c = multiuser::client();
    if (VX_Main::VXMain) VX_Main::VXMain->showPrompt("VX_ProcessingRequestPrompt");
    leaderboardTitle->setHtmlText("<p align='center'><b>" + titleText() + "</b></p>");
    if (!c) return;
    c->sendExtensionMessage(VX_GameServerClient::EXTENSION, "Leaderboard",
                            Json{{"memberName", search ? searchForPlayerName->text() : std::string()},
                                 {"boardType", board()},
                                 {"gameType", gameType->value()},
                                 {"heroType", heroType->value()},
                                 {"sortBy", sortUsersBy->value()},
                                 {"pageNum", pageNum},
                                 {"itemsPerPage", itemsPerPage}});
}

// An empty field sends nothing. Otherwise the name goes out together with the current pageNum,
// which is not reset here.
void VX_LeaderboardScreen::searchForPlayer() {
    if (searchForPlayerName->text().empty()) return;
    getLeaderboard(true);
}

void VX_LeaderboardScreen::getXtResponse(const Json& reply) {
    // The rows say which board they belong to: a late page of a board left since is shown
    // with its own columns, never under another board's headers.
    const std::string replyBoard = textOf(reply, "boardType");
    // Clamping happens in 64 bits before the cast, so a huge number cannot wrap in int. A missing
    // or zero page becomes 1, and 5000000000 becomes 1073741824.
    pageNum = static_cast<int>(std::clamp<std::int64_t>(intOf<std::int64_t>(reply, "pageNum", 1), 1, 1 << 30));
    numPages = static_cast<int>(std::clamp<std::int64_t>(intOf<std::int64_t>(reply, "numPages", 1), 1, 1 << 30));
    pageCounter->setHtmlText("<p align='center'>" + std::to_string(pageNum) + "/" + std::to_string(numPages) + "</p>");
    // On page 1 of 3 only the forward pair works, on page 3 of 3 only the backward pair, and on
    // page 1 of 1 neither.
    firstPageButton->setIsEnabled(pageNum != 1);
    previousPageButton->setIsEnabled(pageNum != 1);
    nextPageButton->setIsEnabled(pageNum < numPages);
    lastPageButton->setIsEnabled(pageNum < numPages);

    // Columns go as well as rows, since the previous reply may have been for another board.
    dg->removeAll();
    dg->removeAllColumns();
    dg->setEmptyText(kEmptyBoard);
    if (replyBoard == "player") {
        // The second argument names the row field shown in the column and must match a key filled
        // in below. The widths are shares of the grid that add up to 1 for each board, here 0.09 +
        // 0.25 + 3 × 0.22.
        dg->addColumn("Pos", "pos", 0.09);
        dg->addColumn("Player Name", "pName", 0.25);
        dg->addColumn("Wins", "wins", 0.22);
        dg->addColumn("Losses", "losses", 0.22);
        dg->addColumn("Rating", "rating", 0.22);
    } else if (replyBoard == "hero") {
        dg->addColumn("Pos", "pos", 0.09);
        dg->addColumn("Player Name", "pName", 0.26);
        dg->addColumn("Hero Name", "heroName", 0.25);
        dg->addColumn("Kills", "kills", 0.20);
        dg->addColumn("Deaths", "deaths", 0.20);
    } else if (replyBoard == "member") {
        dg->addColumn("Pos", "pos", 0.09);
        dg->addColumn("Player Name", "pName", 0.25);
        dg->addColumn("Games", "totalGamesPlayed", 0.11);
        dg->addColumn("Total Play Time", "totalPlayTime", 0.27);
        dg->addColumn("Last Online", "lastOnline", 0.28);
    } else {
        // An unknown or missing board type ends here: the page counter is already updated and the
        // grid is left without columns or rows.
        return;
    }
    // A missing or malformed row list counts as an empty page, and entries that are not objects
    // are skipped.
    auto rows = reply.find("leaderboard");
    if (rows != reply.end() && rows->is_array()) {
        for (const Json& r : *rows) {
            if (!r.is_object()) continue;
            auto item = ListItem::make("", intOf<std::int64_t>(r, "vxId"));
            item->fields["pos"] = count(r, "pos");
            // Has no column of its own. It is kept as a number so that rowSelected can send it
            // back.
            item->fields["vxId"] = intOf<std::int64_t>(r, "vxId");
            item->fields["pName"] = textOf(r, "pName");
            if (replyBoard == "player") {
                item->fields["wins"] = count(r, "wins");
                item->fields["losses"] = count(r, "losses");
                // Rounds to the nearest whole number with halves going up: 1512.4 shows as 1512
                // and 1512.5 as 1513.
                item->fields["rating"] = std::to_string(static_cast<long long>(std::floor(numberOf(r, "rating") + 0.5)));
            } else if (replyBoard == "hero") {
                // The reply carries only a class id; the name comes from the local static data. An
                // unknown class leaves the cell empty but keeps the row.
                const auto* hero = VX_StaticData::getHeroObjectFromClassId(static_cast<int>(intOf<std::int64_t>(r, "classId")));
                item->fields["heroName"] = hero ? hero->label : std::string();
                item->fields["kills"] = count(r, "kills");
                item->fields["deaths"] = count(r, "deaths");
                // Set on hero rows only. rowSelected tells the two kinds of row apart by whether
                // this field exists.
                item->fields["heroId"] = intOf<std::int64_t>(r, "heroId");
            } else {
                item->fields["totalGamesPlayed"] = count(r, "totalGamesPlayed");
                item->fields["totalPlayTime"] = Utils::formatTimeDuration(intOf<std::int64_t>(r, "totalPlayTime"));
                item->fields["lastOnline"] = Utils::getFormattedDateFromEpochSeconds(intOf<std::int64_t>(r, "lastOnline"));
            }
            dg->addRow(item);
        }
    }
    // rowToSelect counts from 1 over the whole board, while the grid counts from 0 within the
    // page. Position 34 on page 3 gives 34 - 15 × 2 - 1 = 3, the fourth row. This holds only while
    // the page size sent in the request equals kItemsPerPage.
    if (reply.contains("rowToSelect"))
        dg->setSelectedIndex(static_cast<int>(intOf<std::int64_t>(reply, "rowToSelect") - kItemsPerPage * (pageNum - 1) - 1));
    else
        dg->setSelectedIndex(dg->length() > 0 ? 0 : -1);
    if (dg->selectedIndex() >= 0) dg->scrollToIndex(dg->selectedIndex());
    dg->draw();
}

// Works from the grid's selection rather than from the event, and does nothing without a selected
// row or a client.
void VX_LeaderboardScreen::rowSelected() {
    const auto row = dg->selectedItem();
    auto* c = multiuser::client();
    if (!row || !c) return;
    // Takes the keyboard focus off the search field, so further typing does not go there.
    if (stage()) stage()->setFocus(nullptr);
    if (VX_Main::VXMain) VX_Main::VXMain->showPrompt("VX_ProcessingRequestPrompt");
    Json params{{"vxId", static_cast<std::int64_t>(row->field("vxId").number())}, {"loadTo", "prompt"}};
    // The row decides the kind of request, not the board box, which may have been changed since
    // these rows arrived.
    if (row->fields.count("heroId")) {
        params["heroId"] = static_cast<std::int64_t>(row->field("heroId").number());
        params["op"] = "Hero";
    } else {
        params["op"] = "Player";
    }
    c->sendExtensionMessage(VX_GameServerClient::EXTENSION, "Game Stats", params);
}

void VX_LeaderboardScreen::destruct() {
    // Listeners come off first, while the raw pointers in the list still point at living controls.
    // The screen itself is one of the targets.
    for (auto& [target, id] : listeners_) target->removeEventListener(id);
    listeners_.clear();
    for (auto* b : {&lobbyButton, &searchPlayerButton, &firstPageButton, &previousPageButton, &nextPageButton,
                    &lastPageButton})
        RM::destruct(*b);
    for (auto* box : {&boardType, &gameType, &heroType, &sortUsersBy}) RM::destruct(*box);
    RM::destruct(searchForPlayerName);
    RM::destruct(dg);
    VX_Screen::destruct();
}
