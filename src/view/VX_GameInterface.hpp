#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VX_9Block.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "view/VX_BattleLayout.hpp"
#include "view/VX_BottomBar.hpp"
#include "view/VX_EventIndicator.hpp"
#include "view/VX_PlayersPane.hpp"
#include "view/VX_ResourceBar.hpp"
#include "view/VX_SideBar.hpp"
#include "view/VX_SpellBar.hpp"
#include "view/VX_UnitActionsPane.hpp"
#include "view/VX_UnitProfilePane.hpp"
#include "view/VX_UserActionsPane.hpp"
#include "view/VX_Notification.hpp"
#include "view/card/VX_UnitDetailsPane.hpp"
#include "view/chat/VX_ChatInputBox.hpp"

class VX_Engine;
class VX_LogWindow;
class Zeph_TouchList;

// The battle screen's layout and controls: it chooses the layout from the stage size
// and DPI, sizes and places every bar, pane and card, fits the board, sets the zoom
// limits, owns the eleven buttons and switches the side bars between views.
class VX_GameInterface {
public:
    static constexpr const char* VIEW_SUMMARY = "main";
    static constexpr const char* VIEW_PLAYERS = "players";
    static constexpr const char* VIEW_USERS = "users";
    static constexpr const char* VIEW_UNIT = "unit";
    static constexpr const char* VIEW_SPELL = "spell";
    static constexpr const char* VIEW_TARGETING = "manaGenerator";
    static constexpr const char* VIEW_STATUS_EFFECT = "statusEffect";
    static constexpr double minSpacing = 1.05;

    // Prompt texts the screen shows.
    static constexpr const char* END_TURN_TITLE = "End Turn";
    static constexpr const char* END_TURN_TEXT = "Are you ready to submit your turn?";
    static constexpr const char* USERS_TITLE = "Users Button";
    static constexpr const char* USERS_TEXT =
        "In a multiplayer game, this button shows you the list of users playing and spectating the game.";

    // `screenDpi` gives the device DPI at each layout.
    VX_GameInterface(VX_Engine& engine, std::function<int()> screenDpi);
    ~VX_GameInterface();
    VX_GameInterface(const VX_GameInterface&) = delete;
    VX_GameInterface& operator=(const VX_GameInterface&) = delete;

    void initScreen();
    // Lays the screen out again for the stage's size; a stage too small keeps the last layout.
    void resizeScreen();
    void configureScreenAssets();
    void resizePane(VX_9Block& pane);
    const vxlayout::Result& layout() const { return layout_; }
    bool hasLayout() const { return layout_.valid; }
    void switchView(const std::string& view, bool force = false);
    // The users view's host name and ban button, as the engine writes them when the view opens.
    void setGameHostIndicator(const std::string& hostName, bool banEnabled);
    // Puts the view's own buttons back into the unit actions pane once it shows another unit.
    void placeUnitPaneControls();
    const std::string& activeView() const { return activeView_; }
    bool showPlayers() const { return showPlayers_; }

    void endTurnButton_Click();
    void toggleOn_Spells();
    void toggleOff_Spells();
    void toggleOff_LOS();
    void showChatInputBox();
    void hideChatInputBox();
    bool chatInputShown() const;
    // The pop-up pieces: made ready for their layers once the engine has them.
    void attachOverlays();
    bool logShown() const;
    void destruct();
    // Takes an item out of every slot list that names it, leaving it where it stands.
    void forget(const platform::DisplayObject& item);

    unsigned itemSize() const { return static_cast<unsigned>(layout_.itemSize); }
    unsigned sideBarWidth() const { return static_cast<unsigned>(layout_.sideBarWidth); }
    double pinchZoom_maxScale = 1;
    unsigned pinchZoom_widthBound = 800, pinchZoom_heightBound = 480;
    int rightPaneOpenPosition = 0, leftPaneOpenPosition = 0;

    // The eleven buttons.
    std::shared_ptr<VX_TouchButton> summaryButton, lineOfSightButton, chatButton, spellsButton, playersButton,
        usersButton, endTurnButton, logButton, menuButton, viewProfileButton, banButton;
    // Bars, holders, blocks and the two panes of the interface itself.
    std::shared_ptr<VX_SideBar> rightSideBar, leftSideBar;
    std::shared_ptr<VX_BottomBar> bottomBar;
    std::shared_ptr<platform::DisplayObjectContainer> upperRightSideBar, lowerRightSideBar;
    std::shared_ptr<VX_9Block> leftBottomBarBlock, rightBottomBarBlock, summaryActionsPane;
    // The users view's pane: the game host's name, and summary, view profile and ban in slots 6 to 8.
    std::shared_ptr<VX_UserActionsPane> userActionsPane;
    // The pieces of the battle screen the layout sizes and places.
    std::shared_ptr<VX_PlayersPane> playersPane;
    // The room's users: the game lobby's own list, lent to the users view while the battle
    // runs (never released here); an empty list of the screen's own without a lobby.
    std::shared_ptr<Zeph_TouchList> mainUserList;
    std::shared_ptr<VX_ChatInputBox> chatInputBox;
    std::shared_ptr<VX_Notification> notificationBox;
    std::shared_ptr<VX_EventIndicator> eventIndicator;
    std::shared_ptr<VX_SpellBar> spellBar;
    std::shared_ptr<VX_UnitProfilePane> unitProfilePane;
    // The game log's window, when the view's classes are registered (the log owns it).
    VX_LogWindow* logWindow() const;
    // The shown unit's own ability buttons, with the view's buttons in the bottom row.
    std::shared_ptr<VX_UnitActionsPane> unitActionsPane;
    // The unit card: the shown unit's portrait, bars, names and effect icons.
    std::shared_ptr<VX_UnitDetailsPane> unitDetailsPane;
    // The local player's cards, mana and valor and the turn clock.
    std::shared_ptr<VX_ResourceBar> resourceBar;
    // The engine's drawn spell card, its actions pane and the targeting and cost panel.
    std::shared_ptr<VX_9Block> spellDetailsPane, spellActionsPane, manaGeneratorPane;

private:
    using ButtonPtr = std::shared_ptr<VX_TouchButton>;
    ButtonPtr makeButton(const char* field, const std::string& label, const std::string& icon);
    // Gated buttons act only when no mission runs, it allows actions, or waits for this button.
    bool passesTutorialGate(const VX_TouchButton& button) const;
    // Puts a button into a slot, taking it from whatever pane or block held it before.
    void place(const ButtonPtr& button, VX_9Block& pane, unsigned slot);
    void emptyPane(VX_9Block& pane);
    void emptyHolders();
    void keepPlayersBelowCards();
    void insertBar(const std::shared_ptr<platform::DisplayObject>& bar);
    void addOnTop(const std::shared_ptr<platform::DisplayObject>& piece);
    void setRect(platform::DisplayObject& piece, const vxlayout::Rect& r);
    void configureInterfaceSetup();
    void placeChatLines();
    void summaryButton_Click();
    void lineOfSightButton_Click();
    void chatButton_Click();
    void spellsButton_Click();
    void playersButton_Click();
    void usersButton_Click();
    void viewProfileButton_Click();
    void banButton_Click();
    // Sizes the users list for the side bar (one column, rows in the lobby cell's proportions).
    void fitUserList();
    void showUserList(platform::DisplayObjectContainer& holder);
    void logButton_Click();
    void menuButton_Click();

    VX_Engine& engine_;
    std::function<int()> screenDpi_;
    vxlayout::Result layout_;
    std::string activeView_ = VIEW_SUMMARY;
    bool showPlayers_ = true;
    bool destructed_ = false;
    bool ownUserList_ = false;
    std::vector<VX_9Block*> slotPanes_;
};
