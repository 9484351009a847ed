/*
 * Checks the card decisions of the computer player as plain functions on lists: the priority a
 * card group has for discarding, the healing needs of a team, paying a cost, and throwing cards
 * away to draw better ones. Lower discard priorities go first, and the payment and discard tests
 * build on the numbers the first table fixes. Log lines are compared as text, so their wording and
 * indentation are part of what is checked.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AIFakes.hpp"
#include "vx/ai/VX_AICards.hpp"

namespace {

// Makes a deck card; the group decides its discard priority and the choice breaks ties within
// equal priorities.
std::unique_ptr<FakeAIAction> card(const std::string& name, int group, double choice = 0) {
    auto a = std::make_unique<FakeAIAction>();
    a->name = name;
    a->group = group;
    a->choice = choice;
    a->deckCard = true;
    a->costKind = "Mana";
    return a;
}

std::vector<std::string> namesOf(const std::vector<VX_AIAction*>& list) {
    std::vector<std::string> out;
    for (VX_AIAction* a : list) out.push_back(a->abilityName());
    return out;
}

// A unit with 8 life that has lost the given amount; losing 8 leaves 0 but does not mark it
// defeated.
FakeAIUnit ally(int lost, bool mage = false) {
    FakeAIUnit u;
    u.life = 8;
    u.lifeLeft = 8 - lost;
    u.mage = mage;
    return u;
}

}  // namespace

TEST(VX_AICards, DiscardPriorityAndShifts) {
    const VX_AICards::DiscardMods none;
    // The shifts pull healing and summon cards down while they are not needed. Group 6 falls from
    // 17 to 3.5, which puts it between group 17 at 3 and group 8 at 4. Null mods act like zero
    // shifts, and an unknown group such as 99 gives -1.
    const VX_AICards::DiscardMods calm{VX_AICards::HEALING_DISCARD_SHIFT, VX_AICards::SUMMON_DISCARD_SHIFT};
    struct Case {
        int group;
        const VX_AICards::DiscardMods* mods;
        double expected;
    } cases[] = {{22, nullptr, 0}, {13, nullptr, 21}, {8, nullptr, 4}, {99, nullptr, -1},
                 {6, &none, 17},   {6, &calm, 3.5},   {21, &calm, 4.5}, {9, &calm, 3.5},
                 {6, nullptr, 17}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(VX_AICards::discardPriority(c.group, c.mods), c.expected) << "group " << c.group;
}

TEST(VX_AICards, HealChoiceTable) {
    // With no need the numbers rest at 12, 11, 10, 9, 8 and 12 in field order, and a need lowers
    // the ones that answer it. Three allies who lost 1 each bring group healing from 11 to 3,
    // while a single ally who lost 3 leaves it at 11 and lowers full heal to 2 instead.
    struct Case {
        const char* label;
        std::vector<FakeAIUnit> allies;
        int bless, groupHeal;
        bool shouldBeUsed;
        int fullHeal, healingTouch, combatHealing, revive;
        bool needsHelp;
    };
    // These two differ in damage as well as in effect: bless drops from 12 to 1 for the hurt one
    // and stays put for the one at full life.
    FakeAIUnit stunnedFull = ally(0);
    stunnedFull.effects = {"Stunned"};
    FakeAIUnit stunnedHurt = ally(1);
    stunnedHurt.effects = {"Immobilized"};
    const Case cases[] = {
        {"nobody damaged", {ally(0), ally(0)}, 12, 11, false, 10, 9, 8, 12, false},
        {"one ally lost 3", {ally(3)}, 12, 11, false, 2, 5, 6, 12, true},
        {"three allies lost 1 each", {ally(1), ally(1), ally(1)}, 12, 3, true, 10, 9, 6, 12, true},
        {"stunned at full life is not disabled", {stunnedFull}, 12, 11, false, 10, 9, 8, 12, false},
        {"damaged and immobilized", {stunnedHurt}, 1, 11, false, 10, 9, 6, 12, true},
        {"a loss of 4 on two allies", {ally(4), ally(4)}, 12, 3, true, 4, 5, 6, 12, true},
        {"mage lost 4", {ally(4, true), ally(2), ally(2)}, 12, 3, true, 2, 5, 6, 12, true},
    };
    for (const Case& c : cases) {
        // The cases are const but the function takes mutable unit pointers, so it works on a copy.
        // The copy must not grow once its addresses are in the list.
        std::vector<FakeAIUnit> units = c.allies;
        std::vector<VX_AIUnit*> list;
        for (FakeAIUnit& u : units) list.push_back(&u);
        // The same list serves as allies and as own units, so every ally here belongs to the
        // player.
        const VX_AICards::HealChoice h = VX_AICards::assessHealingNeeds(list, list);
        EXPECT_EQ(h.bless, c.bless) << c.label;
        EXPECT_EQ(h.groupHeal, c.groupHeal) << c.label;
        EXPECT_EQ(h.groupHealShouldBeUsed, c.shouldBeUsed) << c.label;
        EXPECT_EQ(h.fullHeal, c.fullHeal) << c.label;
        EXPECT_EQ(h.healingTouch, c.healingTouch) << c.label;
        EXPECT_EQ(h.combatHealing, c.combatHealing) << c.label;
        EXPECT_EQ(h.revive, c.revive) << c.label;
        EXPECT_EQ(h.needsHelp, c.needsHelp) << c.label;
    }
}

// Revive looks at the second list, the player's own units, and not at the allies in the first.
TEST(VX_AICards, FallenOwnGuardianAsksForRevive) {
    FakeAIUnit fallen = ally(8);
    fallen.guardian = true;
    fallen.defeated = true;
    FakeAIUnit teammatesFallen = fallen;
    const VX_AICards::HealChoice other = VX_AICards::assessHealingNeeds({&teammatesFallen}, {});
    EXPECT_EQ(other.revive, 12) << "only the player's own guardians count";
    EXPECT_FALSE(other.needsHelp) << "a defeated ally is not damaged";
    const VX_AICards::HealChoice own = VX_AICards::assessHealingNeeds({&fallen}, {&fallen});
    EXPECT_EQ(own.revive, 7);
    EXPECT_TRUE(own.needsHelp);
}

// All three cards share a group and a choice, so just their place in the pool can decide. A cost
// of 2 takes the first two and leaves the third.
TEST(VX_AICards, ManaIsSpentOldestFirst) {
    auto a = card("First", 14), b = card("Second", 14), c = card("Third", 14);
    FakeAIAction spell;
    spell.name = "Fireball";
    spell.costValue = 2;
    spell.costKind = "Mana";
    std::vector<std::string> log;
    auto pay = VX_AICards::payActionCost(spell, {a.get(), b.get(), c.get()}, {}, nullptr, nullptr,
                                         [&log](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(namesOf(pay.marked), (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(pay.paidInFull);
    // The trailing empty string is a separator line the payment logs after its last mark.
    EXPECT_EQ(log, (std::vector<std::string>{"PAY ACTION COST FOR: Fireball", "  Discard from Mana Pool",
                                             "    Mark First for discard", "    Mark Second for discard", ""}));
}

TEST(VX_AICards, HandPaymentSparesThePlannedCardAndNeverOverdraws) {
    // Group 22 has priority 0, so this card would be the first to go if it were not passed as the
    // planned one.
    auto planned = card("Teleport", 22);
    auto weak = card("Shove", 17, 1);
    auto worse = card("Push", 17, 4);
    auto strong = card("Bolt", 14);
    FakeAIAction charge;
    charge.name = "Charge";
    charge.costValue = 1;
    charge.costKind = "Discard";
    std::vector<VX_AIAction*> hand = {planned.get(), weak.get(), worse.get(), strong.get()};
    std::vector<std::string> log;
    auto pay = VX_AICards::payActionCost(charge, {}, hand, planned.get(), nullptr,
                                         [&log](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(namesOf(pay.marked), (std::vector<std::string>{"Push"})) << "equal priority: the worse choice goes";
    ASSERT_GE(log.size(), 5u);
    // The log shows priority, then choice, in the order of discarding; the planned card is absent
    // from it.
    EXPECT_EQ(log[2], "    3, 4) Push");
    EXPECT_EQ(log[3], "    3, 1) Shove");
    EXPECT_EQ(log[4], "    13, 0) Bolt");
    // Five are asked for but three remain beside the planned card, so those three are marked and
    // the payment is reported as short.
    charge.costValue = 5;
    auto over = VX_AICards::payActionCost(charge, {}, hand, planned.get(), nullptr);
    EXPECT_EQ(over.marked.size(), 3u);
    EXPECT_FALSE(over.paidInFull);
    FakeAIAction move;
    // A negative cost asks for no cards at all, so nothing is marked.
    move.costValue = -1;
    EXPECT_TRUE(VX_AICards::payActionCost(move, {}, hand, nullptr, nullptr).marked.empty());
}

TEST(VX_AICards, DiscardForBetterCardsTable) {
    auto support = card("Haste", 8);
    auto heal = card("Healing Touch", 6);
    auto teleport = card("Teleport", 13);
    auto bolt = card("Bolt", 14);
    auto push = card("Push", 17);
    auto trap = card("Trap", 22);
    // Calm lowers healing to 3.5, ahead of support at 4; hurt keeps it at 17, behind a Bolt at 13.
    const VX_AICards::DiscardMods calm{VX_AICards::HEALING_DISCARD_SHIFT, 0};
    const VX_AICards::DiscardMods hurt{0, 0};
    // The number to discard is hand plus mana minus 7. Six cards and four mana give 3: Trap at 0,
    // Push at 3, then the shifted Healing Touch at 3.5. With three cards and six mana the count is
    // 2, yet the weakest card is a Bolt at 13, so the limit of 10 keeps the whole hand.
    struct Case {
        const char* label;
        std::vector<VX_AIAction*> hand;
        int mana;
        const VX_AICards::DiscardMods* mods;
        std::vector<std::string> expected;
    } cases[] = {
        {"six cards and three mana: two go", {bolt.get(), push.get(), trap.get(), support.get(), teleport.get(), heal.get()},
         3, &hurt, {"Trap", "Push"}},
        {"nobody hurt: healing goes after 0-3, before support", {support.get(), heal.get(), push.get(), bolt.get(),
         teleport.get(), trap.get()}, 3, &calm, {"Trap", "Push"}},
        {"nobody hurt, three to go", {support.get(), heal.get(), push.get(), bolt.get(), teleport.get(), trap.get()},
         4, &calm, {"Trap", "Push", "Healing Touch"}},
        {"weakest at 10 or more keeps all", {bolt.get(), teleport.get(), heal.get()}, 6, &hurt, {}},
        {"within the limit", {trap.get(), push.get()}, 5, &hurt, {}},
        {"more to go than cards", {trap.get()}, 9, &hurt, {"Trap"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        auto chosen = VX_AICards::cardsToDiscard(c.hand, static_cast<int>(c.hand.size()), c.mana, c.mods,
                                                 [&log](const std::string& s) { log.push_back(s); });
        EXPECT_EQ(namesOf(chosen), c.expected) << c.label;
        EXPECT_EQ(log[0], "--DISCARD FOR BETTER CARDS--");
        // The count is logged as calculated, before the hand size or the limit of 10 cuts it down:
        // one card and nine mana log 3 though a single card goes.
        EXPECT_EQ(log[1], "numCardsToDiscard: " + std::to_string(static_cast<int>(c.hand.size()) + c.mana - 7));
    }
}

// NaN compares false with everything, which would break the strict ordering std::sort relies on.
// The expected order fixes its place: higher choices go first, and NaN comes even after negative
// infinity.
TEST(VX_AICards, NaNChoicePriorityHasADefinedPlace) {
    auto a = card("A", 17, std::numeric_limits<double>::quiet_NaN());
    auto b = card("B", 17, -std::numeric_limits<double>::infinity());
    auto c = card("C", 17, 2);
    auto order = VX_AICards::sortForDiscard({a.get(), b.get(), c.get()}, nullptr);
    EXPECT_EQ(namesOf(order), (std::vector<std::string>{"C", "B", "A"}));
}
