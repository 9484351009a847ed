// The invitation roads of the lobby offline: an invitation's start command shown in the
// slots and options, and the answer's record.
#include "shell/ProgramTestKit.hpp"

#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/text/TextField.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_LobbyPanels.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"

namespace {

// Brings the program to its title screen before each test. A fatal failure in SetUp keeps the test
// body from running, so the tests can rely on a started program.
class LobbyRoadsTest : public vxtest::ProgramTest {
protected:
    void SetUp() override {
        // The base class has to be set up first, as startProgram and the waiting below build on
        // it.
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    // This is the multiuser part's own lobby, not the one main().gameLobby() returns for custom
    // battles.
    VX_GameLobby& lobby() { return *main().multiuser->gameOptionsScreen; }
};

// Two commands, each in its own c element. Pairs in the first are divided by |, players in pS by
// commas, and a player's fields by semicolons and colons. It gives limits for the map but no map
// name.
const std::string kInvitation =
    "<c>cT=sG|sZ=1|tT=30|dE=2|r=0|o=1|t=0|hS=0|mP=4|mT=2|mL=" + std::string(143, 'O') +
    "|pS=n:Organiser;iB:false;sZ:2;t:0;c:3;vxId:41,n:Invitee;iB:false;sZ:0;t:1;c:5;vxId:77,"
    "n:Computer 1;iB:true;sZ:1;t:2;c:0;vxId:0</c><c>cT=sT|pId=0</c>";

}  // namespace

TEST_F(LobbyRoadsTest, AnInvitationShowsItsPlayersAndOptionsAndMarksTheOwnSlot) {
    // The id must be set before the data is loaded, because the own slot is found by it: 77
    // belongs to the second player, so the own box is 2.
    main().multiuser->setVxId(77);
    lobby().loadGameData(nlohmann::json{{"gId", 9}, {"cL", kInvitation}});
    EXPECT_EQ(main().gameRecordId(), 9);
    EXPECT_TRUE(lobby().asyncMode);
    EXPECT_EQ(lobby().myPlayerBoxNumber, 2);
    EXPECT_EQ(lobby().playerBox(1).playerName(), "Organiser");
    // The command counts zones from 0, while the slot's list starts with the undecided entry, so
    // sZ:2 is selected as 3.
    EXPECT_EQ(lobby().playerBox(1).startZoneSelected(), 3);
    EXPECT_EQ(lobby().playerBox(1).colorSelected(), VX_StaticData::colorValues[3]);
    EXPECT_TRUE(lobby().playerBox(3).isBot);
    EXPECT_TRUE(lobby().playerBox(3).isPopulated());
    EXPECT_FALSE(lobby().playerBox(4).isPopulated());
    EXPECT_EQ(lobby().maxPlayers, 4);
    EXPECT_EQ(lobby().playerBox(1).startZonesDP.size(), 5u);
    // The invited player answers instead of starting the game, so the start button is hidden.
    EXPECT_FALSE(lobby().startGameButton->visible);
    auto& options = dynamic_cast<VX_GameOptionsEditor&>(lobby().gameOptionsEditor());
    // The locks are what make the turn time selection at the end of this test have no effect.
    EXPECT_TRUE(options.asyncLocks());
    EXPECT_EQ(options.choice(VX_GameOptions::gTurnTime).data, "30");
    EXPECT_EQ(options.choice(VX_GameOptions::gDiceEvents).data, "2");
    EXPECT_EQ(options.choice(VX_GameOptions::gStartZones).index, 1);
    // A start command without a map name: the summary's first line says "Map Name".
    EXPECT_EQ(lobby().gameOptionsSummary->text().rfind("4: Map Name", 0), 0u) << lobby().gameOptionsSummary->text();
    // The turn time and the heroes stay as the invitation has them.
    options.selectOption(VX_GameOptions::gTurnTime, 3);
    EXPECT_EQ(options.choice(VX_GameOptions::gTurnTime).data, "30");
}

TEST_F(LobbyRoadsTest, AListThatDoesNotStartWithItsStartCommandChangesNoSlot) {
    // The list holds a turn command only, so there are no players to show. The second call carries
    // no list at all and must be just as harmless to the slots.
    lobby().loadGameData(nlohmann::json{{"gId", 3}, {"cL", "<c>cT=sT|pId=0</c>"}});
    EXPECT_FALSE(lobby().playerBox(1).isPopulated());
    lobby().loadGameData(nlohmann::json{{"gId", 3}});
    EXPECT_FALSE(lobby().playerBox(1).isPopulated());
}

TEST(InviteReply, AcceptCarriesThePartyDeclineZeros) {
    // Whole objects are compared, so an extra or missing key fails as well. Declining still sends
    // the three hero keys, set to 0 even though heroes were passed in.
    EXPECT_EQ(VX_Invite_GameOptions::inviteReply(5, 77, true, 11, 12, 13),
              (nlohmann::json{{"gId", 5}, {"vxId", 77}, {"accept", 1}, {"vxHId", 11}, {"g1HId", 12}, {"g2HId", 13}}));
    EXPECT_EQ(VX_Invite_GameOptions::inviteReply(5, 77, false, 11, 12, 13),
              (nlohmann::json{{"gId", 5}, {"vxId", 77}, {"accept", 0}, {"vxHId", 0}, {"g1HId", 0}, {"g2HId", 0}}));
}

TEST_F(LobbyRoadsTest, TheInvitePromptListsFriendsAndRefusesOneInvitedAlready) {
    main().multiuser->setVxId(41);
    lobby().setupCustomAsync(true);
    main().multiuser->friendsList = nlohmann::json::array(
        {{{"n", "Wren"}, {"fId", 5}, {"s", 1}, {"g", 0}}, {{"n", "Asked"}, {"fId", 6}, {"s", -1}, {"g", 1}}});
    VX_PromptParams params;
    // The slot to be filled by the invitation is passed as text, like the other prompt values.
    params.values["populateTarget"] = "3";
    main().showPrompt("VX_InvitePlayerPrompt", "Invite Player", "", params);
    frames(2);
    // Borrowed from activePrompt, which ok() replaces with the notice, so the pointer must not be
    // used after that call; the last checks go through main() again.
    auto* prompt = dynamic_cast<VX_InvitePlayerPrompt*>(main().activePrompt.get());
    ASSERT_NE(prompt, nullptr);
    // The entry for adding a friend plus the two friends. With that entry at the top there is
    // nobody to invite yet, so the OK button is disabled.
    ASSERT_EQ(prompt->friendSelector->length(), 3);
    EXPECT_EQ(prompt->friendSelector->getItemAt(0)->label, "--Add Friend--");
    EXPECT_FALSE(prompt->okButton->isEnabled());
    prompt->friendSelector->setSelectedIndex(2);
    // Called directly instead of tapping the button, so the refusal is shown to come from ok()
    // itself.
    prompt->ok();
    EXPECT_EQ(promptTitle(), "Notice");
    EXPECT_EQ(main().activePrompt->messageText(), VX_InvitePlayerPrompt::kPendingFriendMessage);
}
