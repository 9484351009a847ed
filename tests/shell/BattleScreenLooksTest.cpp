// What a player sees of the battle screen's cards, chat lines, clock, pop-ups and badges,
// played through the script driver as a person in seat 1 plays them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/BuiltBundles.hpp"
#include "platform/resources/BundleArt.hpp"
#include "shell/BattleScreenCommand.hpp"
#include "BattleScreenTestKit.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_PlayerBadge.hpp"
#include "view/VX_ResourceBar.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "view/VX_Notification.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "view/chat/VX_ChatMessage.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using namespace platform;

namespace {

class BattleScreenLooksTest : public battletest::BattleScreenFixture {
protected:
    void open(int w, int h, int dpi) {
        // The program's own art, as the player sees it.
        static const bool registered = [] {
            platform::registerBundleArt(vxtest::builtBundles(), platform::ArtLibrary::instance());
            return true;
        }();
        (void)registered;
        BattleScreenFixture::open(w, h, dpi);
    }
    bool myTurn() { return engine().isPlayerTakingTurn(*engine().activePlayer()) && engine().endTurnButtonEnabled; }
    void waitForMyTurn() {
        for (int i = 0; i < 20000 && !myTurn(); ++i) play("wait 1");
        ASSERT_TRUE(myTurn());
    }
    void endMyTurn() {
        play("tap \"endTurnButton\"");
        play("tap? \"promptYes\"");
    }
    Rectangle placed(const DisplayObject& o) {
        const auto* clip = dynamic_cast<const RDrawClip*>(&o);
        const Point at = o.localToGlobal({0, 0});
        if (!clip) return o.getBounds(stage.get());
        return {at.x, at.y, double(clip->drawWidth()) * o.scaleX, double(clip->drawHeight()) * o.scaleY};
    }
    std::vector<VX_SpellButton*> hand() {
        std::vector<VX_SpellButton*> out;
        for (const auto& c : engine().activePlayer()->spellHand().spells())
            if (auto* card = dynamic_cast<VX_SpellAction*>(c.get()); card && card->spellButton())
                out.push_back(dynamic_cast<VX_SpellButton*>(card->spellButton().get()));
        return out;
    }

};

bool overlap(const Rectangle& a, const Rectangle& b) {
    return a.x + 0.5 < b.right() && b.x + 0.5 < a.right() && a.y + 0.5 < b.bottom() && b.y + 0.5 < a.bottom();
}

std::string text(const Rectangle& r) {
    std::ostringstream s;
    s << r.x << "," << r.y << " " << r.width << "x" << r.height;
    return s.str();
}

// Whether `a` is drawn above `b`: the later child of their closest common ancestor.
bool drawnAbove(const DisplayObject& a, const DisplayObject& b) {
    std::vector<const DisplayObject*> chainA, chainB;
    for (const DisplayObject* o = &a; o; o = o->parent()) chainA.insert(chainA.begin(), o);
    for (const DisplayObject* o = &b; o; o = o->parent()) chainB.insert(chainB.begin(), o);
    std::size_t i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]) ++i;
    if (i == 0 || i == chainA.size() || i == chainB.size()) return false;
    const auto* common = static_cast<const DisplayObjectContainer*>(chainA[i - 1]);
    return common->getChildIndex(chainA[i]) > common->getChildIndex(chainB[i]);
}

}  // namespace

// The board's tiles are drawn from art that is let go once the board has its picture: after
// another size and back, the tiles drawn anew give the board the picture it had.
TEST_F(BattleScreenLooksTest, TheBoardDrawsTheSamePictureAgainAfterAnotherSizeAndBack) {
    open(1920, 1080, 96);
    play("wait 5");
    auto pictureNow = [&]() -> std::shared_ptr<BitmapData> {
        const auto& shown = engine().grid ? engine().grid->tilesetGridBM() : nullptr;
        return shown && shown->bitmapData() ? shown->bitmapData()->clone() : nullptr;
    };
    const auto first = pictureNow();
    ASSERT_TRUE(first);
    play("resize 1280 720");
    play("wait 45");
    const auto other = pictureNow();
    ASSERT_TRUE(other);
    EXPECT_NE(other->width(), first->width());
    play("resize 1920 1080");
    play("wait 45");
    const auto again = pictureNow();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->width(), first->width());
    ASSERT_EQ(again->height(), first->height());
    EXPECT_TRUE(std::equal(again->data(), again->data() + std::size_t(again->width()) * std::size_t(again->height()),
                           first->data()));
}

// A card of the spell bar shows the spell's picture (many colours, not one flat box), its
// hot-key digit and the glow while selected (its dimming: BattleScreenPanesTest).
TEST_F(BattleScreenLooksTest, ASpellCardShowsItsArtItsDigitAndItsState) {
    open(1280, 720, 96);
    waitForMyTurn();
    const auto cards = hand();
    ASSERT_FALSE(cards.empty());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("card " + std::to_string(i + 1));
        VX_SpellButton& b = *cards[i];
        ASSERT_TRUE(b.spellBM->bitmapData());
        const BitmapData& px = *b.spellBM->bitmapData();
        const int w = int(px.width()), h = int(px.height());
        ASSERT_GT(w, 20);
        // The icon's square, inset from its edges.
        std::set<std::uint32_t> colours;
        for (int y = h / 4; y < 3 * h / 4; y += 2)
            for (int x = w / 4; x < 3 * w / 4; x += 2) colours.insert(px.getPixel(x, y));
        EXPECT_GT(colours.size(), 12u) << "the icon is painted over in one colour";
        EXPECT_EQ(b.label(), std::to_string(i + 1));
    }
    play("tap \"spellBar1\"");
    EXPECT_TRUE(cards[0]->isToggledOn());
    EXPECT_TRUE(cards[0]->glowShown());
    EXPECT_LT(cards[0]->getChildIndex(cards[0]->glow().get()), cards[0]->getChildIndex(cards[0]->spellBM.get()));
    play("key Esc");
}

// In every layout the overlay chat lines stand clear of the spell bar, also while the
// spells button shows the bar over the foot of the board in the side-bar layout, and go
// back onto the chat box when the bar goes.
TEST_F(BattleScreenLooksTest, ChatLinesNeverOverlapTheSpellBar) {
    struct Row {
        int w, h, dpi;
    };
    for (const Row& row : {Row{1920, 1080, 96}, Row{1280, 720, 96}, Row{800, 480, 96}, Row{800, 480, 160},
                           Row{960, 540, 320}, Row{480, 800, 160}, Row{720, 1280, 96}}) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " at " + std::to_string(row.dpi));
        open(row.w, row.h, row.dpi);
        auto& box = *gi().chatInputBox;
        for (const char* said : {"first", "second"}) {
            play("key Enter");
            play("wait 2");
            play(std::string("type ") + said);
            play("key Enter");
        }
        ASSERT_EQ(box.overlayChatMessages().size(), 2u);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            if (!gi().spellBar->stage()) return;
            const Rectangle bar = placed(*gi().spellBar);
            for (const auto& line : box.overlayChatMessages())
                EXPECT_FALSE(overlap(placed(*line), bar)) << "line " << text(placed(*line)) << " bar " << text(bar);
        };
        check("lines first");
        const bool sideBar = !gi().layout().useBottomBar;
        if (sideBar) {
            play("tap \"spellsButton\"");
            ASSERT_TRUE(gi().spellsButton->isToggledOn());
            ASSERT_NE(gi().spellBar->stage(), nullptr);
        }
        check("spells on");
        screen().showOverlayMessage("A notice");
        ASSERT_EQ(box.overlayChatMessages().size(), 3u);
        check("a line that came while the spells show");
        if (sideBar) {
            play("tap \"spellsButton\"");
            ASSERT_FALSE(gi().spellsButton->isToggledOn());
            const auto& newest = *box.overlayChatMessages().front();
            EXPECT_DOUBLE_EQ(newest.y + newest.drawHeight(), box.y) << "back on the chat box";
        }
    }
}

// An untimed game shows the infinity sign alone: no clock text over it, also after a turn
// has ended (which stops the clock).
TEST_F(BattleScreenLooksTest, AnUntimedGameShowsTheInfinitySignWithoutAClock) {
    open(1280, 720, 96);
    auto& bar = *gi().resourceBar;
    EXPECT_TRUE(bar.infinityVisible());
    waitForMyTurn();
    EXPECT_EQ(bar.timeField->text(), "");
    endMyTurn();
    play("wait 5");
    EXPECT_FALSE(myTurn());
    EXPECT_TRUE(bar.infinityVisible());
    EXPECT_EQ(bar.timeField->text(), "") << "the clock wrote over the infinity sign";
    waitForMyTurn();
    EXPECT_EQ(bar.timeField->text(), "");
}

// A computer player acts while its turn notice still shows: the notice stands above the
// action's pop-up, so its text stays whole.
TEST_F(BattleScreenLooksTest, TheTurnNoticeStandsAboveTheComputerPlayersFirstEventPopUp) {
    open(800, 480, 96);
    waitForMyTurn();
    endMyTurn();
    auto& pop = *gi().eventIndicator;
    for (int i = 0; i < 4000 && !pop.showing(); ++i) play("wait 1");
    ASSERT_TRUE(pop.showing());
    ASSERT_NE(gi().notificationBox->stage(), nullptr) << "the notice still shows as the computer acts";
    EXPECT_TRUE(drawnAbove(*gi().notificationBox, pop));
    EXPECT_TRUE(drawnAbove(*engine().popupsLayer, *engine().eventsLayer));
    EXPECT_TRUE(drawnAbove(*engine().popupsLayer, *engine().chatOverlayLayer));
    EXPECT_TRUE(drawnAbove(*engine().logLayer, *engine().popupsLayer)) << "the log window still covers both";
}

// The players pane stands a pixel or two left of its bar's edge; no badge loses a drawn
// pixel there.
TEST_F(BattleScreenLooksTest, NoBadgeIsCutAtTheLeftEdge) {
    struct Row {
        int w, h, dpi;
        bool playersView;
    };
    for (const Row& row : {Row{1920, 1080, 96, false}, Row{1280, 720, 96, false}, Row{800, 480, 160, true},
                           Row{720, 1280, 96, false}}) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h));
        open(row.w, row.h, row.dpi);
        if (row.playersView) play("tap \"playersButton\"");
        int seen = 0;
        for (const auto& item : gi().playersPane->menuItems) {
            auto* badge = dynamic_cast<VX_PlayerBadge*>(item.get());
            if (!badge || !badge->stage()) continue;
            ++seen;
            const auto& bm = *badge->bitmap();
            ASSERT_TRUE(bm.bitmapData());
            const BitmapData& px = *bm.bitmapData();
            int first = -1;
            for (int x = 0; x < int(px.width()) && first < 0; ++x)
                for (int y = 0; y < int(px.height()); ++y)
                    if ((px.getPixel32(x, y) >> 24) != 0) {
                        first = x;
                        break;
                    }
            ASSERT_GE(first, 0);
            const double left = bm.localToGlobal({double(first), 0}).x;
            EXPECT_GE(left, 0) << badge->name << " draws at " << left;
        }
        EXPECT_GE(seen, 2);
    }
}
