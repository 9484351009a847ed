#pragma once

// The whole program headless against a fake server (FakeServerKit.hpp), driven from the title.
#include "shell/ProgramTestKit.hpp"
#include "shell/multiuser/FakeServerKit.hpp"

#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_LaunchScreen.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"

#include <chrono>
#include <cstdint>
#include <thread>

namespace fakeserver {

class FakeServerRoadTest : public vxtest::ProgramTest {
protected:
    VX_MultiuserMain& mu() { return *main().multiuser; }
    // From the title to the access screen, with the client pointed at the fake server, and a
    // tap on "Log In as Guest".
    void comeInAsGuest(std::uint16_t port) {
        startProgram();
        ASSERT_TRUE(waitForTitle());
        mu().client().ips = {"127.0.0.1"};
        mu().client().portNumber = port;
        tap(*main().launchScreen->multiplayerButton);
        ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerAccessScreen; }));
        frames(60);
        tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
    }
};

}  // namespace fakeserver
