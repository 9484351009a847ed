// Where the online screens meet the menu, the prompts and the keyboard, played against a
// vexmoor-server of this build: the menu over the hub and the chat lobby, Tab through the
// forms, keys that go to one place, forms that outlast the server's login clock, and the
// hub's slides.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include "platform/input/KeyCodes.hpp"
#include "platform/text/TextField.hpp"
#include "shell/menu/VX_MainMenu.hpp"
#include "shell/menu/VX_Menu.hpp"
#include "shell/prompts/VX_AccountPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MyAccountScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_RegistrationForm.hpp"
#include "shell/screens/myAccountScreenAssets/VX_MyAccountOptions.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sqlite3.h>

using namespace muroad;

namespace {

class ScreensRoadTest : public RoadTest {
protected:
    platform::Stage& stage() { return program->stage(); }
    platform::DisplayObject* focus() { return stage().focus(); }
    void key(int code, bool shift = false) {
        stage().keyDown(code, 0, false, shift);
        stage().keyUp(code, 0, false, shift);
        frames(1);
    }
    void type(const std::string& text) {
        stage().textInput(text);
        frames(1);
    }
    VX_Menu& menu() { return *main().gameMenu; }
    VX_LoginForm& loginForm() { return *mu().multiplayerAccessScreen->loginForm; }
    VX_RegistrationForm& registrationForm() { return *mu().multiplayerAccessScreen->registrationForm; }
    // The server's login clock, short: a connection not logged in is closed after `ms`.
    void shortLoginClock(int ms) {
        std::ofstream(server.config()) << R"({"passwordHashStrength":"min","address":"127.0.0.1","loginTimeoutMs":)"
                                       << ms << "}";
    }
    std::string storedEmail(const std::string& name) {
        sqlite3* db = nullptr;
        std::string email = "(none)";
        if (sqlite3_open_v2(server.database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT email FROM accounts WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(st) == SQLITE_ROW) email = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return email;
    }
};

}  // namespace

TEST_F(ScreensRoadTest, TheMenuButtonsOfTheHubAndTheChatLobbyOpenAMenuThatClosesAgain) {
    ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    auto& hub = *mu().multiplayerMenuScreen;
    tap(*hub.menuButton);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_EQ(menu().parent(), main().menuLayer.get());
    EXPECT_TRUE(menu().mainMenu->visible);
    tap(*menu().mainMenu->exitMenuButton);
    EXPECT_FALSE(menu().isOpen());
    EXPECT_EQ(main().menuDisabler->parent(), nullptr);
    // The hub answers again.
    tap(*hub.chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    tap(*mu().chatRoomScreen->menuButton);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_TRUE(menu().mainMenu->visible);
    tap(*mu().chatRoomScreen->menuButton);  // under the blocker: nothing
    EXPECT_TRUE(menu().isOpen());
    key(platform::KeyCode::Home);
    EXPECT_FALSE(menu().isOpen());
    tap(*mu().chatRoomScreen->menuButton);
    EXPECT_TRUE(menu().isOpen());
    tap(*menu().mainMenu->exitMenuButton);
    EXPECT_FALSE(menu().isOpen());
}

TEST_F(ScreensRoadTest, TabWalksTheFormsAndEveryKeyGoesToOnePlace) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    auto& login = loginForm();
    ASSERT_EQ(focus(), login.username->inputField.get());
    type("Wander");
    key(platform::KeyCode::Tab);
    EXPECT_EQ(focus(), login.password->inputField.get());
    type("pw");
    key(platform::KeyCode::Tab, true);
    EXPECT_EQ(focus(), login.username->inputField.get());
    key(platform::KeyCode::Tab);
    key(platform::KeyCode::Tab);  // round again
    EXPECT_EQ(focus(), login.username->inputField.get());
    EXPECT_EQ(login.username->text(), "Wander");
    EXPECT_EQ(login.password->text(), "pw");

    // Home opens the menu and leaves the caret; what is typed meanwhile reaches no field.
    const int caret = login.username->inputField->caretIndex();
    key(platform::KeyCode::Home);
    ASSERT_TRUE(menu().isOpen());
    EXPECT_EQ(login.username->inputField->caretIndex(), caret);
    type("xyz");
    key(platform::KeyCode::Backspace);
    EXPECT_EQ(login.username->text(), "Wander");
    key(platform::KeyCode::Home);
    ASSERT_FALSE(menu().isOpen());
    EXPECT_EQ(focus(), login.username->inputField.get());  // given back
    type("er");
    EXPECT_EQ(login.username->text(), "Wanderer");

    // The registration form: four fields in their order, the boxes left out.
    tap(*login.registerNewAccountButton);
    frames(3);
    auto& form = registrationForm();
    ASSERT_TRUE(form.visible);
    ASSERT_EQ(focus(), form.username->inputField.get());
    const std::pair<VX_TextInputField*, const char*> fields[] = {
        {form.username.get(), "Audrey"}, {form.password.get(), "pass word"},
        {form.passwordConfirm.get(), "pass word"}, {form.email.get(), "audrey"}};
    for (const auto& [field, text] : fields) {
        EXPECT_EQ(focus(), field->inputField.get()) << text;
        type(text);
        key(platform::KeyCode::Tab);
    }
    EXPECT_EQ(focus(), form.username->inputField.get());
    for (const auto& [field, text] : fields) EXPECT_EQ(field->text(), text);

    // Enter on the e-mail field: the form's message; the keys go to it, not to the field,
    // and closing it gives the field its focus back.
    key(platform::KeyCode::Tab, true);
    ASSERT_EQ(focus(), form.email->inputField.get());
    key(platform::KeyCode::Enter);
    ASSERT_EQ(promptTitle(), "Invalid Registration");
    type("zz");
    EXPECT_EQ(form.email->text(), "audrey");
    key(platform::KeyCode::Enter);
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_EQ(focus(), form.email->inputField.get());
    type("@example.org");
    EXPECT_EQ(form.email->text(), "audrey@example.org");
}

TEST_F(ScreensRoadTest, FormsOutlastTheServersLoginClockAndAFilledFieldTakesTypingAtItsEnd) {
    shortLoginClock(1500);
    ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    auto& login = loginForm();
    type("Wanderer");
    key(platform::KeyCode::Tab);
    type("Secret Pass");
    // The person takes longer than the server waits for a login.
    ASSERT_TRUE(live([&] { return !mu().client().isConnected(); }, 20000));
    frames(5);
    EXPECT_EQ(main().activeScreen, mu().multiplayerAccessScreen);
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_EQ(login.username->text(), "Wanderer");
    EXPECT_EQ(login.password->text(), "Secret Pass");
    tap(*login.loginButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().multiplayerMenuScreen; }));
    EXPECT_EQ(mu().client().myName(), "Wanderer");
    if (promptTitle() == "Registration Successful") tapPromptButton("OK");
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));

    // Out again, to the registration form, and a long wait over it.
    tap(*mu().multiplayerMenuScreen->backButton);
    ASSERT_TRUE(onScreen(main().launchScreen));
    frames(60);
    tap(*main().launchScreen->multiplayerButton);
    ASSERT_TRUE(onScreen(mu().multiplayerAccessScreen));
    tap(*loginForm().registerNewAccountButton);
    frames(3);
    auto& form = registrationForm();
    for (const char* text : {"Audrey", "pass word", "pass word", "audrey@example.org"}) {
        type(text);
        key(platform::KeyCode::Tab);
    }
    tap(*form.acceptAgreement);
    ASSERT_TRUE(live([&] { return !mu().client().isConnected(); }, 20000));
    frames(5);
    EXPECT_EQ(main().activeScreen, mu().multiplayerAccessScreen);
    EXPECT_EQ(main().activePrompt, nullptr);
    EXPECT_EQ(form.email->text(), "audrey@example.org");
    tap(*form.submitButton);
    ASSERT_TRUE(live([&] { return promptTitle() == "Registration Successful"; }));
    tapPromptButton("OK");
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));

    // The e-mail prompt opens filled in; what is typed goes after the address.
    tap(*mu().multiplayerMenuScreen->myAccountButton);
    ASSERT_TRUE(onScreen(mu().myAccountScreen()));
    tap(*mu().myAccountScreen()->options->changeEmailButton);
    auto* email = waitPrompt<VX_ChangeEmailPrompt>();
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(focus(), email->emailAddress->inputField.get());
    type(".uk");
    EXPECT_EQ(email->emailAddress->text(), "audrey@example.org.uk");
    key(platform::KeyCode::Enter);
    ASSERT_TRUE(live([&] { return promptTitle() == "Account Change Success"; }));
    EXPECT_EQ(storedEmail("Audrey"), "audrey@example.org.uk");
    tapPromptButton("OK");

    // The password prompt's three fields, by Tab.
    tap(*mu().myAccountScreen()->options->changePasswordButton);
    auto* password = waitPrompt<VX_ChangePasswordPrompt>();
    ASSERT_NE(password, nullptr);
    stage().setFocus(password->oldPassword->inputField.get());
    for (auto* field : {password->oldPassword.get(), password->newPassword.get(), password->newPasswordConfirm.get()}) {
        EXPECT_EQ(focus(), field->inputField.get());
        type("abc");
        key(platform::KeyCode::Tab);
    }
    EXPECT_EQ(focus(), password->oldPassword->inputField.get());
    for (auto* field : {password->oldPassword.get(), password->newPassword.get(), password->newPasswordConfirm.get()})
        EXPECT_EQ(field->text(), "abc");
}

// The hub as a player watches it come and go: from the title it rises from below the stage
// into place, frame by frame, and at Log Out it leaves upwards, off the stage, for the title.
TEST_F(ScreensRoadTest, TheHubSlidesUpIntoPlaceAndOutOverTheTopBackToTheTitle) {
    ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(toAccessScreen(storeDir));
    auto hub = mu().multiplayerMenuScreen;
    const double height = VX_App::screen1Height;
    ASSERT_GT(height, 0);
    // Where the hub stands on the stage after each frame that shows it.
    auto shownAt = [&] { return hub->localToGlobal({0, 0}).y; };
    auto nonIncreasing = [](const std::vector<double>& ys) {
        return std::adjacent_find(ys.begin(), ys.end(), [](double a, double b) { return b > a; }) == ys.end();
    };

    loginForm().username->setText("Wanderer");
    loginForm().password->setText("Secret Pass");
    tap(*loginForm().loginButton);
    std::vector<double> in;
    ASSERT_TRUE(live([&] {
        if (hub->parent()) in.push_back(shownAt());
        return main().activeScreen == hub && main().screenStandsStill();
    }));
    ASSERT_FALSE(in.empty());
    SCOPED_TRACE(::testing::PrintToString(in));
    // It comes in from the foot of the stage and never steps back down.
    EXPECT_GT(in.front(), height / 2);
    EXPECT_LE(in.front(), height);
    EXPECT_TRUE(nonIncreasing(in));
    EXPECT_GE(std::set<double>(in.begin(), in.end()).size(), 10u) << "a slide, not a jump";
    // At rest: in place, taking taps, the whole panel on the stage.
    EXPECT_EQ(in.back(), 0);
    EXPECT_EQ(hub->x, 0);
    EXPECT_TRUE(hub->takesInput());
    for (auto* b : {hub->backButton.get(), hub->chatLobbyButton.get(), hub->menuButton.get()}) {
        const auto box = b->getBounds(b->stage());
        EXPECT_GE(box.y, 0) << b->label();
        EXPECT_LE(box.bottom(), height) << b->label();
    }

    // A first log-in is greeted; the greeting is closed before the hub is used.
    if (promptTitle() == "Registration Successful") tapPromptButton("OK");
    ASSERT_TRUE(live([&] { return main().activePrompt == nullptr; }));
    tap(*hub->backButton);
    std::vector<double> out;
    ASSERT_TRUE(live([&] {
        if (hub->parent()) out.push_back(shownAt());
        return main().activeScreen == main().launchScreen && main().screenStandsStill();
    }));
    ASSERT_FALSE(out.empty());
    SCOPED_TRACE(::testing::PrintToString(out));
    // It rises out of sight: ever higher, until its foot has passed the top of the stage.
    EXPECT_LE(out.front(), 0);
    EXPECT_TRUE(nonIncreasing(out));
    EXPECT_GE(std::set<double>(out.begin(), out.end()).size(), 5u) << "a slide, not a jump";
    EXPECT_LE(hub->y + height, 0);
    EXPECT_EQ(hub->parent(), nullptr);
    EXPECT_FALSE(hub->takesInput());
    // The title is back, in place and taking taps.
    EXPECT_TRUE(main().launchScreen->takesInput());
    EXPECT_TRUE(main().launchScreen->multiplayerButton->visible);
}
