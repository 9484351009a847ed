/*
 * Builds the battle screen's controls and rearranges them whenever the stage size or the wanted
 * view changes. A resize runs vxlayout::compute, keeps the result in layout_, then sizes the
 * pieces, sets up the bars for the layout kind and forces the current view to be drawn again.
 * switchView hangs panes in the two holders of the right side bar or in the left one, moving the
 * shared buttons between slot panes through place. A view asked for before the first usable layout
 * is only recorded and appears once that layout comes. After destruct, button clicks and
 * shown-state callbacks do nothing.
 */
#include "view/VX_GameInterface.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Stage.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/VX_DiceRoller.hpp"
#include "view/VX_LogWindow.hpp"

namespace {

// Width in pixels of a side bar's border. Content in the right side bar starts at this x, so
// anything spanning the bar is made the same amount narrower to end at the bar's far edge.
constexpr int kBorder = 3;
// The game lobby's user cell, whose proportions the users view keeps.
constexpr double kUserCellWidth = 226, kUserCellHeight = 52;
// Item rows of the users pane left below the users list (the host's name and the buttons).
constexpr double kUsersListInset = 1.8;

}  // namespace

// Creates every piece but attaches none to a bar yet, since no size is known. The engine's panes
// and the lobby's list are picked up here once, so the engine must have them before this object is
// built.
VX_GameInterface::VX_GameInterface(VX_Engine& engine, std::function<int()> screenDpi)
    : engine_(engine), screenDpi_(std::move(screenDpi)) {
    // Both side bars carry their border on the edge toward the board.
    rightSideBar = std::make_shared<VX_SideBar>(true, "right");
    rightSideBar->name = "rightSideBar";
    leftSideBar = std::make_shared<VX_SideBar>(true, "left");
    leftSideBar->name = "leftSideBar";
    bottomBar = std::make_shared<VX_BottomBar>(true);
    bottomBar->name = "bottomBar";
    upperRightSideBar = std::make_shared<platform::DisplayObjectContainer>();
    upperRightSideBar->name = "upperRightSideBar";
    lowerRightSideBar = std::make_shared<platform::DisplayObjectContainer>();
    lowerRightSideBar->name = "lowerRightSideBar";
    leftBottomBarBlock = std::make_shared<VX_9Block>(3, 1);
    rightBottomBarBlock = std::make_shared<VX_9Block>(3, 1);
    summaryActionsPane = std::make_shared<VX_9Block>(3, 3);
    userActionsPane = std::make_shared<VX_UserActionsPane>();
    resourceBar = std::make_shared<VX_ResourceBar>(true);
    resourceBar->name = "resourceBar";
    unitDetailsPane = std::make_shared<VX_UnitDetailsPane>();
    unitDetailsPane->name = "unitDetailsPane";
    unitDetailsPane->engine = &engine;
    // These three are shared with the engine and may be null, so later code tests them before use.
    spellDetailsPane = engine.spellDetailsPane;
    spellActionsPane = engine.spellActionsPane;
    manaGeneratorPane = engine.manaGenerator;
    playersPane = std::make_shared<VX_PlayersPane>();
    playersPane->name = "playersPane";
    playersPane->setZDraw(true);
    mainUserList = engine.mainUserList();
    if (!mainUserList) {
        mainUserList = std::make_shared<Zeph_TouchList>();
        // Remembers who made the list: destruct releases an own list but only detaches a lent one.
        ownUserList_ = true;
    }
    chatInputBox = std::make_shared<VX_ChatInputBox>(&engine);
    chatInputBox->name = "chatInputBox";
    notificationBox = std::make_shared<VX_Notification>();
    notificationBox->name = "notificationBox";
    eventIndicator = std::make_shared<VX_EventIndicator>();
    eventIndicator->name = "eventIndicator";
    eventIndicator->setZDraw(true);
    spellBar = std::make_shared<VX_SpellBar>();
    spellBar->name = "spellBar";
    spellBar->setZDraw(true);
    spellBar->costPanel = engine.manaGenerator;
    unitProfilePane = std::make_shared<VX_UnitProfilePane>();
    unitProfilePane->name = "unitProfilePane";
    unitProfilePane->setZDraw(true);
    unitActionsPane = std::make_shared<VX_UnitActionsPane>();
    unitActionsPane->name = "unitActionsPane";
    summaryActionsPane->name = "summaryActionsPane";
    userActionsPane->name = "userActionsPane";
    leftBottomBarBlock->name = "leftBottomBarBlock";
    rightBottomBarBlock->name = "rightBottomBarBlock";
    // forget searches just these panes for a button's old slot, so a new pane that takes shared
    // buttons must be added here. The stored pointers are raw: they rely on the shared_ptr members
    // staying alive until destruct clears the list.
    for (VX_9Block* b : std::initializer_list<VX_9Block*>{leftBottomBarBlock.get(), rightBottomBarBlock.get(), summaryActionsPane.get(),
                    userActionsPane.get(), unitActionsPane.get()}) {
        b->setZDraw(true);
        slotPanes_.push_back(b);
    }
    // The click operations, bound in the order the screen has always used.
    viewProfileButton = makeButton("viewProfileButton", "View Profile", "");
    banButton = makeButton("banButton", "Ban User", "");
    playersButton = makeButton("playersButton", "", "players_icon");
    usersButton = makeButton("usersButton", "", "users_icon");
    menuButton = makeButton("menuButton", "", "gear_icon");
    logButton = makeButton("logButton", "", "log_icon");
    chatButton = makeButton("chatButton", "", "chat_icon");
    lineOfSightButton = makeButton("lineOfSightButton", "", "los_icon");
    endTurnButton = makeButton("endTurnButton", "", "endTurn_icon");
    spellsButton = makeButton("spellsButton", "", "mana_icon");
    summaryButton = makeButton("summaryButton", "", "backToSummary_icon");
    // Each handler captures this, so it tests destructed_ first; destruct also removes the
    // handlers before it releases any button.
    auto bind = [this](const ButtonPtr& b, void (VX_GameInterface::*fn)()) {
        b->setOnClick([this, fn] {
            if (!destructed_) (this->*fn)();
        });
    };
    bind(viewProfileButton, &VX_GameInterface::viewProfileButton_Click);
    bind(banButton, &VX_GameInterface::banButton_Click);
    bind(playersButton, &VX_GameInterface::playersButton_Click);
    bind(usersButton, &VX_GameInterface::usersButton_Click);
    bind(menuButton, &VX_GameInterface::menuButton_Click);
    bind(logButton, &VX_GameInterface::logButton_Click);
    bind(chatButton, &VX_GameInterface::chatButton_Click);
    bind(lineOfSightButton, &VX_GameInterface::lineOfSightButton_Click);
    bind(endTurnButton, &VX_GameInterface::endTurnButton_Click);
    bind(spellsButton, &VX_GameInterface::spellsButton_Click);
    bind(summaryButton, &VX_GameInterface::summaryButton_Click);
    // Nothing in this class enables the button again: whoever runs the turns has to do it.
    endTurnButton->disable();
    // The chat box lights the chat button while it is shown and puts the spell bar away.
    chatInputBox->onShownChanged = [this](bool shown) {
        if (destructed_) return;
        if (shown) {
            toggleOff_Spells();
            chatButton->toggleOn();
        } else {
            chatButton->toggleOff();
        }
    };
    attachOverlays();
}

// Gives null when there is no log, no window, or a window of another class, so callers must test
// the result.
VX_LogWindow* VX_GameInterface::logWindow() const {
    return engine_.log ? dynamic_cast<VX_LogWindow*>(engine_.log->window().get()) : nullptr;
}

// Can be run repeatedly: it only hands over the engine's current layers and sets the same callback
// again. The constructor calls it first, and each layout repeats it to pick up layers that were
// not there or have changed.
void VX_GameInterface::attachOverlays() {
    chatInputBox->setLayers(engine_.interfaceLayer, engine_.chatOverlayLayer);
    notificationBox->setPopUpsLayer(engine_.popupsLayer);
    eventIndicator->setEventsLayer(engine_.eventsLayer);
    if (auto* window = logWindow()) {
        window->setLogLayer(engine_.logLayer);
        window->onShownChanged = [this](bool shown) {
            if (destructed_) return;
            if (shown)
                logButton->toggleOn();
            else
                logButton->toggleOff();
        };
    }
}

// An earlier explicit destruct makes this call do nothing.
VX_GameInterface::~VX_GameInterface() {
    destruct();
}

VX_GameInterface::ButtonPtr VX_GameInterface::makeButton(const char* field, const std::string& label,
                                                        const std::string& icon) {
    auto b = std::make_shared<VX_TouchButton>(label, icon);
    b->name = field;
    return b;
}

// ---- layout ----

void VX_GameInterface::initScreen() {
    // activeView_ starts as the summary, so when this layout succeeds the forced switch inside it
    // has already drawn that view and the next call returns at once. The next call matters if
    // another view was asked for earlier.
    resizeScreen();
    switchView(VIEW_SUMMARY);
}

// Does nothing without a stage or after destruct. Without a DPI callback the layout is computed
// with a DPI of 0.
void VX_GameInterface::resizeScreen() {
    platform::Stage* stage = engine_.stage();
    if (!stage || destructed_) return;
    vxlayout::Input in;
    in.width = stage->stageWidth();
    in.height = stage->stageHeight();
    in.dpi = screenDpi_ ? screenDpi_() : 0;
    const vxlayout::Result next = vxlayout::compute(in);
    // A zero or tiny stage is not laid out: the last good layout stays until a usable size comes.
    if (!next.valid) return;
    // layout_ is replaced only by a valid result, so once hasLayout is true it stays true.
    layout_ = next;
    configureScreenAssets();
}

// The pane is made a square as wide as the side bar, because every slot pane has to fit across it.
void VX_GameInterface::resizePane(VX_9Block& pane) {
    pane.setSize(layout_.sideBarWidth, layout_.sideBarWidth);
    pane.setItemSize(layout_.itemSize, layout_.itemSize);
    pane.draw();
}

// Moves any piece, but sizes and redraws only those that are RDrawClip. A negative width or height
// from a cramped layout becomes 0.
void VX_GameInterface::setRect(platform::DisplayObject& piece, const vxlayout::Rect& r) {
    piece.x = r.x;
    piece.y = r.y;
    if (auto* d = dynamic_cast<RDrawClip*>(&piece)) {
        d->setSize(std::max(0, r.width), std::max(0, r.height));
        d->draw();
    }
}

// Puts a bar just above the lowest child of the layer, so whatever lies at the bottom stays there
// and everything else is drawn over the bar. With children A and B the bar goes to index 1,
// between them. In an empty layer, or when the bar itself is the lowest child, the index is 0.
void VX_GameInterface::insertBar(const std::shared_ptr<platform::DisplayObject>& bar) {
    auto& layer = *engine_.interfaceLayer;
    layer.addChildAt(bar, layer.numChildren() > 0 && layer.getChildAt(0) != bar ? 1 : 0);
}

void VX_GameInterface::addOnTop(const std::shared_ptr<platform::DisplayObject>& piece) {
    engine_.interfaceLayer->addChild(piece);
}

// Needs a valid layout_ and an interface layer. The order matters: pieces are sized and drawn
// first, then configureInterfaceSetup arranges them for the layout kind using their drawn heights,
// and the forced switchView fills in the current view last.
void VX_GameInterface::configureScreenAssets() {
    const auto& L = layout_;
    const int W = L.screenWidth, H = L.screenHeight, b = L.sideBarWidth, s = L.itemSize;
    // Steps 12 and 13: the bars and the bottom bar's blocks.
    setRect(*bottomBar, L.bottomBar);
    if (L.useBottomBar) {
        insertBar(bottomBar);
        for (auto* block : {leftBottomBarBlock.get(), rightBottomBarBlock.get()}) resizePane(*block);
        leftBottomBarBlock->x = L.leftBlock.x, leftBottomBarBlock->y = L.leftBlock.y;
        rightBottomBarBlock->x = L.rightBlock.x, rightBottomBarBlock->y = L.rightBlock.y;
        addOnTop(leftBottomBarBlock);
        addOnTop(rightBottomBarBlock);
    } else {
        // The previous layout may have had a bottom bar, so its pieces are taken off here and not
        // merely left unplaced.
        RM::removeFromDisplay(bottomBar);
        RM::removeFromDisplay(leftBottomBarBlock);
        RM::removeFromDisplay(rightBottomBarBlock);
    }
    // Step 14: the board.
    if (L.useLeftSideBar) {
        setRect(*leftSideBar, L.leftSideBar);
        leftPaneOpenPosition = 0;
        insertBar(leftSideBar);
    } else {
        RM::removeFromDisplay(leftSideBar);
    }
    if (engine_.grid) {
        // On a portrait stage the board leaves the foot of the open space empty: the tiles
        // stop with the board there, so the empty part does not read as more squares.
        const int tilesHeight = H > W ? std::min(H, L.board.y + L.board.height) : H;
        // A 480 by 800 stage whose board ends at 600 passes 600 as the tiles' height; an 800 by
        // 480 stage passes its full 480.
        engine_.grid->configureGrid(L.minItemSize, L.useLeftSideBar ? "center" : "left", L.minGridWidth,
                                    L.minGridHeight, W, tilesHeight);
    }
    // Steps 15 to 17: the right side bar and what it holds.
    setRect(*rightSideBar, L.rightSideBar);
    rightPaneOpenPosition = L.rightPaneOpenPosition;
    insertBar(rightSideBar);
    // The holders and the resource bar are children of the right side bar, so their positions are
    // relative to it: hence kBorder for x and not the layout's stage coordinates.
    rightSideBar->addChild(upperRightSideBar);
    rightSideBar->addChild(lowerRightSideBar);
    rightSideBar->addChild(resourceBar);
    setRect(*resourceBar, {kBorder, L.resourceBar.y, L.resourceBar.width, L.resourceBar.height});
    upperRightSideBar->x = kBorder, upperRightSideBar->y = 0;
    lowerRightSideBar->x = kBorder, lowerRightSideBar->y = L.lowerRightSideBar.y;
    // Step 18: the spell bar.
    spellBar->setSize(L.spellBar.width, L.spellBar.height);
    spellBar->setItemSize(s, s);
    // placeChatLines reads this y later, so the bar is positioned in every layout, even when it is
    // not on the screen.
    spellBar->x = L.spellBar.x, spellBar->y = L.spellBar.y;
    spellBar->draw();
    // Steps 19 to 23: portraits, cards, panes, players and users.
    unitProfilePane->x = 0;
    for (VX_9Block* pane : std::initializer_list<VX_9Block*>{summaryActionsPane.get(), unitActionsPane.get(), userActionsPane.get()})
        resizePane(*pane);
    for (auto* pane : {spellActionsPane.get(), manaGeneratorPane.get()})
        if (pane) resizePane(*pane);
    // In the right side bar the portraits stand 3 pixels in, past the bar's border: the pane
    // is that much narrower there, so it ends at the stage's edge.
    unitProfilePane->setSize(L.useLeftSideBar ? b : b - kBorder, L.unitPortraitsHeight);
    // Portrait slots keep a 70 to 91 shape, cut down to whole pixels: an item size of 48 gives a
    // height of 62, since 62.4 is truncated.
    unitProfilePane->setItemSize(s, std::trunc(s * 91.0 / 70.0));
    unitProfilePane->draw();
    unitDetailsPane->x = 0, unitDetailsPane->y = 0;
    // The card stands in a holder that starts kBorder pixels into the bar, so this width ends it
    // exactly at the bar's edge.
    unitDetailsPane->setSize(b - kBorder, L.unitCard.height);
    unitDetailsPane->draw();
    if (spellDetailsPane) {
        spellDetailsPane->setSizeByWidth(b - kBorder);
        spellDetailsPane->setItemSize(s, s);
        spellDetailsPane->x = 0, spellDetailsPane->y = 0;
        spellDetailsPane->draw();
    }
    // Eight badge rows; the pane keeps the badges' proportions and sets its own height.
    // The turn indicator reaches past the badges: in the right side bar it would leave the
    // stage, in the left one it would cover the board's first column, so the badges are
    // narrowed by its reach in both.
    double rowH = L.playersPaneHeight / double(VX_PlayersPane::ROWS);
    // Caps the row height so that a tall pane in a narrow bar does not stretch the badges. For a
    // bar 278 wide and a pane 400 high, a row is 50, below the cap of 70; the reach is then 16 and
    // the badge width 278 - 1 - 16 = 261.
    rowH = std::min(rowH, b * 70.0 / 278.0);
    const double reach = std::ceil(rowH * 14.0 / 45.0);
    // The lower limit of 1 keeps the badge width positive when the bar is narrower than the reach.
    playersPane->setItemSize(std::max(1.0, b - 1 - reach), rowH);
    playersPane->x = -2, playersPane->y = 0;
    playersPane->draw();
    // Must follow the players pane's draw, because with a left side bar the list takes its height
    // from that pane as drawn.
    fitUserList();
    mainUserList->x = 0, mainUserList->y = 0;
    userActionsPane->y = 0;
    // Steps 24 to 28: chat box, turn notice, event indicator, log window.
    attachOverlays();
    setRect(*chatInputBox, L.chatBox);
    chatInputBox->redrawChatMessages();
    // The notice's origin is its centre, over the open space.
    notificationBox->setSize(L.turnNotice.width, L.turnNotice.height);
    notificationBox->x = L.gridCenterX;
    notificationBox->y = L.gridCenterY;
    notificationBox->draw();
    eventIndicator->setItemSize(L.eventItemSize, L.eventItemSize);
    eventIndicator->x = L.eventIndicator.x, eventIndicator->y = L.eventIndicator.y;
    eventIndicator->draw();
    // The dice roller is drawn around its own origin: the centre of the open space.
    if (auto& dice = engine_.diceRoller) {
        dice->setSize(L.diceRoller.width, L.diceRoller.height);
        dice->setItemSize(L.eventItemSize, L.eventItemSize);
        dice->x = L.gridCenterX, dice->y = L.gridCenterY;
        dice->draw();
    }
    if (engine_.log) engine_.log->setSize(L.logWindow.width, L.logWindow.height, s);
    if (auto* window = logWindow()) window->x = L.logWindow.x, window->y = L.logWindow.y;
    // Step 29: zoom limits; every layout ends unzoomed.
    pinchZoom_maxScale = L.maxScale;
    // The bounds are kept here as public fields and also given to the engine; change both
    // together.
    pinchZoom_widthBound = static_cast<unsigned>(L.widthBound);
    pinchZoom_heightBound = static_cast<unsigned>(L.heightBound);
    engine_.setZoomParams(pinchZoom_maxScale, pinchZoom_widthBound, pinchZoom_heightBound);
    // Step 30.
    configureInterfaceSetup();
    // The view has not changed, so without force switchView would return early and leave the panes
    // just detached off the screen.
    switchView(activeView_, true);
    // A running mission places its dialog, hint button and pointer for this layout.
    if (engine_.tutorial) {
        // With a bottom bar the height passed on stops above it: a 480 high stage with a 70 high
        // bar gives 410. This runs after the view is drawn, when the buttons already stand in
        // their slots.
        const unsigned above = static_cast<unsigned>(L.useBottomBar ? H - L.bottomBarHeight : H);
        engine_.tutorial->resizeTutorial(static_cast<unsigned>(W), static_cast<unsigned>(L.openSpace),
                                         static_cast<unsigned>(s), L.useLeftSideBar ? static_cast<unsigned>(b) : 0u,
                                         static_cast<unsigned>(L.useBottomBar ? L.bottomBar.y : H), above);
    }
}

// Arranges what depends on the layout kind and not on the view. Everything that differs between
// kinds is detached first, because the last layout may have been of another kind and would leave
// pieces in the wrong bar.
void VX_GameInterface::configureInterfaceSetup() {
    const auto& L = layout_;
    const int H = L.screenHeight, h = L.bottomBarHeight, b = L.sideBarWidth;
    emptyPane(*leftBottomBarBlock);
    emptyPane(*rightBottomBarBlock);
    for (platform::DisplayObject* p : std::initializer_list<platform::DisplayObject*>{
             unitProfilePane.get(), playersPane.get(), mainUserList.get(), userActionsPane.get()})
        p->removeFromParent();
    // Slot 1 of the left block offers the list that is not shown: the users button while the
    // badges are up, the players button while the users list is.
    auto blocks = [&] {
        place(menuButton, *leftBottomBarBlock, 0);
        place(showPlayers_ ? usersButton : playersButton, *leftBottomBarBlock, 1);
        place(chatButton, *leftBottomBarBlock, 2);
        place(lineOfSightButton, *rightBottomBarBlock, 0);
        place(logButton, *rightBottomBarBlock, 1);
        place(endTurnButton, *rightBottomBarBlock, 2);
    };
    if (L.kind == vxlayout::Kind::ThreeBar) {
        addOnTop(spellBar);
        blocks();
        leftSideBar->addChild(unitProfilePane);
        unitProfilePane->y = 0;
        // Replaces the x of -2 that configureScreenAssets gives the pane for the other kinds.
        playersPane->x = -1;
        // Stands the pane on the bottom bar using its drawn height: a stage 800 high, a bar of 100
        // and a pane of 400 give y = 300. The pane must therefore be drawn before this runs.
        playersPane->y = (H - h) - static_cast<int>(playersPane->drawHeight());
        mainUserList->y = playersPane->y;
        userActionsPane->y = (H - h) - b;
        // showPlayers_ outlives a view change, so the left bar keeps the player's last choice
        // while the right bar shows a card.
        if (showPlayers_) {
            leftSideBar->addChild(playersPane);
        } else {
            showUserList(*leftSideBar);
            leftSideBar->addChild(userActionsPane);
        }
    } else if (L.kind == vxlayout::Kind::BottomBar) {
        addOnTop(spellBar);
        blocks();
        rightSideBar->addChild(unitProfilePane);
        unitProfilePane->x = kBorder, unitProfilePane->y = 0;
        // The portraits take the top of the right bar in this kind, so both holders move down from
        // where configureScreenAssets put them.
        upperRightSideBar->y = L.unitPortraitsHeight;
        // With portraits 100 high, a bar 200 wide and a resource bar of 40, the lower holder
        // starts at 100 + 3 + 200 - 40 = 263.
        lowerRightSideBar->y = L.unitPortraitsHeight + kBorder + b - L.resourceBarHeight;
        // The users view adds this pane straight to the right side bar in this kind, so its y is
        // measured from the bar and not from the lower holder.
        userActionsPane->y = (H - h) - b - L.resourceBarHeight;
    } else if (!spellsButton->isToggledOn()) {
        // Without a bottom bar the spell bar shows only while its button is lit, so one left over
        // from a bottom-bar layout is taken off.
        spellBar->removeFromParent();
    } else {
        addOnTop(spellBar);
    }
    // Comes last because it depends on whether the spell bar was just attached or removed.
    placeChatLines();
}

// In the side-bar layout the spell bar, while shown, stands in the chat box's band at the
// foot of the board: the chat lines then stack above the spell bar, not over it.
void VX_GameInterface::placeChatLines() {
    const bool barInBoxBand = hasLayout() && !layout_.useBottomBar && spellBar->parent();
    // An empty value means no spell bar is in the way. This has to run again after every change to
    // the spell bar's parent or position.
    chatInputBox->setLinesFoot(barInBoxBand ? std::optional<double>(spellBar->y) : std::nullopt);
}

// ---- slots and views ----

void VX_GameInterface::fitUserList() {
    // Does nothing before the first layout, when there is no width to fit.
    if (!hasLayout()) return;
    const auto& r = layout_.usersList;
    const auto width = static_cast<std::uint32_t>(std::max(0, r.width));
    // With a left side bar the layout's value is replaced: a pane drawn 400 high and an item size
    // of 50 leave 400 - 1.8 * 50 = 310 for the list.
    int height = r.height;
    // On the left side bar the list takes the players pane's place: its height follows the
    // pane as drawn, which may be lower than the layout's eight rows.
    if (layout_.kind == vxlayout::Kind::ThreeBar && playersPane->drawHeight() > 0)
        height = static_cast<int>(playersPane->drawHeight() - kUsersListInset * layout_.itemSize);
    mainUserList->setListColumnCount(1);
    mainUserList->setListColumnWidth(width);
    // A list 200 wide gets rows of 46, since 200 * 52 / 226 is 46.02 and the fraction is dropped.
    mainUserList->setRowHeight(static_cast<std::uint32_t>(width * kUserCellHeight / kUserCellWidth));
    // The inset can exceed a very low pane's height, so the result is held at 0 or more.
    mainUserList->setSize(width, std::max(0, height));
}

// The lobby keeps its list hidden while its own users tab is not shown.
void VX_GameInterface::showUserList(platform::DisplayObjectContainer& holder) {
    // The list is fitted again each time it is shown, because a lent list may carry the size and
    // columns its lobby gave it.
    fitUserList();
    mainUserList->visible = true;
    holder.addChild(mainUserList);
}

// Clears the matching slots but keeps them in place, so the other items' slot numbers do not
// shift. The caller must hold its own reference to the item, since clearing a slot drops one.
void VX_GameInterface::forget(const platform::DisplayObject& item) {
    for (auto* pane : slotPanes_)
        for (auto& slot : pane->menuItems)
            if (slot.get() == &item) slot.reset();
}

void VX_GameInterface::place(const ButtonPtr& button, VX_9Block& pane, unsigned slot) {
    // Without this the old pane would go on naming a button that has moved. The summary button,
    // for one, sits in slot 6 of the user actions, unit actions or summary actions pane, depending
    // on the view.
    forget(*button);
    pane.addMenuItemAt(button, slot);
}

void VX_GameInterface::emptyPane(VX_9Block& pane) {
    pane.removeAll();
}

void VX_GameInterface::emptyHolders() {
    // Only detaches the panes: the members and the engine still hold them, so the next view can
    // add them again.
    upperRightSideBar->removeChildren();
    lowerRightSideBar->removeChildren();
}

// Shows a view by moving existing panes, never by making new ones. Asking for the view already
// shown does nothing unless forced. A name that matches none of the seven VIEW constants is
// recorded but leaves the screen as it is.
void VX_GameInterface::switchView(const std::string& view, bool force) {
    if (!hasLayout() || destructed_) {
        // The recorded view is drawn by the forced call at the end of the first valid layout.
        activeView_ = view;
        return;
    }
    if (view == activeView_ && !force) return;
    // Set before anything else runs, so a nested request for the same view from an engine call
    // below returns early and does not recurse.
    activeView_ = view;
    const auto kind = layout_.kind;
    const bool three = kind == vxlayout::Kind::ThreeBar, bottom = kind == vxlayout::Kind::BottomBar;
    if (view == VIEW_SUMMARY) {
        engine_.deselectSelectedUnit();
        engine_.deselectSelectedSpell();
        // Deselecting may have asked for this view again; it is shown below.
        activeView_ = VIEW_SUMMARY;
        showPlayers_ = true;
        emptyHolders();
        if (three) {
            mainUserList->removeFromParent();
            userActionsPane->removeFromParent();
            leftSideBar->addChild(playersPane);
            place(usersButton, *leftBottomBarBlock, 1);
        } else if (bottom) {
            userActionsPane->removeFromParent();
            upperRightSideBar->addChild(playersPane);
            // The layout gives stage coordinates while the pane's parent is the holder, so the
            // holder's x is subtracted: 805 in a holder at 803 becomes 2.
            playersPane->x = layout_.playersPane.x - layout_.upperRightSideBar.x;
            playersPane->y = 0;
            place(usersButton, *leftBottomBarBlock, 1);
        } else {
            // Without a bottom bar this pane is the only home for the general buttons. The users
            // button is not among them: the users view is reached through the players view.
            emptyPane(*summaryActionsPane);
            place(logButton, *summaryActionsPane, 2);
            place(menuButton, *summaryActionsPane, 3);
            place(playersButton, *summaryActionsPane, 4);
            place(endTurnButton, *summaryActionsPane, 5);
            place(chatButton, *summaryActionsPane, 6);
            place(lineOfSightButton, *summaryActionsPane, 7);
            place(spellsButton, *summaryActionsPane, 8);
            upperRightSideBar->addChild(unitProfilePane);
            unitProfilePane->x = 0, unitProfilePane->y = 0;
            lowerRightSideBar->addChild(summaryActionsPane);
        }
    } else if (view == VIEW_PLAYERS) {
        showPlayers_ = true;
        if (three) {
            // Only the left side bar changes in this kind: the holders are not emptied, so a card
            // in the right side bar stays up.
            mainUserList->removeFromParent();
            userActionsPane->removeFromParent();
            leftSideBar->addChild(playersPane);
            place(usersButton, *leftBottomBarBlock, 1);
        } else if (bottom) {
            emptyHolders();
            userActionsPane->removeFromParent();
            upperRightSideBar->addChild(playersPane);
            playersPane->x = layout_.playersPane.x - layout_.upperRightSideBar.x;
            playersPane->y = 0;
            place(usersButton, *leftBottomBarBlock, 1);
        } else {
            emptyHolders();
            // The summary view uses the same pane in this kind, so its buttons in slots 2 to 5
            // would otherwise remain beside these three.
            emptyPane(*summaryActionsPane);
            place(summaryButton, *summaryActionsPane, 6);
            place(chatButton, *summaryActionsPane, 7);
            place(usersButton, *summaryActionsPane, 8);
            upperRightSideBar->addChild(playersPane);
            playersPane->y = 0;
            lowerRightSideBar->addChild(summaryActionsPane);
        }
    } else if (view == VIEW_USERS) {
        // Refreshes the host's name and the ban button, which come back through
        // setGameHostIndicator.
        engine_.updateGameHostIndicator();
        showPlayers_ = false;
        place(summaryButton, *userActionsPane, 6);
        place(viewProfileButton, *userActionsPane, 7);
        place(banButton, *userActionsPane, 8);
        if (three) {
            playersPane->removeFromParent();
            // In the players pane's place, standing on the bottom bar.
            mainUserList->x = 0, mainUserList->y = playersPane->y;
            showUserList(*leftSideBar);
            leftSideBar->addChild(userActionsPane);
            place(playersButton, *leftBottomBarBlock, 1);
        } else if (bottom) {
            emptyHolders();
            playersPane->removeFromParent();
            place(playersButton, *leftBottomBarBlock, 1);
            mainUserList->x = 0, mainUserList->y = 0;
            showUserList(*upperRightSideBar);
            // Being a child of the bar and not of a holder, this pane is not removed by
            // emptyHolders; the summary and players views detach it themselves.
            rightSideBar->addChild(userActionsPane);
            userActionsPane->x = 0;
        } else {
            emptyHolders();
            mainUserList->x = 0, mainUserList->y = 0;
            showUserList(*upperRightSideBar);
            lowerRightSideBar->addChild(userActionsPane);
            userActionsPane->x = 0, userActionsPane->y = 0;
        }
    } else if (view == VIEW_UNIT) {
        emptyHolders();
        upperRightSideBar->addChild(unitDetailsPane);
        lowerRightSideBar->addChild(unitActionsPane);
        // Kept as a separate method because the unit pane needs these buttons put back when it
        // turns to another unit while this view is open.
        placeUnitPaneControls();
        keepPlayersBelowCards();
    } else if (view == VIEW_SPELL || view == VIEW_TARGETING) {
        emptyHolders();
        // Choosing a spell and targeting it share one card and differ only in the pane below. A
        // missing engine pane leaves its holder empty.
        if (spellDetailsPane) upperRightSideBar->addChild(spellDetailsPane);
        if (auto pane = view == VIEW_SPELL ? spellActionsPane : manaGeneratorPane) lowerRightSideBar->addChild(pane);
        keepPlayersBelowCards();
    } else if (view == VIEW_STATUS_EFFECT) {
        // The spell card takes the lower holder, where the other card views have their buttons.
        emptyHolders();
        upperRightSideBar->addChild(unitDetailsPane);
        if (spellDetailsPane) lowerRightSideBar->addChild(spellDetailsPane);
        keepPlayersBelowCards();
    }
}

// Applies only to the bottom-bar kind, and only while the badges and not the users list are the
// player's choice.
void VX_GameInterface::keepPlayersBelowCards() {
    // A tall bottom-bar stage keeps the badges in sight under a card view.
    if (layout_.kind != vxlayout::Kind::BottomBar || !showPlayers_) return;
    if (!layout_.playersBelowCards) {
        playersPane->removeFromParent();
        return;
    }
    // Added to the bar and not to a holder, so the layout's stage coordinates are reduced by the
    // bar's own position.
    rightSideBar->addChild(playersPane);
    playersPane->x = layout_.playersPaneBelowCards.x - layout_.rightSideBar.x;
    playersPane->y = layout_.playersPaneBelowCards.y - layout_.rightSideBar.y;
}

// May be called at any time: it acts only while the unit view is shown in a valid layout.
void VX_GameInterface::placeUnitPaneControls() {
    if (!hasLayout() || destructed_ || activeView_ != VIEW_UNIT) return;
    const auto kind = layout_.kind;
    if (kind != vxlayout::Kind::BottomBar && kind != vxlayout::Kind::ThreeBar) {
        // Only the kind without a bottom bar needs these two here. In the others the line of sight
        // button must keep its place in the right block, and the spell bar is always on the
        // screen.
        place(lineOfSightButton, *unitActionsPane, 7);
        place(spellsButton, *unitActionsPane, 8);
    }
    place(summaryButton, *unitActionsPane, 6);
}

// ---- buttons ----

bool VX_GameInterface::passesTutorialGate(const VX_TouchButton& button) const {
    // A refused click also brings up the mission's instruction, so ask once per click. Summary,
    // line of sight, players and end turn go through this gate; the other buttons act without it.
    const auto& t = engine_.tutorial;
    if (!t || t->actionsEnabled() || t->activeButton() == &button) return true;
    t->showInstructionPrompt();
    return false;
}

void VX_GameInterface::summaryButton_Click() {
    if (!passesTutorialGate(*summaryButton)) return;
    engine_.resetTargetingSelection();
    switchView(VIEW_SUMMARY);
}

void VX_GameInterface::lineOfSightButton_Click() {
    if (!passesTutorialGate(*lineOfSightButton)) return;
    if (!lineOfSightButton->isToggledOn()) {
        hideChatInputBox();
        // toggleOff_LOS uses this same reset to leave the tool, so here it has to come before the
        // tool is switched on, not after.
        engine_.resetTargetingSelection();
        lineOfSightButton->toggleOn();
        if (engine_.grid) engine_.grid->enableLOSTool();
        engine_.lineOfSightToolOn = true;
        engine_.setTargetCursor();
        toggleOff_Spells();
    } else {
        toggleOff_LOS();
    }
}

void VX_GameInterface::toggleOff_LOS() {
    engine_.resetTargetingSelection();
    lineOfSightButton->toggleOff();
}

// Does not light the button itself: the box reports its state through onShownChanged.
void VX_GameInterface::chatButton_Click() {
    if (chatInputShown())
        hideChatInputBox();
    else
        showChatInputBox();
}

bool VX_GameInterface::chatInputShown() const {
    return chatInputBox->isShown();
}

void VX_GameInterface::showChatInputBox() {
    if (!engine_.interfaceLayer || destructed_) return;
    chatInputBox->showChatInputBox();
}

void VX_GameInterface::hideChatInputBox() {
    if (destructed_) return;
    // Closing a box that is not open changes nothing, not even the typed text's focus.
    if (chatInputBox->isShown()) chatInputBox->hideChatInputBox();
}

void VX_GameInterface::spellsButton_Click() {
    if (!spellsButton->isToggledOn())
        toggleOn_Spells();
    else
        toggleOff_Spells();
}

void VX_GameInterface::toggleOn_Spells() {
    // Without an active player there are no spells to show, so the button stays unlit.
    if (!engine_.activePlayer()) return;
    // The chat box and the spell bar share a band in the side-bar layout, so the box goes first.
    // Its callback then only unlights the chat button.
    hideChatInputBox();
    spellsButton->toggleOn();
    addOnTop(spellBar);
    placeChatLines();
}

void VX_GameInterface::toggleOff_Spells() {
    if (!engine_.activePlayer()) return;
    spellsButton->toggleOff();
    // With a bottom bar the spell bar has its own place and stays on the screen; only the button's
    // light changes.
    if (hasLayout() && !layout_.useBottomBar) spellBar->removeFromParent();
    placeChatLines();
}

void VX_GameInterface::playersButton_Click() {
    if (!passesTutorialGate(*playersButton)) return;
    switchView(VIEW_PLAYERS);
}

void VX_GameInterface::usersButton_Click() {
    // Without a connection there is no room to list, so a prompt explains the button and the view
    // does not change.
    if (engine_.isConnected()) {
        switchView(VIEW_USERS);
        return;
    }
    VX_PromptRequest p;
    p.className = "VX_MessagePrompt";
    p.title = USERS_TITLE;
    p.text = USERS_TEXT;
    engine_.showPrompt(p);
}

void VX_GameInterface::endTurnButton_Click() {
    if (!passesTutorialGate(*endTurnButton)) return;
    // Asks for confirmation only when no mission runs, the turn time is 0 and action warnings are
    // on; otherwise the turn ends at once. The mission test comes first, so the timer is not read
    // during a mission.
    if (!engine_.tutorial && engine_.turnTimer->turnTime() == 0 && engine_.showActionWarnings()) {
        VX_PromptRequest p;
        p.className = "VX_ChoicePrompt";
        p.title = END_TURN_TITLE;
        p.text = END_TURN_TEXT;
        // The answers capture the engine and a weak button, not this, so they still work if the
        // interface is gone: the lock then gives null and the prompt merely closes. The engine
        // itself must outlive the prompt.
        VX_Engine* e = &engine_;
        std::weak_ptr<VX_TouchButton> button = endTurnButton;
        // The answer may come after the turn changed hands or the battle ended: it is checked then.
        p.choices.push_back({"Yes", [e, button] {
                                 auto b = button.lock();
                                 e->hidePrompt();
                                 if (b && b->isEnabled() && !e->gameOver && e->endTurnButtonEnabled)
                                     e->sendEndTurnCommand();
                             }});
        p.choices.push_back({"No", [e] { e->hidePrompt(); }});
        engine_.showPrompt(p);
        return;
    }
    engine_.sendEndTurnCommand();
}

bool VX_GameInterface::logShown() const {
    auto* window = logWindow();
    return window && window->isShowing();
}

// The lobby's own buttons act on the row selected in its list, which the users view shows.
void VX_GameInterface::viewProfileButton_Click() {
    // Runs the lobby button's own handler as if it had been clicked. With no lobby, or no handler
    // set, nothing happens.
    if (auto lobbyButton = engine_.mainViewProfileButton(); lobbyButton && lobbyButton->onClick())
        lobbyButton->onClick()();
}

void VX_GameInterface::banButton_Click() {
    if (auto lobbyButton = engine_.mainBanButton(); lobbyButton && lobbyButton->onClick())
        lobbyButton->onClick()();
}

void VX_GameInterface::setGameHostIndicator(const std::string& hostName, bool banEnabled) {
    if (destructed_) return;
    userActionsPane->setGameHostName(hostName);
    if (banEnabled)
        banButton->enable();
    else
        banButton->disable();
}

// The button's light is not set here: the log window's onShownChanged does that, so it is also
// right when the window is closed some other way.
void VX_GameInterface::logButton_Click() {
    if (engine_.log) engine_.log->toggleLog();
}

void VX_GameInterface::menuButton_Click() {
    // The overlay game menu belongs to the program's screens; a battle on its own has none.
    if (engine_.VXMain) engine_.VXMain->toggleGameMenu();
}

// Releases the pieces once; further calls return at once. The flag is set before any release, so
// callbacks fired on the way down find it and do nothing.
void VX_GameInterface::destruct() {
    if (destructed_) return;
    destructed_ = true;
    // All handlers are removed in a pass of their own, so no button can still call into this
    // object while the others are being released.
    for (auto* b : {&viewProfileButton, &banButton, &playersButton, &usersButton, &menuButton, &logButton,
                    &chatButton, &lineOfSightButton, &endTurnButton, &spellsButton, &summaryButton})
        if (*b) (*b)->setOnClick(nullptr);
    for (auto* b : {&viewProfileButton, &banButton, &playersButton, &usersButton, &menuButton, &logButton,
                    &chatButton, &lineOfSightButton, &endTurnButton, &spellsButton, &summaryButton})
        RM::destruct(*b);
    // The log owns its window, which may outlive this object, so the callback that captures this
    // has to be dropped.
    if (auto* window = logWindow()) window->onShownChanged = nullptr;
    chatInputBox->onShownChanged = nullptr;
    // The lobby's list is only lent: it leaves before the bars that may hold it are released.
    if (ownUserList_) {
        RM::destruct(mainUserList);
    } else if (mainUserList) {
        mainUserList->removeFromParent();
        mainUserList.reset();
    }
    RM::destruct(rightSideBar);
    RM::destruct(leftSideBar);
    RM::destruct(bottomBar);
    RM::destruct(playersPane);
    RM::destruct(chatInputBox);
    RM::destruct(notificationBox);
    RM::destruct(eventIndicator);
    // The engine's own panes are the engine's to release.
    spellDetailsPane.reset();
    spellActionsPane.reset();
    manaGeneratorPane.reset();
    RM::destruct(unitDetailsPane);
    RM::destruct(resourceBar);
    RM::destruct(upperRightSideBar);
    RM::destruct(lowerRightSideBar);
    for (auto* p : {&leftBottomBarBlock, &rightBottomBarBlock, &summaryActionsPane}) RM::destruct(*p);
    RM::destruct(userActionsPane);
    RM::destruct(spellBar);
    RM::destruct(unitProfilePane);
    RM::destruct(unitActionsPane);
    // The raw pointers would dangle after the panes are released; with the list empty, a late
    // forget finds nothing to walk.
    slotPanes_.clear();
}
