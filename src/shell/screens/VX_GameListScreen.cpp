/*
 * Shows the player's games one page at a time. The page buttons send only a request with the
 * number of the first game wanted; receiveGameList then takes the counts from the reply and sets
 * the buttons, the counter and the rows by them. gameSelected decides what a tap does, by the
 * game's version first and its status second. Requests put up the waiting prompt before they are
 * sent. The prompt at the end loads a game by typed numbers, without the list.
 */
#include "shell/screens/VX_GameListScreen.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/net/ServerFields.hpp"
#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/Easing.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_StaticData.hpp"

using Json = nlohmann::json;

namespace {

constexpr double kRowHeight = 96;

using platform::intOf;

// The text is taken as markup, so callers must escape what comes from outside, as gameSelected
// does with a game's version.
void message(const std::string& title, const std::string& html) {
    if (VX_Main::VXMain) VX_Main::VXMain->showPrompt("VX_MessagePrompt", title, html);
}

void waiting() {
    if (VX_Main::VXMain) VX_Main::VXMain->showPrompt("VX_ProcessingRequestPrompt");
}

using platform::toInt;

}  // namespace

VX_GameListScreen::VX_GameListScreen() {
    gamesListHeader = multiuser::label("", 0, 0, 400, 34, 22);
    // The header's box is centred on the stage; its text is centred in the box.
    auto headerFormat = gamesListHeader->defaultTextFormat();
    headerFormat.align = "center";
    gamesListHeader->setDefaultTextFormat(headerFormat);
    pageCounter = multiuser::label("", 0, 0, 200, 30, 18);
    lobbyButton = multiuser::button("Back", 0, 0, 140, 40);
    createGameButton = multiuser::button("New Game", 0, 0, 140, 40);
    // Button labels are markup, so the angle brackets are written as entities.
    firstPageButton = multiuser::button("|&lt;", 0, 0, 40, 40);
    previousPageButton = multiuser::button("&lt;", 0, 0, 40, 40);
    nextPageButton = multiuser::button("&gt;", 0, 0, 40, 40);
    lastPageButton = multiuser::button("&gt;|", 0, 0, 40, 40);
    list = std::make_shared<Zeph_TouchList>();
    list->tabEnabled = false;
    addChild(list);
    for (auto b : {lobbyButton, createGameButton, firstPageButton, previousPageButton, nextPageButton,
                   lastPageButton})
        addChild(b);
    addChild(gamesListHeader);
    addChild(pageCounter);
    lobbyButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->gotoMultiplayerGateway();
    });
    createGameButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->switchScreen("multiplayerGameScreen");
    });
    firstPageButton->setOnClick([this] { firstPage(); });
    previousPageButton->setOnClick([this] { previousPage(); });
    nextPageButton->setOnClick([this] { nextPage(); });
    lastPageButton->setOnClick([this] { lastPage(); });
    // The event itself is not used; gameSelected asks the list for its selected item.
    clickListener_ = list->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event&) { gameSelected(); });
    // No page is known before the first reply, which sets both buttons.
    previousPageButton->disable();
    nextPageButton->disable();
}

// Without a client the command is dropped silently.
void VX_GameListScreen::send(const char* command, const Json& params) {
    if (auto* c = multiuser::client()) c->sendExtensionMessage(VX_GameServerClient::EXTENSION, command, params);
}

// The argument is the number of the page's first game, counted from 1.
void VX_GameListScreen::getGameList(int ll) {
    auto* p = multiuser::part();
    if (!p) return;
    waiting();
    send("Game List", Json{{"vxId", p->vxId()}, {"LL", ll}});
}

void VX_GameListScreen::firstPage() {
    lowerLimit = 1;
    getGameList(1);
}

void VX_GameListScreen::previousPage() {
    // The field stays as it is until the reply brings the new limit. From 21 with a span of 20
    // this asks for 1.
    getGameList(lowerLimit - limitSpan);
}

void VX_GameListScreen::nextPage() {
    getGameList(lowerLimit + limitSpan);
}

void VX_GameListScreen::lastPage() {
    if (numGames <= 0 || limitSpan <= 0) return;
    // Rounds up to whole pages, then goes back to the start of the last one. For 45 games and a
    // span of 20: 64 / 20 = 3 pages, 60 - 20 + 1 = 41. For exactly 40 games it gives 21, not an
    // empty page from 41.
    lowerLimit = (numGames + limitSpan - 1) / limitSpan * limitSpan - limitSpan + 1;
    getGameList(lowerLimit);
}

void VX_GameListScreen::receiveGameList(const Json& reply) {
    list->removeAll();
    // Otherwise a new page could open at the old page's scroll position.
    list->scrollToIndex(0);
    numGames = std::max(0, intOf(reply, "numGames", 0));
    lowerLimit = intOf(reply, "LL", 1);
    // The present span is passed as the fallback, and the result is held at 1 or more, because
    // lastPage divides by it.
    limitSpan = std::max(1, intOf(reply, "LS", limitSpan));
    previousPageButton->setIsEnabled(lowerLimit > 1);
    int last = lowerLimit + limitSpan - 1;
    // On the last page the range is cut to the number of games and there is nothing further to ask
    // for. With 45 games from 41 and a span of 20, the end is 60, cut to 45, and the counter reads
    // "41-45 of 45".
    if (last >= numGames) {
        last = numGames;
        nextPageButton->disable();
    } else {
        nextPageButton->enable();
    }
    pageCounter->setHtmlText("<p align='center'>" + std::to_string(lowerLimit) + "-" + std::to_string(last) +
                             " of " + std::to_string(numGames) + "</p>");

    // This list belongs to the main object and is rebuilt from each reply, so it holds the active
    // games of the current page alone.
    std::vector<int>* active = VX_Main::VXMain ? &VX_Main::VXMain->activeGames() : nullptr;
    if (active) active->clear();
    auto* p = multiuser::part();
    const std::int64_t me = p ? p->vxId() : 0;
    auto items = std::make_shared<platform::ItemList>();
    auto games = reply.find("gameList");
    if (games != reply.end() && games->is_array()) {
        for (const Json& value : *games) {
            auto entry = GameListEntry::fromJson(value);
            // An entry that can't be read is left out and the rest of the page still shows.
            if (!entry) continue;
            auto item = platform::ListItem::make("", entry->ID_GAME);
            // The status and version are copied to the item for gameSelected, and this must happen
            // before the entry is moved into its row below.
            item->fields["s"] = entry->s;
            item->fields["v"] = entry->v;
            if (entry->aG == 1 && active) active->push_back(static_cast<int>(entry->ID_GAME));
            auto row = std::make_shared<VX_GameRecord>(std::move(*entry), me, VX_StaticData::colorValues.data(),
                                                       VX_StaticData::colorValues.size());
            // The list's full width stands in while it has no cell width to give.
            row->setSize(list->cellWidth() > 0 ? list->cellWidth() : list->listWidth(), list->rowHeight());
            item->source = row;
            items->addItem(item);
        }
    }
    list->setEmptyText(kNoGames);
    list->setDataProvider(items);
}

// The version is checked before the status, so a game from an incompatible version is neither
// loaded nor opened as an invitation, whatever its status. Searching and declined games only get a
// message; a status not named here is loaded.
void VX_GameListScreen::gameSelected() {
    const platform::ItemPtr item = list->selectedItem();
    if (!item) return;
    const std::string version = item->field("v").text();
    const int status = static_cast<int>(item->field("s").number());
    // The cast makes the id go out as a JSON integer.
    const Json gId = static_cast<std::int64_t>(item->data.number());
    if (!VX_App::isCompatibleVersion(version)) {
        message("Version Mismatch", "Your game version '" + VX_App::appVersion +
                                        "' is not compatible with this recorded game's version '" +
                                        VX_OutsideText::escape(version) + "'.");
    } else if (status == GameListEntry::SEARCHING) {
        message("Still Searching",
                "We're still searching for an opponent to match to your game. We'll notify you when the game is "
                "ready.");
    } else if (status == GameListEntry::INVITED) {
        waiting();
        send("LoadInvite", Json{{"gId", gId}});
    } else if (status == GameListEntry::DECLINED) {
        message("Invitation Declined", "This game has been declined. It won't count towards your game stats.");
    } else {
        waiting();
        send("Load Game", Json{{"gId", gId}});
    }
}

void VX_GameListScreen::resizeScreen() {
    const double W = VX_App::stageWidth, H = VX_App::stageHeight;
    if (W <= 0 || H <= 0) return;
    // An item is 7 mm on the screen, but not under 40 pixels.
    double item = std::max(40.0, static_cast<double>(VX_App::mmToPixels(7)));
    double gap = 4, listWidth = W - 20, textScale = 1;
    // Below a width of 800 the sizes shrink in proportion instead. At 400 the item is 26, the gap
    // 2, the text half size and the list 390 wide.
    if (W < 800) {
        item = 52.0 / 800 * W;
        gap = 4 * W / 800;
        textScale = W / 800;
        listWidth = 780.0 / 800 * W;
    }
    scaleX = scaleY = 1;
    lobbyButton->setSize(3.5 * item, item);
    createGameButton->setSize(3.5 * item, item);
    lobbyButton->x = gap;
    createGameButton->x = W - gap - 3.5 * item;
    lobbyButton->y = createGameButton->y = gap;
    // Scaled before the width and height are read, so that the centring below uses the size as
    // shown.
    gamesListHeader->scaleX = gamesListHeader->scaleY = textScale;
    gamesListHeader->x = std::floor((W - gamesListHeader->width()) / 2);
    gamesListHeader->y = gap + (item - gamesListHeader->height()) / 2;

    const double row2 = 2 * gap + item;
    pageCounter->scaleX = pageCounter->scaleY = textScale;
    pageCounter->x = std::floor((W - pageCounter->width()) / 2);
    pageCounter->y = row2 + (item - pageCounter->height()) / 2;
    for (auto* b : {firstPageButton.get(), previousPageButton.get(), nextPageButton.get(), lastPageButton.get()}) {
        b->setSize(item, item);
        b->y = row2;
    }
    // The paging buttons are placed outwards from the counter, each from the x of its neighbour,
    // so the order of these lines matters.
    previousPageButton->x = pageCounter->x - gap - item;
    firstPageButton->x = previousPageButton->x - gap - item;
    nextPageButton->x = pageCounter->x + pageCounter->width() + gap;
    lastPageButton->x = nextPageButton->x + item + gap;

    // The row keeps its height of 96 while an item is between 40 and 96, and outside that range
    // grows or shrinks with it: an item of 26 gives 26 / 40 * 96 = 62.4.
    const double rowHeight = item > 96 || item < 40 ? item / 40 * kRowHeight : kRowHeight;
    list->setRowHeight(static_cast<std::uint32_t>(rowHeight));
    // The list takes the height left by two button rows and four gaps, but at least one row. With
    // H at 480, an item of 40 and a gap of 4 it is 384 high and starts at 92, which leaves one gap
    // below it.
    list->setSize(listWidth, std::max(rowHeight, H - (4 * gap + 2 * item)));
    list->x = std::floor((W - listWidth) / 2);
    list->y = 3 * gap + 2 * item;
    for (auto* b : {lobbyButton.get(), createGameButton.get(), firstPageButton.get(), previousPageButton.get(),
                    nextPageButton.get(), lastPageButton.get()})
        b->draw();
    // Rows already in the list have a size of their own, so they are resized and redrawn one by
    // one.
    if (list->dataProvider())
        for (const auto& row : list->dataProvider()->items())
            if (auto drawn = std::dynamic_pointer_cast<RDrawClip>(row->source)) {
                drawn->setSize(list->cellWidth() > 0 ? list->cellWidth() : listWidth, rowHeight);
                drawn->draw();
            }
}

void VX_GameListScreen::transitionIn(bool animate) {
    killTransitionAnimations();
    auto* c = multiuser::client();
    // Set as plain text, so the name needs no escaping.
    gamesListHeader->setText((c ? c->myName() : std::string()) + "'s Games");
    setTakesInput(true);
    resizeScreen();
    slideIn(animate, [this] { refreshList(); });
}

// A whole stage height, so the screen is fully out of sight at the far end of the slide.
double VX_GameListScreen::slideDistance() const { return VX_App::stageHeight; }

void VX_GameListScreen::transitionOutComplete() {
    // The rows go only after the exit, so the list doesn't empty in view, and the next entry
    // doesn't start with old games.
    list->removeAll();
    VX_Screen::transitionOutComplete();
}

void VX_GameListScreen::destruct() {
    if (clickListener_) list->removeEventListener(clickListener_);
    // Zero makes a repeated call skip the list, which is destroyed below.
    clickListener_ = 0;
    for (auto* b : {&lobbyButton, &createGameButton, &firstPageButton, &previousPageButton, &nextPageButton,
                    &lastPageButton})
        RM::destruct(*b);
    RM::destruct(list);
    VX_Screen::destruct();
}

// ---- load by id ----

void registerGameListPrompts() {
    // The name must match the one that showPrompt is asked for.
    registerPrompt<VX_LoadGamePrompt>("VX_LoadGamePrompt");
}

VX_LoadGamePrompt::VX_LoadGamePrompt(const std::string& title, const std::string& message,
                                     const VX_PromptParams& params)
    : VX_Prompt("VX_LoadGamePrompt", title, message, params, 500, 300) {
    // Both fields share a height, a line and the limit to digits; they differ only in x and width.
    auto input = [this](double x, double w) {
        auto f = std::make_shared<VX_TextInputField>();
        f->setSize(w, 40);
        f->x = x;
        f->y = 140;
        f->setRestrict("0-9");
        addChild(f);
        return f;
    };
    gameIdToLoad = input(60, 250);
    gameIndex = input(330, 110);
    okButton = makeButton("OK", 120, 220, 115, 60);
    cancelButton = makeButton("Cancel", 265, 220, 115, 60);
    finishLayout();
}

void VX_LoadGamePrompt::setPromptParameters(const VX_PromptParams&) {
    gameIdToLoad->setText("");
    gameIdToLoad->setFocus();
    okButton->setOnClick([this] { loadGame(); });
    cancelButton->setOnClick([] {
        if (VX_Main::VXMain) VX_Main::VXMain->hidePrompt();
    });
    // Enter does the same as the OK button.
    onEnterPress = [this] { loadGame(); };
}

void VX_LoadGamePrompt::loadGame() {
    const std::string id = gameIdToLoad->text();
    // Without a game number nothing is sent and the prompt stays open.
    if (id.empty()) return;
    // Typed by the player: blanks before the number are passed over, as they always were.
    const auto typedNumber = [](std::string text) {
        // If the text is all blanks, the search finds no position and the whole text is erased,
        // which leaves toInt to give its fallback of 0.
        text.erase(0, text.find_first_not_of(" \t\n\v\f\r"));
        return toInt(text, 0);
    };
    const int gId = typedNumber(id);
    // The index may be left empty and then goes out as 0. Both numbers are read before the waiting
    // prompt takes this one's place, and after that only local values are used.
    const int index = typedNumber(gameIndex->text());
    waiting();  // replaces this prompt
    if (auto* c = multiuser::client())
        c->sendExtensionMessage(VX_GameServerClient::EXTENSION, "Load Game", Json{{"gId", gId}, {"gIndex", index}});
}

void VX_LoadGamePrompt::destruct() {
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    RM::destruct(gameIdToLoad);
    RM::destruct(gameIndex);
    VX_Prompt::destruct();
}
