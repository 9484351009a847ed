#include "shell/screens/VX_MultiplayerMenuScreen.hpp"

#include "foundation/RM.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "vx/main/multiuser/VX_GameServerClient.hpp"

VX_MultiplayerMenuScreen::VX_MultiplayerMenuScreen() {
    screenHeader = multiuser::label("<p align='center'><b>Multiplayer</b></p>", 200, 10, 400, 40, 26);
    backButton = multiuser::button("Log Out", 4, 4, 140, 40);
    chatLobbyButton = multiuser::button("Chat Lobby", 120, 90, 260, 70);
    newGameButton = multiuser::button("New Game", 420, 90, 260, 70);
    gameListButton = multiuser::button("My Games", 120, 180, 260, 70);
    myAccountButton = multiuser::button("Friends & Account", 420, 180, 260, 70);
    leaderboardButton = multiuser::button("Leaderboards", 120, 270, 260, 70);
    mapEditorButton = multiuser::button("Map Editor", 420, 270, 260, 70);
    forumsButton = multiuser::button("Forums", 120, 360, 260, 60);
    guideButton = multiuser::button("How to Play", 420, 360, 260, 60);
    addChild(screenHeader);
    for (auto b : {backButton, chatLobbyButton, newGameButton, gameListButton, myAccountButton,
                   leaderboardButton, mapEditorButton, forumsButton, guideButton})
        addChild(b);
    backButton->setOnClick([] {
        if (auto* c = multiuser::client()) c->logUserOut();
    });
    chatLobbyButton->setOnClick([] {
        auto* p = multiuser::part();
        if (!p) return;
        p->setGatewayRoom("Main Lobby");
        p->client().joinRoom("Main Lobby", "");
    });
    // Screens of later builds: a switch to a screen that is not there changes nothing.
    auto goTo = [](const char* field) {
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

void VX_MultiplayerMenuScreen::updateNotifyCounts() {
    auto* p = multiuser::part();
    if (!p) return;
    auto badge = [](VX_TouchButton& b, int n) {
        b.setNotifyCount(static_cast<unsigned>(std::max(0, n)));
        b.draw();
    };
    badge(*gameListButton, p->numActiveGames);
    badge(*myAccountButton, p->numFriendInvites);
    badge(*chatLobbyButton, p->numChatUsers);
}

void VX_MultiplayerMenuScreen::destruct() {
    for (auto* b : {&backButton, &chatLobbyButton, &newGameButton, &gameListButton, &myAccountButton,
                    &leaderboardButton, &mapEditorButton, &forumsButton, &guideButton})
        RM::destruct(*b);
    VX_Screen::destruct();
}
