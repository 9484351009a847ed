// The party builder as a player uses it: cards tapped from the list into the three party
// slots, a slot tapped empty again, press and hold for the hero's card, accept and cancel.
#include "shell/ProgramTestKit.hpp"

#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/lobby/VX_PartyBuilder.hpp"
#include "shell/prompts/VX_GeneralPrompts.hpp"

#include <algorithm>

namespace {

using Hero = VX_StaticData::HeroObject;

// A host over a roster of hero assets: mages and guardians sorted by label, "Random" first.
class FakeHost : public VX_PartyBuilderHost {
public:
    explicit FakeHost(const std::vector<std::string>& assets) { build(assets); }
    // Both lists are made anew with "Random" at position 0, so a party index of 0 means no chosen
    // hero and real heroes start at 1. Positions found before a rebuild may be stale after it.
    void build(const std::vector<std::string>& assets) {
        mages_.assign(1, Hero{});
        guardians_.assign(1, Hero{});
        mages_[0].label = guardians_[0].label = "Random";
        for (const auto& a : assets) {
            // An asset without static data is skipped, so a misspelt name leaves no entry and
            // mageAt or guardAt then gives -1. Every type other than "Mage" lands among the
            // guardians.
            auto h = VX_StaticData::getHeroObjectFromAsset(a);
            if (!h) continue;
            (h->type == "Mage" ? mages_ : guardians_).push_back(*h);
        }
        auto byLabel = [](const Hero& a, const Hero& b) { return a.label < b.label; };
        // Sorting starts one past the beginning to keep "Random" at 0, whatever the other labels
        // are.
        std::sort(mages_.begin() + 1, mages_.end(), byLabel);
        std::sort(guardians_.begin() + 1, guardians_.end(), byLabel);
    }
    const std::vector<Hero>& magesDP() const override { return mages_; }
    const std::vector<Hero>& guardiansDP() const override { return guardians_; }
    Party partyIndexes() const override { return party; }
    void setPartyIndexes(const Party& p) override { party = p; }
    void updatePartyProfiles(bool remember) override {
        ++profileUpdates;
        remembered = remember;
    }
    // Takes its heroes from nextRoster, which a test must fill beforehand; left empty, the rebuild
    // would leave just the two "Random" entries.
    void updateHeroRoster() override { build(nextRoster); }
    int mageAt(const std::string& asset) const { return indexIn(mages_, asset); }
    int guardAt(const std::string& asset) const { return indexIn(guardians_, asset); }

    Party party;
    int profileUpdates = 0;
    bool remembered = false;
    std::vector<std::string> nextRoster;

private:
    // The search skips position 0, so a result is either a real hero's position, usable as a party
    // index, or -1.
    static int indexIn(const std::vector<Hero>& list, const std::string& asset) {
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i].asset == asset) return static_cast<int>(i);
        return -1;
    }
    std::vector<Hero> mages_, guardians_;
};

class PartyBuilderTest : public vxtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        startProgram();
        ASSERT_TRUE(waitForTitle());
    }
    // The callback writes to the fixture's counter, which adds up over all builders opened in one
    // test. The host is passed by reference, so a test declares it before the builder.
    std::shared_ptr<VX_PartyBuilder> open(FakeHost& host) {
        auto builder = std::make_shared<VX_PartyBuilder>(host, main().launchScreen);
        builder->onReleased = [this] { ++released; };
        main().switchScreen(builder, false);
        frames(40);
        return builder;
    }
    // A tap on the list row of that hero, as shown.
    void tapHero(VX_PartyBuilder& b, const std::string& asset) {
        // The row is looked up by asset because list order follows the labels. A failed ASSERT
        // here returns from this helper alone; the test body goes on, so the slot checks after it
        // would fail as well.
        const int index = b.heroList->indexOfItemProp(asset, "heroCard");
        ASSERT_GE(index, 0) << asset;
        b.heroList->scrollToIndex(index);
        frames(2);
        // The cell is fetched after the scroll and two frames, so that the tap lands on the row
        // where it now stands.
        auto cell = b.heroList->getItemCell(b.heroList->getItemAt(index));
        ASSERT_TRUE(cell) << asset;
        tap(*cell);
        frames(1);
    }
    // An empty string stands for a slot without a card, whether it was opened as Random or tapped
    // empty.
    static std::string in(const std::shared_ptr<VX_HeroSlot>& slot) {
        return slot->heroCard ? slot->heroCard->heroObject.asset : "";
    }
    const std::vector<std::string> all = VX_PartyBuilder::heroAssetNames();
    int released = 0;
};

}  // namespace

// Rows run through the guardians from last to first, then the mages likewise. Here the host holds
// Random, warrior, rogue, samurai and Random, sorceress, wizard, so the party set below is {1, 2,
// 0}.
TEST_F(PartyBuilderTest, ListsTheRosterInReverseOrderAndShowsTheHostsParty) {
    FakeHost host({"wizard", "sorceress", "warrior", "rogue", "samurai"});
    host.party = {host.mageAt("sorceress"), host.guardAt("rogue"), 0};
    auto b = open(host);
    std::vector<std::string> listed;
    for (const auto& item : b->heroList->dataProvider()->items()) listed.push_back(item->field("heroCard").text());
    EXPECT_EQ(listed, (std::vector<std::string>{"samurai", "rogue", "warrior", "wizard", "sorceress"}));
    EXPECT_EQ(in(b->mageSlot), "sorceress");
    EXPECT_EQ(in(b->guard1Slot), "rogue");
    EXPECT_EQ(in(b->guard2Slot), "");  // Random: the random art shows
    EXPECT_TRUE(b->guard2Slot->randomHeroCard->visible);
    EXPECT_FALSE(b->mageSlot->randomHeroCard->visible);
    // Cards of heroes outside the roster get no row; a card in a slot leaves its row empty.
    EXPECT_FALSE(b->cardOf("paladin")->dpIndex);
    // The rogue sits in the first guardian slot, so its list card is hidden while its row stays;
    // the unpicked wizard's card is visible and not dimmed.
    EXPECT_FALSE(b->cardOf("rogue")->heroCardSource->visible);
    EXPECT_TRUE(b->cardOf("wizard")->heroCardSource->visible);
    EXPECT_FALSE(b->cardOf("wizard")->heroCardSource->dimmed());
    EXPECT_EQ(VX_PartyBuilder::cardLabel(b->cardOf("wizard")->heroObject),
              b->cardOf("wizard")->heroObject.label + "<font size = '16'> | Mage</font>");
}

// The slot filled last is spared by the next pick. Warrior and paladin fill slots 1 and 2, so
// rogue replaces warrior in slot 1, and then bard replaces paladin in slot 2.
TEST_F(PartyBuilderTest, GuardianPicksFillTheSlotsThenReplaceTheOneNotPickedLast) {
    FakeHost host(all);
    auto b = open(host);
    tapHero(*b, "warrior");
    tapHero(*b, "paladin");
    tapHero(*b, "rogue");
    EXPECT_EQ(in(b->guard1Slot), "rogue");
    EXPECT_EQ(in(b->guard2Slot), "paladin");
    EXPECT_TRUE(b->cardOf("warrior")->heroCardSource->visible);  // back in the list
    tapHero(*b, "bard");
    EXPECT_EQ(in(b->guard2Slot), "bard");
    // A tap on a row whose card is in a slot does nothing.
    tapHero(*b, "bard");
    EXPECT_EQ(in(b->guard1Slot), "rogue");
    EXPECT_EQ(in(b->guard2Slot), "bard");
    // Emptying the first slot and picking fills it and counts as the last pick.
    tap(*b->guard1Slot);
    frames(1);
    EXPECT_EQ(in(b->guard1Slot), "");
    EXPECT_TRUE(b->guard1Slot->randomHeroCard->visible);
    tapHero(*b, "samurai");
    // Samurai went into the emptied slot 1, which makes that the last pick, so minotaur must push
    // out bard in slot 2 and not samurai.
    EXPECT_EQ(in(b->guard1Slot), "samurai");
    tapHero(*b, "minotaur");
    EXPECT_EQ(in(b->guard2Slot), "minotaur");
    // A mage replaces the mage.
    tapHero(*b, "wizard");
    tapHero(*b, "summoner");
    EXPECT_EQ(in(b->mageSlot), "summoner");
}

TEST_F(PartyBuilderTest, AcceptWritesThePositionsAndZeroForAnEmptySlotCancelWritesNothing) {
    FakeHost host(all);
    host.party = {host.mageAt("wizard"), host.guardAt("warrior"), host.guardAt("bard")};
    auto b = open(host);
    tap(*b->guard2Slot);  // bard back: Random
    frames(1);
    tapHero(*b, "sorceress");
    tap(*b->acceptButton);
    frames(40);
    // Positions are compared through the host's own lookup, so the test does not depend on how the
    // labels sort.
    EXPECT_EQ(host.party.mage, host.mageAt("sorceress"));
    EXPECT_EQ(host.party.guard1, host.guardAt("warrior"));
    EXPECT_EQ(host.party.guard2, 0);
    EXPECT_EQ(host.profileUpdates, 1);
    EXPECT_TRUE(host.remembered);
    EXPECT_EQ(main().activeScreen, main().launchScreen);
    EXPECT_EQ(released, 1);

    // A copy, not a reference: the host's party could change underneath, and the comparison after
    // cancel would then prove nothing.
    const auto before = host.party;
    auto c = open(host);
    // The party now holds the sorceress, so picking the wizard makes a real difference that cancel
    // has to drop.
    tapHero(*c, "wizard");
    tap(*c->cancelButton);
    frames(40);
    EXPECT_EQ(host.party.mage, before.mage);
    EXPECT_EQ(host.profileUpdates, 1);
    EXPECT_EQ(main().activeScreen, main().launchScreen);
}

TEST_F(PartyBuilderTest, PressAndHoldShowsTheHeroCardWithoutPickingIt) {
    FakeHost host(all);
    auto b = open(host);
    const int index = b->heroList->indexOfItemProp("wizard", "heroCard");
    b->heroList->scrollToIndex(index);
    frames(2);
    auto cell = b->heroList->getItemCell(b->heroList->getItemAt(index));
    ASSERT_TRUE(cell);
    // Bounds are taken in stage coordinates because the pointer calls below work on the stage; the
    // press goes to the middle of the row.
    const auto r = cell->getBounds(cell->stage());
    const double x = r.x + r.width / 2, y = r.y + r.height / 2;
    program->stage().pointerMove(x, y);
    program->stage().pointerDown(x, y);
    // Two frames beyond the hold time, with the pointer still down, so the card must appear before
    // any release.
    frames(VX_PartyBuilder::kHoldFrames + 2);
    // The cast gives null both when no prompt is open and when it is of another kind, and the
    // ASSERT stops the test before the pointer is used.
    auto* card = dynamic_cast<VX_HeroPrompt*>(main().activePrompt.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleText(), b->cardOf("wizard")->heroObject.label);
    program->stage().pointerUp(x, y);
    frames(2);
    // Letting go after a hold must not count as a tap, so the mage slot is still empty.
    EXPECT_EQ(in(b->mageSlot), "");
    main().hidePrompt();
    frames(2);
    // A short tap picks.
    tapHero(*b, "wizard");
    EXPECT_EQ(in(b->mageSlot), "wizard");
}

TEST_F(PartyBuilderTest, ARosterChangeRebuildsTheList) {
    FakeHost host({"wizard", "warrior"});
    auto b = open(host);
    // The two "Random" entries get no row: the host holds four entries here, the list two.
    EXPECT_EQ(b->heroList->length(), 2);
    host.nextRoster = {"wizard", "warrior", "psionist", "sorceress"};
    b->updateHeroRoster();
    EXPECT_EQ(b->heroList->length(), 4);
    EXPECT_TRUE(b->cardOf("psionist")->dpIndex);
}

// What the list shows: upright cards inside their rows with their whole captions, and the
// row of a picked hero left as an empty row of the list's colour, not a grey box.
TEST_F(PartyBuilderTest, ListCardsStandUprightInsideTheirRowsWithWholeCaptions) {
    FakeHost host({"fighterMage", "soulReaver", "warrior", "sorceress"});
    auto b = open(host);
    tapHero(*b, "fighterMage");
    ASSERT_EQ(in(b->mageSlot), "fighterMage");
    frames(2);
    auto image = platform::renderToImage(program->stage(), 800, 480);
    // The picked fighterMage comes last; its list card is hidden, so it takes the else branch
    // while the other three are measured against their rows.
    for (const auto& asset : {"soulReaver", "warrior", "sorceress", "fighterMage"}) {
        SCOPED_TRACE(asset);
        auto card = b->cardOf(asset);
        ASSERT_TRUE(card);
        auto& listCard = *card->heroCardSource;
        EXPECT_DOUBLE_EQ(listCard.rotation(), 0);
        for (auto* label : {card->labelField.get(), listCard.labelField.get()}) {
            // The text width is multiplied by the field's horizontal scale, so a caption shrunk to
            // fit is measured as it is shown.
            const auto& text = *label->label;
            // The caption's whole line stands inside its card.
            EXPECT_LE(text.textWidth() * text.scaleX, VX_PartyCard::kWidth - 8) << text.text();
            EXPECT_EQ(text.numLines(), 1) << text.text();
        }
        const int index = b->heroList->indexOfItemProp(asset, "heroCard");
        b->heroList->scrollToIndex(index);
        frames(2);
        auto cell = b->heroList->getItemCell(b->heroList->getItemAt(index));
        ASSERT_TRUE(cell);
        const auto rowBox = cell->getBounds(cell->stage());
        if (listCard.visible) {
            const auto cardBox = listCard.getBounds(listCard.stage());
            // Half a pixel of slack on each side absorbs rounding in the transformed bounds.
            EXPECT_GE(cardBox.x, rowBox.x - 0.5);
            EXPECT_GE(cardBox.y, rowBox.y - 0.5);
            EXPECT_LE(cardBox.x + cardBox.width, rowBox.x + rowBox.width + 0.5);
            EXPECT_LE(cardBox.y + cardBox.height, rowBox.y + rowBox.height + 0.5);
        } else {
            // The picked hero's row: the list's dark colour, no grey box.
            image = platform::renderToImage(program->stage(), 800, 480);
            // The three colour bytes are summed, so the limit of 180 means an average below 60
            // each. A mid grey of 128 per channel sums to 384 and fails; 48 per channel gives 144
            // and passes. The picture is rendered again first because scrolling has moved the
            // rows.
            const std::uint32_t c = image->getPixel(static_cast<int>(rowBox.x + rowBox.width / 2),
                                                    static_cast<int>(rowBox.y + rowBox.height / 2));
            EXPECT_LT(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF), 3 * 60) << std::hex << c;
        }
    }
}
