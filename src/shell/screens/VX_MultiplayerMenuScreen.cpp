/*
 * Builds the hub's buttons, wires each to a screen, a room, a web page or the menu, and fits them
 * to the stage. The header and the logout button are placed in the top band, while the other
 * buttons sit on one panel that is scaled as a whole. Each entrance asks the server for fresh
 * notice counts and draws the badges from those the multiuser part holds at that moment;
 * updateNotifyCounts draws them again when called later.
 */
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_Main.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/screens/VX_MenuBand.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatLobbyLayout.hpp"

VX_MultiplayerMenuScreen::VX_MultiplayerMenuScreen() {
    screenHeader = multiuser::label("<p align='center'><b>Multiplayer</b></p>", 200, 10, kHeaderWidth, 40, 26);
    backButton = multiuser::button("Log Out", 4, 4, 140, 40);
    multiplayerOptions = std::make_shared<platform::Sprite>();
    multiplayerOptions->name = "multiplayerOptions";
    // The coordinates from here on are the panel's own, within 800 x 400, and don't change with
    // the stage. A button added to the panel has to fit in that area.
    chatLobbyButton = multiuser::button("Chat Lobby", 120, 10, 260, 70);
    newGameButton = multiuser::button("New Game", 420, 10, 260, 70);
    gameListButton = multiuser::button("My Games", 120, 100, 260, 70);
    myAccountButton = multiuser::button("Friends & Account", 420, 100, 260, 70);
    leaderboardButton = multiuser::button("Leaderboards", 120, 190, 260, 70);
    mapEditorButton = multiuser::button("Map Editor", 420, 190, 260, 70);
    forumsButton = multiuser::button("Forums", 120, 280, 260, 60);
    guideButton = multiuser::button("How to Play", 420, 280, 260, 60);
    menuButton = multiuser::button("Menu", 320, 350, 160, 46);
    addChild(screenHeader);
    addChild(backButton);
    addChild(multiplayerOptions);
    for (auto b : {chatLobbyButton, newGameButton, gameListButton, myAccountButton, leaderboardButton,
                   mapEditorButton, forumsButton, guideButton, menuButton})
        multiplayerOptions->addChild(b);
    menuButton->setOnClick([] {
        if (auto* m = VX_Main::VXMain; m && m->gameMenu) m->gameMenu->setVisible(!m->gameMenu->isOpen());
    });
    backButton->setOnClick([] {
        // Only the logout is asked for here; this handler changes no screen itself.
        if (auto* c = multiuser::client()) c->logUserOut();
    });
    chatLobbyButton->setOnClick([] {
        auto* p = multiuser::part();
        if (!p) return;
        // The gateway room is set before the join is sent, so it is already in place when the
        // server's answer arrives.
        p->setGatewayRoom("Main Lobby");
        p->client().joinRoom("Main Lobby", "");
    });
    // Screens of later builds: a switch to a screen that is not there changes nothing.
    auto goTo = [](const char* field) {
        // The handler keeps the bare pointer, which is fine for string literals since they last as
        // long as the program. A name built at run time would have to be copied.
        return [field] {
            if (auto* p = multiuser::part()) p->switchScreen(field);
        };
    };
    newGameButton->setOnClick(goTo("multiplayerGameScreen"));
    gameListButton->setOnClick(goTo("gameListScreen"));
    myAccountButton->setOnClick(goTo("myAccountScreen"));
    leaderboardButton->setOnClick(goTo("leaderboardScreen"));
    mapEditorButton->setOnClick(goTo("mapEditorScreen"));
    forumsButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->openWebPage("forums");
    });
    guideButton->setOnClick([] {
        if (auto* p = multiuser::part()) p->openWebPage("guide");
    });
}

void VX_MultiplayerMenuScreen::transitionIn(bool animate) {
    if (auto* p = multiuser::part())
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Notify Update",
                                         nlohmann::json{{"vxId", p->vxId()}});
    VX_Screen::transitionIn(animate);
    updateNotifyCounts();
}

// The hub lays itself out on the whole stage: it slides by the usable height, not by the
// reference screen's.
double VX_MultiplayerMenuScreen::slideDistance() const { return VX_App::screen1Height; }

void VX_MultiplayerMenuScreen::resizeScreen() {
    const int W = static_cast<int>(VX_App::stageWidth), H = static_cast<int>(VX_App::screen1Height);
    if (W <= 0 || H <= 0) return;
    x = y = 0;
    scaleX = scaleY = 1;
    const auto band = VX_MenuLayout::compute(W, H, VX_App::screenDPI);
    placeMenuBand(band, W, *backButton, *screenHeader, kHeaderWidth);
    // The smaller ratio wins, so the whole panel fits: a width of 1600 and a content height of 600
    // give min(2, 1.5) = 1.5. The panel is then 1200 wide and starts at x = 200. The lower bound
    // keeps the scale positive when no content height is left.
    const double scale = std::max(0.01, std::min(W / kPanelWidth, band.contentHeight / kPanelHeight));
    multiplayerOptions->scaleX = multiplayerOptions->scaleY = scale;
    multiplayerOptions->x = std::floor((W - kPanelWidth * scale) / 2);
    multiplayerOptions->y = band.contentY + std::floor((band.contentHeight - kPanelHeight * scale) / 2);
}

void VX_MultiplayerMenuScreen::updateNotifyCounts() {
    auto* p = multiuser::part();
    if (!p) return;
    auto badge = [](VX_TouchButton& b, int n) {
        // A negative count is raised to 0 before the cast, since -1 as an unsigned number would
        // show as a huge count.
        b.setNotifyCount(static_cast<unsigned>(std::max(0, n)));
        b.draw();
    };
    badge(*gameListButton, p->numActiveGames);
    badge(*myAccountButton, p->numFriendInvites);
    badge(*chatLobbyButton, p->numChatUsers);
}

void VX_MultiplayerMenuScreen::destruct() {
    // The loop goes over the addresses of the members, so RM::destruct works on the members
    // themselves and not on copies of the shared pointers.
    for (auto* b : {&backButton, &chatLobbyButton, &newGameButton, &gameListButton, &myAccountButton,
                    &leaderboardButton, &mapEditorButton, &forumsButton, &guideButton, &menuButton})
        RM::destruct(*b);
    RM::destruct(multiplayerOptions);
    VX_Screen::destruct();
}
