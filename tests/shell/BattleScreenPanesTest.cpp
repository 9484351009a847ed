// The battle screen's players pane, event pop-up, log window, chat box and the placement of
// every piece, played through the script driver as a person in seat 1 plays them.
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "BattleScreenTestKit.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_PlayerBadge.hpp"
#include "view/VX_ProfileButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "view/VX_SpellButton.hpp"
#include "view/chat/VX_ChatMessage.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "view/VX_LogWindow.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

class BattleScreenPanesTest : public battletest::BattleScreenFixture {
protected:
    bool myTurn() { return engine().isPlayerTakingTurn(*engine().activePlayer()) && engine().endTurnButtonEnabled; }
    void waitForMyTurn() {
        for (int i = 0; i < 20000 && !myTurn(); ++i) play("wait 1");
        ASSERT_TRUE(myTurn());
    }
    void endMyTurn() {
        play("tap \"endTurnButton\"");
        play("tap? \"promptYes\"");
    }
    Rectangle onStage(const DisplayObject& o) { return o.getBounds(stage.get()); }
    // Where a drawn piece stands and the size it was drawn at (its bounds also count parts
    // that show nothing, such as an empty label under an icon).
    Rectangle placed(const DisplayObject& o) {
        const auto* clip = dynamic_cast<const RDrawClip*>(&o);
        if (!clip) return onStage(o);
        const Point at = o.localToGlobal({0, 0});
        return {at.x, at.y, double(clip->drawWidth()) * o.scaleX, double(clip->drawHeight()) * o.scaleY};
    }

};

bool overlap(const Rectangle& a, const Rectangle& b) {
    // Whole pixels: a shared edge is no overlap.
    return a.x + 0.5 < b.right() && b.x + 0.5 < a.right() && a.y + 0.5 < b.bottom() && b.y + 0.5 < a.bottom();
}

std::string text(const Rectangle& r) {
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return s.str();
}

}  // namespace

// Each player has a badge in turn order with its name and counts; the turn indicator moves
// to the next player's badge at the end of a turn.
TEST_F(BattleScreenPanesTest, ThePlayersPaneShowsBothPlayersAndTheIndicatorFollowsTheTurn) {
    open(800, 480, 96);
    auto& pane = *gi().playersPane;
    ASSERT_NE(pane.stage(), nullptr) << "the three-bar layout shows the players in the left side bar";
    EXPECT_EQ(pane.parent(), gi().leftSideBar.get());
    ASSERT_EQ(engine().turnOrder.size(), 2u);
    std::vector<VX_PlayerBadge*> badges;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& player = *engine().turnOrder[i];
        VX_PlayerBadge* badge = screen().badgeOf(player);
        ASSERT_NE(badge, nullptr) << i;
        EXPECT_EQ(pane.menuItems[i].get(), badge) << "slot " << i << " is the turn-order place";
        EXPECT_EQ(badge->name, "badge" + std::to_string(i + 1));
        EXPECT_EQ(badge->playerName(), player.playerName);
        EXPECT_EQ(badge->cardsLeft->text(), player.playerBadge.cardsLeft);
        EXPECT_EQ(badge->manaLeft->text(), player.playerBadge.manaLeft);
        EXPECT_NE(badge->stage(), nullptr);
        EXPECT_GT(badge->drawWidth(), 0u);
        badges.push_back(badge);
    }
    EXPECT_DOUBLE_EQ(pane.turnIndicator->y, badges[0]->y) << "the first in turn order starts";
    // The indicator stays in the left side bar, off the board's first column, and each name
    // is shown whole to its left.
    const Rectangle indicator = onStage(*pane.turnIndicator);
    EXPECT_LE(indicator.right(), gi().layout().board.x + 0.5) << text(indicator);
    for (auto* badge : badges) {
        bool named = false;
        for (const auto& child : badge->children())
            if (auto* picture = dynamic_cast<const Bitmap*>(child.get()); picture && picture->bitmapData())
                for (const auto& baked : picture->bitmapData()->bakedTexts) {
                    if (baked.text != badge->playerName()) continue;
                    named = true;
                    EXPECT_FALSE(baked.cut) << baked.text;
                    const Rectangle ink = picture->concatenatedMatrix().apply(baked.ink);
                    EXPECT_LE(ink.right(), indicator.x + 0.5) << baked.text << " runs under the indicator";
                }
        EXPECT_TRUE(named) << badge->playerName();
    }
    waitForMyTurn();
    play("wait 12");
    VX_PlayerBadge* mine = screen().badgeOf(*engine().activePlayer());
    VX_PlayerBadge* theirs = mine == badges[0] ? badges[1] : badges[0];
    EXPECT_DOUBLE_EQ(pane.turnIndicator->y, mine->y);
    endMyTurn();
    play("wait 12");
    EXPECT_EQ(pane.playerTakingTurnBadge(), theirs);
    EXPECT_DOUBLE_EQ(pane.turnIndicator->y, theirs->y) << "the indicator moved over 10 frames";
    // The side-bar layout shows the players through the players button.
    open(800, 480, 160);
    play("tap \"playersButton\"");
    EXPECT_EQ(gi().playersPane->parent(), gi().upperRightSideBar.get());
    EXPECT_LE(onStage(*gi().playersPane->turnIndicator).right(), 800.5) << "the indicator stays on the stage";
}

// An action of the computer player shows who acts and with what over the board, then the
// pop-up fades and lets its pictures go.
TEST_F(BattleScreenPanesTest, AnActionShowsTheEventPopUpWhichFadesAfterItsDelay) {
    open(800, 480, 96);
    waitForMyTurn();
    endMyTurn();
    auto& pop = *gi().eventIndicator;
    for (int i = 0; i < 4000 && !pop.showing(); ++i) play("wait 1");
    ASSERT_TRUE(pop.showing()) << "the computer player acted without a pop-up";
    ASSERT_EQ(pop.parent(), engine().eventsLayer.get());
    play("wait " + std::to_string(VX_EventIndicator::ICON_AFTER + VX_EventIndicator::GROW_FRAMES));
    ASSERT_TRUE(pop.showing());
    ASSERT_TRUE(pop.menuItems[0] && pop.menuItems[1]) << "the actor's profile and the action's icon";
    EXPECT_DOUBLE_EQ(pop.menuItems[0]->scaleX, 1);
    const Rectangle box = onStage(pop);
    const auto& L = gi().layout();
    EXPECT_NEAR(box.x + box.width / 2, L.gridCenterX, L.eventItemSize) << text(box);
    EXPECT_GE(box.x, L.board.x) << "over the board";
    EXPECT_LE(box.right(), L.board.x + L.board.width);
    std::weak_ptr<DisplayObject> actor = pop.menuItems[0];
    play("wait " + std::to_string(VX_EventIndicator::eventDelay + VX_EventIndicator::FADE_FRAMES));
    EXPECT_EQ(pop.parent(), nullptr);
    play("wait 1");
    EXPECT_TRUE(actor.expired()) << "the pop-up released what it showed";
}

// The log button opens the window with the battle's log; the text follows new entries, the
// wheel and the scroll bar move it, and without following the place stays.
TEST_F(BattleScreenPanesTest, TheLogWindowOpensAndScrollsByWheelThumbAndTrack) {
    open(1280, 720, 96);
    VX_LogWindow* window = gi().logWindow();
    ASSERT_NE(window, nullptr);
    play("tap \"logButton\"");
    ASSERT_TRUE(window->isShowing());
    EXPECT_TRUE(gi().logButton->isToggledOn());
    for (int i = 0; i < 80; ++i) engine().log->appendToGameLog("Line " + std::to_string(i) + "<br>");
    play("wait 1");
    auto& field = *window->logTextField;
    auto& bar = *window->logTextFieldScrollBar;
    ASSERT_GT(field.maxScrollV(), 10);
    EXPECT_EQ(field.scrollV(), field.maxScrollV()) << "following new entries";
    EXPECT_TRUE(bar.canScroll());
    EXPECT_NEAR(bar.thumb->y + bar.thumb->height(), bar.barHeight(), 1.5) << "the thumb stands at the end";
    const Rectangle text = onStage(field);
    play("wheel " + std::to_string(int(text.x + 40)) + " " + std::to_string(int(text.y + 40)) + " 5");
    play("wait 1");
    EXPECT_EQ(field.scrollV(), field.maxScrollV() - 5);
    EXPECT_LT(bar.thumb->y + bar.thumb->height(), bar.barHeight() - 1) << "the thumb followed the wheel";
    // Dragging the thumb to the top of the track shows the first line.
    const Rectangle thumb = onStage(*bar.thumb);
    const Rectangle track = onStage(*bar.track);
    const int tx = int(thumb.x + thumb.width / 2);
    play("drag " + std::to_string(tx) + " " + std::to_string(int(thumb.y + 4)) + " " + std::to_string(tx) + " " +
         std::to_string(int(track.y - 50)));
    EXPECT_EQ(field.scrollV(), 1);
    EXPECT_DOUBLE_EQ(bar.thumb->y, 0);
    // A tap on the track below the thumb pages down.
    play("tap " + std::to_string(tx) + " " + std::to_string(int(track.bottom() - 4)));
    EXPECT_GT(field.scrollV(), 1);
    // Without following, a new entry leaves the text where the player left it.
    window->checkBoxes->autoScroll->setSelected(false);
    const int kept = field.scrollV();
    engine().log->appendToGameLog("One more<br>");
    EXPECT_EQ(field.scrollV(), kept);
    window->checkBoxes->autoScroll->setSelected(true);
    engine().log->appendToGameLog("And another<br>");
    EXPECT_EQ(field.scrollV(), field.maxScrollV());
    play("tap \"closeButton\"");
    EXPECT_FALSE(window->isShowing());
    EXPECT_FALSE(gi().logButton->isToggledOn());
}

// Offline, a typed line shows at once above the chat box and in the chat log, its markup
// shown as typed; sending closes the box and darkens the chat button.
TEST_F(BattleScreenPanesTest, ATypedChatLineAppearsAboveTheChatBoxAndInTheLog) {
    open(1280, 720, 96);
    auto& box = *gi().chatInputBox;
    play("tap \"chatButton\"");
    ASSERT_TRUE(box.isShown());
    EXPECT_TRUE(gi().chatButton->isToggledOn());
    play("wait 2");
    play("type hello <b>there</b>");
    play("key Enter");
    EXPECT_FALSE(box.isShown());
    EXPECT_FALSE(gi().chatButton->isToggledOn());
    ASSERT_EQ(box.overlayChatMessages().size(), 1u);
    const auto& line = *box.overlayChatMessages().front();
    EXPECT_NE(line.html().find("hello &lt;b&gt;there&lt;/b&gt;"), std::string::npos) << line.html();
    EXPECT_NE(engine().log->chatLog.find("hello &lt;b&gt;there&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(line.parent(), engine().chatOverlayLayer.get());
    EXPECT_DOUBLE_EQ(line.y + line.drawHeight(), box.y) << "the newest line stands on the box";
    // Opened again with Enter, the box is empty and a second line stacks under the first.
    play("key Enter");
    ASSERT_TRUE(box.isShown());
    play("wait 2");
    EXPECT_EQ(box.inputField->text(), "");
    play("type second");
    play("tap \"sendButton\"");
    ASSERT_EQ(box.overlayChatMessages().size(), 2u);
    EXPECT_LT(box.overlayChatMessages()[1]->y, box.overlayChatMessages()[0]->y);
    play("wait " + std::to_string(VX_ChatMessage::SHOW_FRAMES + VX_ChatMessage::FADE_FRAMES + 2));
    EXPECT_TRUE(box.overlayChatMessages().empty()) << "both lines faded";
}

// Every layout places the bars, blocks, spell bar, resource bar, portraits and badges inside
// the window; the board is covered by no bar, and the pieces of one bar do not overlap.
TEST_F(BattleScreenPanesTest, EveryLayoutPlacesEachPieceInsideTheWindowWithoutOverlap) {
    struct Row {
        int w, h, dpi;
    };
    for (const Row& row : {Row{1920, 1080, 96}, Row{1280, 720, 96}, Row{800, 480, 96}, Row{800, 480, 160},
                           Row{1024, 768, 132}, Row{960, 540, 320}, Row{480, 800, 160}, Row{600, 1000, 96},
                           Row{400, 340, 96}}) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " at " + std::to_string(row.dpi));
        open(row.w, row.h, row.dpi);
        const auto& L = gi().layout();
        ASSERT_TRUE(L.valid);
        const Rectangle window{0, 0, double(row.w), double(row.h)};
        const Rectangle board{double(L.board.x), double(L.board.y), double(L.board.width), double(L.board.height)};
        std::vector<std::pair<std::string, Rectangle>> pieces;
        auto add = [&](const std::string& name, const DisplayObject& o) {
            if (o.stage()) pieces.emplace_back(name, placed(o));
        };
        add("rightSideBar", *gi().rightSideBar);
        add("leftSideBar", *gi().leftSideBar);
        add("bottomBar", *gi().bottomBar);
        add("resourceBar", *gi().resourceBar);
        add("spellBar", *gi().spellBar);
        add("unitProfilePane", *gi().unitProfilePane);
        if (gi().unitProfilePane->stage())
            for (const auto& u : engine().activePlayer()->units)
                if (auto* unit = dynamic_cast<VX_Unit*>(u.get()); unit && unit->profileButton)
                    add(unit->profileButton->name, *unit->profileButton);
        for (auto* block : {gi().leftBottomBarBlock.get(), gi().rightBottomBarBlock.get(), gi().summaryActionsPane.get()})
            for (const auto& item : block->menuItems)
                if (item) add(item->name, *item);
        for (const auto& item : gi().playersPane->menuItems)
            if (item) add(item->name, *item);
        for (const auto& [name, r] : pieces) {
            // The players pane stands one pixel left of its bar's edge, as the layout puts it.
            const double left = name.rfind("badge", 0) == 0 ? -1.5 : -0.5;
            EXPECT_GE(r.x, left) << name << " " << text(r);
            EXPECT_GE(r.y, -0.5) << name << " " << text(r);
            EXPECT_LE(r.right(), window.right() + 0.5) << name << " " << text(r);
            EXPECT_LE(r.bottom(), window.bottom() + 0.5) << name << " " << text(r);
        }
        for (const char* bar : {"rightSideBar", "leftSideBar", "bottomBar"})
            for (const auto& [name, r] : pieces)
                if (name == bar) {
                    EXPECT_FALSE(overlap(r, board)) << name << " covers the board " << text(r);
                }
        // The pieces that stand on the bars, two by two (the bars themselves lie under them).
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                const auto& [a, ra] = pieces[i];
                const auto& [b, rb] = pieces[j];
                if (a.find("SideBar") != std::string::npos || a == "bottomBar" || b.find("SideBar") != std::string::npos ||
                    b == "bottomBar")
                    continue;
                if ((a == "unitProfilePane" && b.rfind("portrait", 0) == 0) ||
                    (b == "unitProfilePane" && a.rfind("portrait", 0) == 0))
                    continue;  // the pane holds the portraits
                EXPECT_FALSE(overlap(ra, rb)) << a << " " << text(ra) << " and " << b << " " << text(rb);
            }
        // The open space's pop-ups stand over the board.
        const Rectangle pop{double(L.eventIndicator.x), double(L.eventIndicator.y), double(L.eventIndicator.width),
                            double(L.eventIndicator.height)};
        EXPECT_GE(pop.x, 0);
        EXPECT_LE(pop.right(), row.w);
        // The log window covers the open space above the bottom bar.
        VX_LogWindow* log = gi().logWindow();
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->x, L.logWindow.x);
        EXPECT_EQ(log->y, 0);
        EXPECT_GE(L.logWindow.x, 0);
        EXPECT_LE(L.logWindow.x + L.logWindow.width, row.w);
        EXPECT_EQ(L.logWindow.height, L.useBottomBar ? row.h - L.bottomBarHeight : row.h);
        EXPECT_DOUBLE_EQ(log->logPane->height(), L.logWindow.height);
    }
}

// The spell bar holds the hand in hand order, labelled 1 on; outside the player's own turn
// every card is dimmed, and in it a card that can be cast is bright.
TEST_F(BattleScreenPanesTest, TheSpellBarHoldsTheHandInOrderAndDimsItOutsideMyTurn) {
    open(1280, 720, 96);
    const auto hand = engine().activePlayer()->spellHand().spells();
    ASSERT_FALSE(hand.empty());
    const auto& icons = gi().spellBar->icons();
    ASSERT_EQ(icons.size(), hand.size());
    auto button = [&](std::size_t i) {
        return std::dynamic_pointer_cast<VX_SpellButton>(
            dynamic_cast<VX_SpellAction&>(*hand[i]).spellButton());
    };
    for (std::size_t i = 0; i < hand.size(); ++i) {
        EXPECT_EQ(icons[i], button(i)) << i;
        EXPECT_EQ(button(i)->name, "spellBar" + std::to_string(i + 1));
        EXPECT_EQ(button(i)->label(), std::to_string(i + 1));
        EXPECT_NE(button(i)->stage(), nullptr);
    }
    waitForMyTurn();
    endMyTurn();
    play("wait 2");
    ASSERT_FALSE(myTurn());
    for (std::size_t i = 0; i < hand.size(); ++i)
        EXPECT_FALSE(button(i)->spellBM->colorTransform.isIdentity()) << "dimmed in another's turn: " << i;
    waitForMyTurn();
    play("wait 2");
    for (const auto& c : engine().activePlayer()->spellHand().spells()) {
        auto& card = dynamic_cast<VX_SpellAction&>(*c);
        const bool bright = std::dynamic_pointer_cast<VX_SpellButton>(card.spellButton())
                                ->spellBM->colorTransform.isIdentity();
        EXPECT_EQ(bright, card.getDisabledExplanation().empty()) << card.spellButton()->name;
    }
}

// Tapping a status effect's icon shows its card under the unit card; when the effect ends
// the unit's own view comes back.
TEST_F(BattleScreenPanesTest, AStatusEffectsCardShowsUnderTheUnitCardUntilTheEffectEnds) {
    open(1280, 720, 96);
    play("tap \"portrait1\"");
    ASSERT_EQ(gi().activeView(), "unit");
    auto effect = std::make_unique<VX_StatusEffect>(engine(), "stun_icon", "Stunned", "Cannot act.", true);
    effect->showEffectCard();  // what a tap on its icon does
    EXPECT_EQ(gi().activeView(), "statusEffect");
    EXPECT_EQ(gi().unitDetailsPane->parent(), gi().upperRightSideBar.get());
    ASSERT_EQ(gi().spellDetailsPane->parent(), gi().lowerRightSideBar.get());
    EXPECT_EQ(engine().spellDetailsPane->name, "Stunned");
    EXPECT_EQ(gi().spellDetailsPane->drawWidth(), unsigned(gi().layout().sideBarWidth - 3));
    effect->destruct();
    EXPECT_EQ(gi().activeView(), "unit");
    EXPECT_EQ(gi().unitActionsPane->parent(), gi().lowerRightSideBar.get());
    effect.reset();
}
