// The account roads as a player takes them, against a vexmoor-server of this build:
// registration through the form, friends, avatar and password changes, and profiles of
// members after games recorded through the server's own requests.
#include "shell/multiuser/MultiuserRoadKit.hpp"

#include <sqlite3.h>

#include "foundation/Zeph_TouchColorPicker.hpp"
#include "core/VX_BuiltInMapData.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/account/VX_Registration.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "shell/prompts/VX_AccountPrompts.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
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
#include "vx/static/VX_StaticData.hpp"

#include <fstream>
#include <regex>

using namespace muroad;

namespace {

// Adds the steps these tests share to RoadTest. mu() and main() reach the program that is current
// at the moment of the call, so a screen pointer taken before a second login has to be fetched
// again afterwards.
class AccountRoadTest : public RoadTest {
protected:
    // Replaces all four texts but leaves the agreement box and the submit button to the test. The
    // box is a toggle that keeps its state between submits, so it is tapped once for a form.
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
        // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. The wait
        // for "Get Friends" keeps callers from reading the list before the reply, and the two
        // frames after it give the screen time to show it.
        tap(*mu().multiplayerMenuScreen->myAccountButton);
        EXPECT_TRUE(onScreen(mu().myAccountScreen()));
        live([&] { return mu().client().pendingRequests("Get Friends") == 0; });
        frames(2);
        return *mu().myAccountScreen();
    }
    std::vector<std::pair<std::string, std::string>> friendRows(VX_MyAccountScreen& screen) {
        std::vector<std::pair<std::string, std::string>> rows;
        // A list without a data provider gives the same empty result as one without friends, so a
        // caller that expects rows has to wait for them. The pairs are name and status text in
        // list order; an item that is not a friend record is left out.
        if (!screen.friendsList->dataProvider()) return rows;
        for (const auto& item : screen.friendsList->dataProvider()->items())
            if (auto r = std::dynamic_pointer_cast<VX_FriendRecord>(item->source))
                rows.emplace_back(r->nameText(), r->statusText());
        return rows;
    }
    std::string storeText() {
        // The flush comes first so that values still held in memory are on disk before the files
        // are read. The regular files under storeDir, subfolders included, are joined into one
        // text to be searched.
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
    // Two empty passwords agree with each other, so no line about the confirmation appears. Each
    // message ends with its own newline, the last one included.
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
    // Only the name is new: the passwords, the address and the tick still stand from before, and
    // another tap on the box would take the tick away.
    tap(*form.submitButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == mu().connectScreen; }));
    // The registering state is checked while the request is under way and again at the success
    // prompt, where it must have ended.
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
    // Searching for "Secret" alone finds the password even if only its first word had been
    // written. The digest depends on the user name as well as the password, so both go into the
    // one looked for.
    EXPECT_EQ(stored.find("Secret"), std::string::npos);
    EXPECT_EQ(stored.find(platform::SHA1::getHashedPassword("Wanderer", "Secret Pass")), std::string::npos);

    // The server keeps the account under the typed password.
    tap(*mu().multiplayerMenuScreen->backButton);
    ASSERT_TRUE(live([&] { return main().activeScreen == main().launchScreen; }));
    Bare check;
    // A separate bare connection asks the server itself. The name in small letters is accepted and
    // comes back as registered, so case does not matter in a login name. The "?" default makes a
    // reply without an error field fail, since success means a field that is present and empty;
    // later logins are checked with the same default.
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
    // The error prompt can be up before the access screen is back, so the return has a wait of its
    // own. The sixty frames then give anything that would still hide the form or clear its fields
    // time to happen before they are checked.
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
    // Calls the handler with the link's word in place of a tap on the text. Unlike in the first
    // test, the guest is already connected when the form opens. The link also has to close the
    // welcome prompt, which the empty title shows.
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

namespace {

// A player's pick in a combo box: the drop-down's selection and its change.
void pick(Zeph_TouchComboBox& box, int index) {
    // The index is set first so that whoever handles the change event reads the new choice. The
    // event goes to the drop-down inside the box, not to the box itself.
    box.setSelectedIndex(index);
    platform::Event change(platform::EventType::Change, false);
    box.dropdown()->dispatchEvent(change);
}

// Finds an entry by its label so that a test need not know its place in the list. The first match
// wins and -1 means there is none, which the avatar test rules out before it uses the result.
int indexOfLabel(const Zeph_TouchComboBox& box, const std::string& label) {
    for (int i = 0; i < box.length(); ++i)
        if (box.getItemAt(i)->label == label) return i;
    return -1;
}

}  // namespace

TEST_F(AccountRoadTest, AMemberAsksAnotherByNameWhoAcceptsFromTheProfilePrompt) {
    ASSERT_TRUE(server.createAccount("Wanderer", "pass one"));
    ASSERT_TRUE(server.createAccount("Bodric", "pass two"));
    ASSERT_TRUE(server.start());
    // Each player gets a store of their own, "a" here and "b" further down, so nothing the first
    // login leaves on the device can influence the second.
    ASSERT_TRUE(logInToHub("Wanderer", "pass one", storeFor("a")));
    auto* screen = &toAccountScreen();
    EXPECT_TRUE(friendRows(*screen).empty());
    EXPECT_EQ(screen->options->playerInfo->nameText(), "Wanderer");
    EXPECT_EQ(screen->options->playerInfo->figuresText(), "W: 0  L: 0  R: 1000");

    // A name the server does not know comes back as its error.
    tap(*screen->options->addFriendButton);
    auto* add = waitPrompt<VX_AddFriendPrompt>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->titleText(), "Add Friend");
    add->searchForPlayerName->setText("Nobody");
    ASSERT_TRUE(tapPromptButton("OK"));
    EXPECT_EQ(promptTitle(), "");  // closed at once, no wait
    ASSERT_TRUE(live([&] { return promptTitle() == "Add Friend Error"; }));
    EXPECT_EQ(main().activePrompt->messageText(), "There is no member named Nobody.");
    ASSERT_TRUE(tapPromptButton("OK"));

    tap(*screen->options->addFriendButton);
    add = waitPrompt<VX_AddFriendPrompt>();
    ASSERT_NE(add, nullptr);
    add->searchForPlayerName->setText("bodric");
    ASSERT_TRUE(tapPromptButton("OK"));
    // The row is not expected from the reply alone: the test waits for the answer and then asks
    // for the list again. Refreshing earlier could fetch the friends as they were before the
    // request.
    ASSERT_TRUE(live([&] { return mu().client().pendingRequests("Add Friend") == 0; }));
    tap(*screen->options->refreshFriendsButton);
    ASSERT_TRUE(live([&] { return friendRows(*screen) == decltype(friendRows(*screen)){{"Bodric", "Pending..."}}; }));
    shot("friends_pending");

    // The other member, on a program of its own, sees the request and accepts it.
    ASSERT_TRUE(logInToHub("Bodric", "pass two", storeFor("b")));
    ASSERT_TRUE(live([&] { return mu().multiplayerMenuScreen->myAccountButton->notifyCount() == 1; }));
    screen = &toAccountScreen();
    ASSERT_TRUE(
        live([&] { return friendRows(*screen) == decltype(friendRows(*screen)){{"Wanderer", "Wants to be friends"}}; }));
    shot("friends_wanting");
    tapRow(*screen->friendsList, 0);
    // A tap on the row first puts up the processing prompt, and the profile takes its place once
    // the data has come. The first is therefore checked at once and the second waited for.
    EXPECT_NE(prompt<VX_ProcessingRequestPrompt>(), nullptr);
    auto* profile = waitPrompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->playerStats->playerName->text(), "Wanderer");
    // One button changes its label with the relation: Accept Friend for a waiting request, Drop
    // Friend for a friend further down, and Add Friend for a member without a tie in the profile
    // test.
    EXPECT_EQ(profile->friendButton->label(), "Accept Friend");
    EXPECT_TRUE(profile->friendButton->visible);
    EXPECT_TRUE(profile->declineFriendButton->visible);
    EXPECT_FALSE(profile->sendMessageButton->visible);  // not from the chat lobby
    shot("profile_accept");
    tap(*profile->friendButton);
    // Checked before the reply is waited for: the tap itself disables the button and hides the
    // decline button, so the same request is not answered twice.
    EXPECT_FALSE(profile->friendButton->isEnabled());
    EXPECT_FALSE(profile->declineFriendButton->visible);
    ASSERT_TRUE(live([&] { return mu().client().pendingRequests("Add Friend") == 0; }));
    EXPECT_EQ(promptTitle(), "Player Profile");
    ASSERT_TRUE(tapPromptButton("Close"));
    tap(*screen->options->refreshFriendsButton);
    // An empty status is the settled state, which replaces "Wants to be friends" on this side.
    ASSERT_TRUE(live([&] { return friendRows(*screen) == decltype(friendRows(*screen)){{"Wanderer", ""}}; }));

    // The store holds the friendship on both sides.
    Bare a;
    ASSERT_EQ(a.logIn(server.port, "Wanderer", "pass one").value("error", "?"), "");
    const Json friends = a.request("Get Friends", {{"vxId", a.vxId()}})["friends"];
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["n"], "Bodric");
    EXPECT_EQ(friends[0]["s"], 1);

    // Dropped from the profile: both lists are empty again.
    tapRow(*screen->friendsList, 0);
    profile = waitPrompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->friendButton->label(), "Drop Friend");
    tap(*profile->friendButton);
    ASSERT_TRUE(live([&] { return mu().client().pendingRequests("Remove Friend") == 0; }));
    // Asked as Wanderer, who took no step here: Bodric's drop ends the friendship for the other
    // side too. The reply holds an empty array, not a missing field.
    EXPECT_EQ(a.request("Get Friends", {{"vxId", a.vxId()}})["friends"], Json::array());
}

TEST_F(AccountRoadTest, AnAvatarChangeShowsInBothChatLobbyRowsAndOnlyTheNewPasswordLogsIn) {
    ASSERT_TRUE(server.createAccount("Wanderer", "Secret Pass"));
    ASSERT_TRUE(server.createAccount("Bodric", "b pass"));
    ASSERT_TRUE(server.start());
    Bare bob;
    ASSERT_EQ(bob.logIn(server.port, "Bodric", "b pass").value("error", "?"), "");
    // Bodric has to be in the lobby before Wanderer enters, because the enter event checked
    // further down goes to those already in the room.
    ASSERT_TRUE(bob.join("Main Lobby"));
    ASSERT_TRUE(logInToHub("Wanderer", "Secret Pass", storeDir));
    auto& screen = toAccountScreen();

    // The avatar: a portrait of the choices and a player colour.
    tap(*screen.options->changeAvatarButton);
    auto* avatar = waitPrompt<VX_ChangeAvatarPrompt>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->titleText(), "Change Avatar");
    EXPECT_EQ(avatar->pAvatar->length(), 13 + 8);
    EXPECT_EQ(avatar->pAvatar->selectedIndex(), -1);  // no avatar yet
    // An avatar is one text: art name, a dash, the colour and ".jpg". With no portrait chosen the
    // art part is empty, which leaves "-0x000000.jpg"; the request for the bard below shows the
    // full form.
    EXPECT_EQ(avatar->chosenAvatar(), "-0x000000.jpg");
    const int wizard = indexOfLabel(*avatar->pAvatar, "Wizard");
    ASSERT_GE(wizard, 0);
    pick(*avatar->pAvatar, wizard);
    pick(*avatar->pColor, 2);
    const std::string chosen = VX_Avatar::make("wizard_Profile", VX_StaticData::colorValues[2]);
    EXPECT_EQ(avatar->chosenAvatar(), chosen);
    EXPECT_EQ(avatar->profilePane->art(), "wizard_Profile");
    shot("avatar_prompt");
    ASSERT_TRUE(tapPromptButton("OK"));
    EXPECT_NE(prompt<VX_ProcessingRequestPrompt>(), nullptr);
    // Both conditions are needed: no prompt left on screen and no request outstanding. The
    // portrait on the account screen has a wait of its own, because it may be redrawn later than
    // that.
    ASSERT_TRUE(live([&] { return !main().activePrompt && mu().client().pendingRequests("Account Change") == 0; }));
    ASSERT_TRUE(live([&] { return screen.options->playerInfo->profilePane->art() == "wizard_Profile"; }));

    // Another account cannot change it: the server answers for the caller's own account only.
    const std::int64_t wandererId = mu().vxId();
    // Bodric is logged in but names Wanderer's id. The prompt opened next still finds the wizard,
    // so the refused bard was not stored either.
    EXPECT_EQ(bob.request("Account Change", {{"vxId", wandererId}, {"op", "Avatar"},
                                             {"avatar", "bard_Profile-0x000000.jpg"}})["error"],
              "That account is not yours.");

    // Opened again, the prompt starts from the avatar the server keeps.
    tap(*screen.options->changeAvatarButton);
    avatar = waitPrompt<VX_ChangeAvatarPrompt>();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->pAvatar->selectedIndex(), wizard);
    EXPECT_EQ(avatar->pColor->selectedIndex(), 2);
    EXPECT_EQ(avatar->chosenAvatar(), chosen);
    ASSERT_TRUE(tapPromptButton("Cancel"));

    // In the chat lobby: the own row and the other member's row of the same user.
    tap(*screen.backButton);
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& lobby = *mu().chatRoomScreen;
    std::shared_ptr<VX_UserListItem> own;
    // The row can arrive some frames after the screen, and at first there may be no data provider
    // at all. The lambda keeps the row it finds in own, which ends the wait and serves the checks
    // after it.
    ASSERT_TRUE(live([&] {
        if (!lobby.userList_lb->dataProvider()) return false;
        for (const auto& row : lobby.userList_lb->dataProvider()->items())
            if (row->field("userName").text() == "Wanderer") own = std::dynamic_pointer_cast<VX_UserListItem>(row->source);
        return own != nullptr;
    }));
    EXPECT_EQ(own->profilePane->art(), "wizard_Profile");
    EXPECT_EQ(own->profilePane->profileColor(), VX_StaticData::colorValues[2]);
    // Looks at the avatar from the other member's side: the predicate picks Wanderer's entry out
    // of Bodric's events, and the avatar travels as a user variable.
    auto seen = bob.next([](const ServerEvent& e) { return e.type == ServerEventType::UserEnterRoom && e.user.name == "Wanderer"; });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->user.variable("avatar"), chosen);
    shot("avatar_lobby");

    // The password: the device's checks, then the server's.
    tap(*lobby.logOutButton);
    // Whatever its name says, the lobby's button leads back to the hub with the connection kept,
    // and the account screen can be opened from there again.
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    toAccountScreen();
    // A failed ASSERT inside the lambda leaves only the lambda, so the checks after the call still
    // run. The outcome is left to the caller, because some refusals come at once and others only
    // with the server's reply.
    auto changePassword = [&](const std::string& old, const std::string& fresh, const std::string& confirm) {
        tap(*mu().myAccountScreen()->options->changePasswordButton);
        auto* p = waitPrompt<VX_ChangePasswordPrompt>();
        ASSERT_NE(p, nullptr);
        p->oldPassword->setText(old);
        p->newPassword->setText(fresh);
        p->newPasswordConfirm->setText(confirm);
        tapPromptButton("OK");
    };
    // Three characters, entered twice alike, so only the length is wrong. There is no wait,
    // because the device refuses this by itself.
    changePassword("Secret Pass", "abc", "abc");
    EXPECT_EQ(promptTitle(), "Account Change Error");
    EXPECT_EQ(main().activePrompt->messageText(), VX_ChangePasswordPrompt::kTooShort);
    tapPromptButton("OK");
    // Four characters are long enough, and the two entries differ only in case, so the comparison
    // must respect case.
    changePassword("Secret Pass", "abcd", "ABCD");
    EXPECT_EQ(main().activePrompt->messageText(), VX_ChangePasswordPrompt::kNoMatch);
    tapPromptButton("OK");
    // This passes both checks of the device, so the request goes out and the server is the one to
    // find the old password wrong; hence the wait.
    changePassword("wrong one", "New Pass", "New Pass");
    ASSERT_TRUE(live([&] { return promptTitle() == "Account Change Error"; }));
    EXPECT_EQ(main().activePrompt->messageText(), "Your old password is not correct.");
    tapPromptButton("OK");
    changePassword("Secret Pass", "New Pass", "New Pass");
    ASSERT_TRUE(live([&] { return promptTitle() == "Account Change Success"; }));
    EXPECT_EQ(main().activePrompt->messageText(), VX_MyAccountScreen::kPasswordChanged);
    tapPromptButton("OK");

    // E-mail and notifications, kept by the server as the screens sent them.
    tap(*mu().myAccountScreen()->options->changeEmailButton);
    auto* email = waitPrompt<VX_ChangeEmailPrompt>();
    ASSERT_NE(email, nullptr);
    email->emailAddress->setText("new@example.org");
    tapPromptButton("OK");
    // The title is the same as after the password change. That prompt was closed first; left open,
    // it would satisfy this wait at once.
    ASSERT_TRUE(live([&] { return promptTitle() == "Account Change Success"; }));
    EXPECT_EQ(main().activePrompt->messageText(), "Your email address was successfully changed to: new@example.org");
    tapPromptButton("OK");
    tap(*mu().myAccountScreen()->options->notificationSettingsButton);
    auto* notify = waitPrompt<VX_ChangeNotificationSettingsPrompt>();
    ASSERT_NE(notify, nullptr);
    // Ticked as the login reply said; both unticked send 0 for both.
    EXPECT_EQ(notify->receiveNews->selected(), mu().receiveNews);
    EXPECT_EQ(notify->receiveEmailNotifys->selected(), mu().receiveEmailNotifys);
    // Makes sure there is at least one tick to take away, whatever the account started with. With
    // both boxes already empty, the zeros checked at the end would prove nothing.
    if (!notify->receiveEmailNotifys->selected()) tap(*notify->receiveEmailNotifys);  // on, then off below
    ASSERT_TRUE(notify->receiveEmailNotifys->selected());
    for (auto* box : {notify->receiveNews.get(), notify->receiveEmailNotifys.get()})
        if (box->selected()) tap(*box);
    tapPromptButton("OK");
    ASSERT_TRUE(live([&] { return promptTitle() == "Account Change Success"; }));
    EXPECT_FALSE(mu().receiveNews);
    EXPECT_FALSE(mu().receiveEmailNotifys);

    // The change counts only if the old password fails and the new one works. The login reply
    // gives the two notification settings as the text "0", not as numbers.
    Bare stale, fresh;
    EXPECT_EQ(stale.logIn(server.port, "Wanderer", "Secret Pass").value("error", ""), "Invalid user name or password.");
    const Json login = fresh.logIn(server.port, "Wanderer", "New Pass");
    EXPECT_EQ(login.value("error", "?"), "");
    EXPECT_EQ(login.value("emailAddress", ""), "new@example.org");
    EXPECT_EQ(login.value("receiveNews", ""), "0");
    EXPECT_EQ(login.value("receiveEmailNotifys", ""), "0");
}

namespace {

// The start command of a ranked duel of two members, each with a mage and two guardians.
Json duelStart(const Bare& first, const Bare& second) {
    // The players go into one text: a comma between players, semicolons between fields and a colon
    // between key and value. The first player gets t:0 and the second t:1, since team counts up
    // after use. The separators are among the characters registration refuses in a user name, so a
    // name cannot break the list. Both players must be logged in already, because their names come
    // from the login replies.
    std::string list;
    int team = 0;
    for (const Bare* p : {&first, &second}) {
        if (!list.empty()) list += ",";
        list += "n:" + p->login.value("name", std::string()) + ";iB:0;sZ:0;t:" + std::to_string(team++) +
                ";c:0;vxCId:2;g1CId:5;g2CId:6;vxHId:" + std::to_string(p->heroOfClass(2)) +
                ";g1HId:" + std::to_string(p->heroOfClass(5)) + ";g2HId:" + std::to_string(p->heroOfClass(6)) +
                ";vxId:" + std::to_string(p->vxId());
    }
    // A battle the rules can play: the map Solace whole and every card of the deck.
    const VX_BuiltInMapData& solace = VX_BuiltInMapData::all().front();
    std::string deck;
    for (int i = 0; i < 50; ++i) deck += (i ? "," : "") + std::to_string(i);
    return Json{{"cT", "sG"},       {"v", "1.8.7"},  {"sZ", 0},       {"tT", 0},      {"dE", 1},
                {"r", "1"},         {"o", 1},        {"t", 0},        {"hS", 2},      {"mL", solace.layout},
                {"mT", solace.tileset}, {"mP", 2},   {"mN", solace.name}, {"mId", solace.id}, {"pS", list},
                {"rTO", "0,1"},     {"sS", deck},    {"sT", "0"}};
}

// A duel played to its end in a room of the server: `winner` beats `loser`. The server takes
// the figures of the battle played again, which a surrender leaves at naught; the figures the
// profile shows are then written into the server's database: the winner's sorceress cast 1
// augmentation and 4 destruction spells.
bool recordDuel(Bare& winner, Bare& loser, const std::string& database) {
    // The steps build on each other: room, game record, surrender, report, then the figures. False
    // at any of them reaches the caller's ASSERT, which stops the test before it reads a profile
    // without a game behind it.
    platform::RoomSettings room;
    room.name = "Duel " + winner.login.value("name", std::string());
    room.maxUsers = 2;
    room.maxSpectators = 0;
    room.isGame = true;
    room.vars = {{"gameStatus", 0}, {"clientVersion", "1.8.7"}, {"minVersion", "1.8.0"}};
    // The winner waits to be in the room before activeRoomId is read, since that id is what the
    // loser joins by. Two seats and no spectators leave the room full afterwards.
    winner.client.createRoom(room);
    if (!winner.next(ServerEventType::JoinRoom)) return false;
    loser.client.joinRoom(winner.client.activeRoomId());
    if (!loser.next(ServerEventType::JoinRoom)) return false;
    const Json created = winner.request("CreateGameRecord", duelStart(winner, loser));
    if (created.value("error", "?") != "") return false;
    // The loser gives up: the recorded battle ends with the winner's win.
    const std::string gameId = std::to_string(created["id"].get<int>());
    // playerId=1 names the loser: duelStart put the winner first, so the winner is 0 and the loser
    // 1. The loser's own connection sends it.
    loser.client.sendExtensionMessage("DEDedodi", "cmd", std::vector<std::string>{"#E", "cT=sP|lC=1|playerId=1", gameId});
    // The battle has to be over before the report is sent, and the command's arrival at the winner
    // shows that the server has passed it on. stringForm and the test for an empty list come
    // before strings[0], which another kind of reply need not have.
    if (!winner.next([](const ServerEvent& e) {
            return e.type == ServerEventType::ExtensionResponse && e.stringForm && !e.strings.empty() &&
                   e.strings[0].rfind("cT=sP", 0) == 0;
        }))
        return false;
    winner.client.setRoomVariables({{"statsRecorded", winner.login.value("name", std::string())}});
    winner.next(ServerEventType::RoomVariablesUpdate);
    // The two halves mirror each other, 16 points up and 16 down. That agrees with the profile,
    // where the winner stands at 1016 after a start at 1000.
    const Json report{{"gId", created["id"]},
                      {"d", 1},
                      {"players",
                       {{{"vxId", winner.vxId()}, {"gR", 1}, {"rU", 16}, {"gTRU", 16}, {"vE", 0}},
                        {{"vxId", loser.vxId()}, {"gR", 0}, {"rU", -16}, {"gTRU", -16}, {"vE", 0}}}},
                      {"heroes", Json::array()}};
    // A reply without an error field reads as "?" and so counts as a refusal, which is printed to
    // explain the false result.
    const std::string refusal = winner.request("RecordGameStats", report).value("error", "?");
    if (!refusal.empty()) std::cerr << "RecordGameStats: " << refusal << "\n";
    bool taken = refusal.empty();
    if (taken) {
        sqlite3* db = nullptr;
        // The handle is closed even when opening failed, as SQLite requires; taken then keeps
        // sqlite3_exec from running on it.
        taken = sqlite3_open(database.c_str(), &db) == SQLITE_OK;
        const std::string sorceress = std::to_string(winner.heroOfClass(2));
        // One sqlite3_exec call runs both statements. The profile adds some of these figures up: 1
        // creature, 2 guardians and 1 mage make 4 kills, and 1 augmentation and 4 destruction
        // spells make 5 cast.
        const std::string figures =
            "UPDATE heroes SET battles_fought = 1, battles_won = 1, dice_rolled = 12, dice_against = 5, "
            "damage_dealt = 9, damage_taken = 2, creature_kills = 1, guardian_kills = 2, mage_kills = 1, "
            "abilities_used = 3, aug_cast = 1, des_cast = 4 WHERE id = " +
            sorceress +
            ";"
            "UPDATE accounts SET valor = 3 WHERE id = " +
            std::to_string(winner.vxId()) + ";";
        taken = taken && sqlite3_exec(db, figures.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
    }
    winner.client.leaveRoom(winner.client.activeRoomId());
    loser.client.leaveRoom(loser.client.activeRoomId());
    return taken;
}

}  // namespace

TEST_F(AccountRoadTest, AProfileAfterRecordedGamesShowsTheServersFiguresInTheirFormats) {
    for (const char* name : {"Wanderer", "Carys", "Dunstan"}) ASSERT_TRUE(server.createAccount(name, "pass"));
    ASSERT_TRUE(server.start());
    Bare carys, dunstan, guest;
    ASSERT_EQ(carys.logIn(server.port, "Carys", "pass").value("error", "?"), "");
    ASSERT_EQ(dunstan.logIn(server.port, "Dunstan", "pass").value("error", "?"), "");
    // The duel is over before Wanderer logs in, so the profile finds finished figures. Dunstan
    // does not enter the lobby, which leaves Carys, the guest and Wanderer: the three rows waited
    // for below.
    ASSERT_TRUE(recordDuel(carys, dunstan, server.database()));
    ASSERT_TRUE(carys.join("Main Lobby"));
    ASSERT_EQ(guest.logIn(server.port, "guest", "").value("error", "?"), "");
    ASSERT_TRUE(guest.join("Main Lobby"));

    ASSERT_TRUE(logInToHub("Wanderer", "pass", storeDir));
    tap(*mu().multiplayerMenuScreen->chatLobbyButton);
    ASSERT_TRUE(onScreen(mu().chatRoomScreen));
    auto& lobby = *mu().chatRoomScreen;
    // Looks a row up by name, so the test does not rely on the order of the list; -1 means no such
    // row. It reads the data provider without a test for null, so it may be called only after the
    // wait that follows.
    auto rowOf = [&](const std::string& name) {
        const auto& items = lobby.userList_lb->dataProvider()->items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)]->field("userName").text() == name) return i;
        return -1;
    };
    ASSERT_TRUE(live([&] { return lobby.userList_lb->dataProvider() && lobby.userList_lb->length() == 3; }));

    // Carys from her row: the server's figures, each in its format.
    tapRow(*lobby.userList_lb, rowOf("Carys"));
    auto* profile = waitPrompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    const auto& card = *profile->playerStats;
    Bare eve;
    // A further guest asks for the same statistics directly, so that values which depend on the
    // clock can be compared with what the server holds. This connection joins no room and so adds
    // no row to the lobby.
    eve.logIn(server.port, "guest", "");
    const Json stats = eve.request("Game Stats", {{"vxId", carys.vxId()}, {"op", "Player"}, {"loadTo", "prompt"}})["stats"];
    EXPECT_EQ(card.playerName->text(), "Carys");
    EXPECT_EQ(card.value("duelWins"), "1");
    EXPECT_EQ(card.value("duelLosses"), "0");
    EXPECT_EQ(card.value("duelRating"), "1016");
    EXPECT_EQ(card.value("wins"), "1");
    // The pattern checks the shape and the next line the value. For lastOnline further down only
    // the shape is checked, there with a four-digit year and a time of day.
    EXPECT_TRUE(std::regex_match(card.value("duelLastPlayed"), std::regex(R"(\d\d/\d\d/\d\d)"))) << card.value("duelLastPlayed");
    EXPECT_EQ(card.value("duelLastPlayed"), VX_StatFormats::shortDate(stats["duelLastPlayed"].get<std::int64_t>()));
    EXPECT_EQ(card.value("ffaLastPlayed"), "N/A");
    EXPECT_EQ(card.value("unrankedLastPlayed"), "N/A");
    EXPECT_EQ(card.value("ffaWins"), "0");
    EXPECT_TRUE(std::regex_match(card.value("lastOnline"), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d[AP]M)")))
        << card.value("lastOnline");
    EXPECT_EQ(card.value("totalPlayTime"), VX_StatFormats::duration(stats["playTime"].get<std::int64_t>()));
    EXPECT_EQ(card.value("valor"), "3");
    EXPECT_EQ(card.value("totalGames"), "1");
    // The 5 is 1 augmentation and 4 destruction spells, and the larger of the two decides the
    // favourite magic.
    EXPECT_EQ(card.value("spellsCast"), "5");
    EXPECT_EQ(card.value("favoriteMagic"), "Destruction");
    EXPECT_EQ(card.value("favoriteHero"), "Sorceress");
    EXPECT_EQ(profile->friendButton->label(), "Add Friend");
    EXPECT_TRUE(profile->friendButton->visible);
    EXPECT_TRUE(profile->sendMessageButton->visible);  // opened from the chat lobby
    shot("profile_player");

    // Her heroes: the sorceress's card with its spells block, a guardian's without.
    ASSERT_EQ(profile->pHeroList->getItemAt(0)->label, VX_PlayerProfilePrompt::kPlayerStatsEntry);
    EXPECT_EQ(profile->pHeroList->length(), 14);
    const int sorceress = indexOfLabel(*profile->pHeroList, "Sorceress");
    pick(*profile->pHeroList, sorceress);
    // Closing is barred while a hero's figures are being fetched. The check stands directly after
    // the pick, before the reply is waited for, and the button must be back once no hero request
    // is left.
    EXPECT_FALSE(profile->closeButton->isEnabled());
    ASSERT_TRUE(live([&] { return profile->pendingHeroRequests() == 0; }));
    frames(2);
    EXPECT_TRUE(profile->closeButton->isEnabled());
    const auto& hero = *profile->heroStats;
    EXPECT_TRUE(hero.visible);
    EXPECT_FALSE(card.visible);
    EXPECT_EQ(hero.playerName->text(), "Carys's");
    EXPECT_EQ(hero.heroName->text(), "Sorceress");
    EXPECT_EQ(hero.profilePane->art(), "sorceress_Profile");
    EXPECT_EQ(hero.value("battlesFought"), "1");
    EXPECT_EQ(hero.value("battlesWon"), "1");
    // No loss follows from 1 battle fought and 1 won.
    EXPECT_EQ(hero.value("battlesLost"), "0");
    EXPECT_EQ(hero.value("totalKills"), "4");
    EXPECT_EQ(hero.value("rolledAgainst"), "5");
    EXPECT_TRUE(std::regex_match(hero.value("lastPlayed"), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d[AP]M)")));
    EXPECT_TRUE(hero.spellsCast->visible);
    EXPECT_EQ(hero.spellsCast->value("desCast"), "4");
    EXPECT_EQ(hero.spellsCast->value("augCast"), "1");
    shot("profile_hero");
    // Back to the player card and to the same hero: nothing more is asked.
    pick(*profile->pHeroList, 0);
    EXPECT_TRUE(card.visible);
    pick(*profile->pHeroList, sorceress);
    // Read straight after the pick, when a new request would still be outstanding, so 0 means that
    // the card comes from what the prompt has kept.
    EXPECT_EQ(mu().client().pendingRequests("Game Stats"), 0);
    EXPECT_TRUE(hero.visible);
    // A hero who sat the duel out: the battle's own figures leave it unplayed.
    pick(*profile->pHeroList, indexOfLabel(*profile->pHeroList, "Paladin"));
    // The name is part of the condition because the card may still show the sorceress when the
    // count reaches 0; without it the checks below could read the wrong hero.
    ASSERT_TRUE(live([&] { return profile->pendingHeroRequests() == 0 && hero.heroName->text() == "Paladin"; }));
    EXPECT_FALSE(hero.spellsCast->visible);
    // A hero who has not played reads "Unknown" here, where the player card says "N/A" for a
    // missing date.
    EXPECT_EQ(hero.value("lastPlayed"), "Unknown");
    EXPECT_EQ(hero.value("battlesFought"), "0");

    // The message button writes to her from the lobby.
    tap(*profile->sendMessageButton);
    auto* pm = waitPrompt<VX_SendPrivateMessagePrompt>();
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(pm->messageText(), "Send a private message to Carys");
    tapPromptButton("Cancel");

    // A second view of her row shows what the prompt kept, without asking.
    tapRow(*lobby.userList_lb, rowOf("Carys"));
    // Uses prompt instead of waitPrompt: the profile has to be there at once, without a processing
    // prompt before it.
    profile = prompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(mu().client().pendingRequests("Game Stats"), 0);
    EXPECT_EQ(profile->playerStats->value("favoriteHero"), "Sorceress");
    tapPromptButton("Close");

    // A guest: the name and the default emblem, nothing asked.
    const std::string guestName = guest.login.value("name", std::string());
    tapRow(*lobby.userList_lb, rowOf(guestName));
    profile = prompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->playerStats->playerName->text(), guestName);
    EXPECT_EQ(profile->playerStats->profilePane->art(), VX_ProfilePane::EMBLEM_ART);
    EXPECT_FALSE(profile->pHeroList->visible);
    EXPECT_FALSE(profile->friendButton->visible);
    EXPECT_TRUE(profile->sendMessageButton->visible);
    EXPECT_EQ(mu().client().pendingRequests("Game Stats"), 0);
    tapPromptButton("Close");

    // The own statistics, from the account screen: no friend button, nothing played.
    tap(*lobby.logOutButton);
    ASSERT_TRUE(onScreen(mu().multiplayerMenuScreen));
    tap(*toAccountScreen().options->viewGameStatsButton);
    // Wanderer has played nothing, so the favourites, the last date and the play time show "N/A".
    // The message button is hidden because this profile was not opened from the chat lobby.
    profile = waitPrompt<VX_PlayerProfilePrompt>();
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->friendButton->visible);
    EXPECT_FALSE(profile->sendMessageButton->visible);
    EXPECT_EQ(profile->playerStats->value("favoriteHero"), "N/A");
    EXPECT_EQ(profile->playerStats->value("favoriteMagic"), "N/A");
    EXPECT_EQ(profile->playerStats->value("duelLastPlayed"), "N/A");
    EXPECT_EQ(profile->playerStats->value("totalPlayTime"), "N/A");
}
