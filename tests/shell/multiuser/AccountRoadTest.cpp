// The account roads as a player takes them, against a vexmoor-server of this build:
// registration through the form, friends, avatar and password changes, and profiles of
// members after games recorded through the server's own requests.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "shell/account/VX_Registration.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "shell/prompts/VX_AccountPrompts.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/prompts/statCards/VX_HeroStats.hpp"
#include "shell/prompts/statCards/VX_PlayerStats.hpp"
#include "shell/prompts/statCards/VX_SpellsCast.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"
#include "shell/screens/chatLobbyAssets/VX_PlayerInfo.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_RegistrationForm.hpp"
#include "shell/screens/myAccountScreenAssets/VX_FriendRecord.hpp"
#include "shell/screens/myAccountScreenAssets/VX_MyAccountOptions.hpp"
#include "view/VX_ProfilePane.hpp"

#include <fstream>
#include <regex>

using namespace muroad;

namespace {

class AccountRoadTest : public RoadTest {
protected:
    void fill(VX_RegistrationForm& form, const std::string& name, const std::string& password,
              const std::string& confirm, const std::string& email) {
        form.username->setText(name);
        form.password->setText(password);
        form.passwordConfirm->setText(confirm);
        form.email->setText(email);
    }
    VX_RegistrationForm& registrationForm() { return *mu().multiplayerAccessScreen->registrationForm; }
    // The hub's account button, to the account screen with its friends list asked for.
    VX_MyAccountScreen& toAccountScreen() {
        tap(*mu().multiplayerMenuScreen->myAccountButton);
        EXPECT_TRUE(onScreen(mu().myAccountScreen()));
        live([&] { return mu().client().pendingRequests("Get Friends") == 0; });
        frames(2);
        return *mu().myAccountScreen();
    }
    std::vector<std::pair<std::string, std::string>> friendRows(VX_MyAccountScreen& screen) {
        std::vector<std::pair<std::string, std::string>> rows;
        if (!screen.friendsList->dataProvider()) return rows;
        for (const auto& item : screen.friendsList->dataProvider()->items())
            if (auto r = std::dynamic_pointer_cast<VX_FriendRecord>(item->source))
                rows.emplace_back(r->nameText(), r->statusText());
        return rows;
    }
    std::string storeText() {
        main().mySharedObject.flush();
        std::string all;
        for (const auto& f : std::filesystem::recursive_directory_iterator(storeDir))
            if (f.is_regular_file()) {
                std::ifstream in(f.path());
                all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
        return all;
    }
};

}  // namespace

TEST_F(AccountRoadTest, AGuestRegistersThroughTheFormAndLandsInTheHubAsTheNewMember) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    tap(*mu().multiplayerAccessScreen->loginForm->registerNewAccountButton);
    frames(2);
    auto& form = registrationForm();
    ASSERT_TRUE(form.visible);
    EXPECT_FALSE(mu().multiplayerAccessScreen->loginForm->visible);

    // All empty: the four checks that fail an empty form, in one prompt; nothing is sent.
    tap(*form.submitButton);
    ASSERT_EQ(promptTitle(), VX_Registration::kInvalidTitle);
    EXPECT_EQ(main().activePrompt->messageText(),
              "Username must contain at least 3 characters.\nPassword must contain at least 4 characters.\n"
              "Your email address is not formatted correctly.\nYou must read and agree to the EULA.\n");
    EXPECT_EQ(mu().client().pendingRequests("Login"), 0);
    ASSERT_TRUE(tapPromptButton("OK"));
    shot("registration_invalid");

    // A name the server would refuse is refused here, and the fields keep what was typed.
    fill(form, "Wan<b>derer", "Secret Pass", "Secret Pass", "wanderer@example.org");
    tap(*form.acceptAgreement);
    ASSERT_TRUE(form.acceptAgreement->selected());
    tap(*form.submitButton);
    ASSERT_EQ(promptTitle(), VX_Registration::kInvalidTitle);
    EXPECT_EQ(main().activePrompt->messageText(),
              "Username cannot contain any of these characters: | = , ; : ~ $ < > & \" ' \\\n");
    ASSERT_TRUE(tapPromptButton("OK"));
    EXPECT_EQ(form.email->text(), "wanderer@example.org");

    // Valid: the guest login, the room "Registration", the request and the new member's login.
    form.username->setText("Wanderer");
    tap(*form.submitButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().connectScreen; }));
    EXPECT_TRUE(mu().isRegistering());
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    EXPECT_FALSE(mu().isRegistering());
    EXPECT_EQ(mu().registrationRecord(), Json::object());  // the digest is not kept
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    EXPECT_EQ(mu().client().myName(), "Wanderer");
    EXPECT_GT(mu().vxId(), 0);
    EXPECT_EQ(mu().emailAddress, "wanderer@example.org");
    shot("registered_hub");
    // Nothing of the password, its digest or the one-use token reaches the device's store.
    const std::string stored = storeText();
    EXPECT_EQ(stored.find("Secret"), std::string::npos);
    EXPECT_EQ(stored.find(platform::SHA1::getHashedPassword("Wanderer", "Secret Pass")), std::string::npos);

    // The server keeps the account under the typed password.
    tap(*mu().multiplayerMenuScreen->backButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == main().launchScreen; }));
    Bare check;
    const Json login = check.logIn(server.port, "wanderer", "Secret Pass");
    EXPECT_EQ(login.value("error", "?"), "");
    EXPECT_EQ(login.value("name", ""), "Wanderer");
    EXPECT_EQ(login.value("emailAddress", ""), "wanderer@example.org");
}

TEST_F(AccountRoadTest, TheServersRefusalComesBackOverTheFormAsTyped) {
    ASSERT_TRUE(server.createAccount("Wanderer", "first one"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    tap(*mu().multiplayerAccessScreen->loginForm->registerNewAccountButton);
    frames(2);
    auto& form = registrationForm();
    fill(form, "WANDERER", "other pass", "other pass", "someone@example.org");
    tap(*form.acceptAgreement);
    tap(*form.submitButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Error"; }));
    EXPECT_EQ(main().activePrompt->messageText(), "The user name WANDERER is already taken.");
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerAccessScreen; }));
    frames(60);
    EXPECT_TRUE(form.visible);
    EXPECT_EQ(form.username->text(), "WANDERER");
    EXPECT_EQ(form.email->text(), "someone@example.org");
    EXPECT_FALSE(mu().isRegistering());
    EXPECT_TRUE(mu().client().isConnected());
    ASSERT_TRUE(tapPromptButton("OK"));
    shot("registration_refused");

    // Mended, the same form registers.
    form.username->setText("Wanderer Two");
    tap(*form.submitButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    ASSERT_TRUE(tapPromptButton("OK"));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    EXPECT_EQ(mu().client().myName(), "Wanderer Two");
}

TEST_F(AccountRoadTest, TheRegisterLinkOfTheGuestWelcomeKeepsTheConnectionAndOpensTheForm) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    tap(*mu().multiplayerAccessScreen->loginForm->loginAsGuestButton);
    ASSERT_TRUE(live([&] { return promptTitle().rfind("Welcome, Guest", 0) == 0; }));
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    main().linkHandler("register");
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    EXPECT_EQ(promptTitle(), "");
    EXPECT_TRUE(mu().client().isConnected());
    EXPECT_TRUE(registrationForm().visible);
    EXPECT_FALSE(mu().multiplayerAccessScreen->loginForm->visible);
    fill(registrationForm(), "Linked", "pass word", "pass word", "linked@example.org");
    tap(*registrationForm().acceptAgreement);
    tap(*registrationForm().submitButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    EXPECT_EQ(mu().client().myName(), "Linked");
    // Cancel on the form goes back to the login form.
    tapPromptButton("OK");
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
}
