/*
 * Checks the table of passive abilities without a battle. The first test looks at its size, its
 * unique names and the valor and icon of chosen entries; the second has descriptions filled in for
 * different units and compares the whole text.
 */
#include "vx/abilities/passiveAbilities/VX_PassiveCatalogue.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(VX_PassiveCatalogue, HoldsTheTwentyThreePassivesWithIconsAndValor) {
    EXPECT_EQ(VX_PassiveCatalogue::entries().size(), 23u);
    // A set drops duplicates, so 23 names from 23 entries means that no two passives share one.
    std::set<std::string> names;
    for (const auto& e : VX_PassiveCatalogue::entries()) names.insert(e.abilityName);
    EXPECT_EQ(names.size(), 23u);
    struct Gate {
        const char* cls;
        int valor;
        const char* icon;
    };
    // Icon names are compared letter by letter, so their spelling has to stay as it is here. A
    // valor of 0 means the passive has no threshold to reach.
    for (const Gate& g : {Gate{"VX_ArcaneInsight", 10, "arcaneInsight_icon"},
                          Gate{"VX_NaturesWrath", 15, "naturesWraith_icon"},
                          Gate{"VX_SummonMastery", 15, "summonMastery_icon"},
                          Gate{"VX_AugmentSuperior", 10, "augmenteSuperior_icon"},
                          Gate{"VX_DestructionAura", 0, "auraOfDestruction_icon"},
                          Gate{"VX_Relentless", 0, "relentless_icon"}}) {
        const auto* e = VX_PassiveCatalogue::find(g.cls);
        ASSERT_NE(e, nullptr) << g.cls;
        EXPECT_EQ(e->requiredValor, g.valor) << g.cls;
        EXPECT_EQ(e->iconClassName, g.icon) << g.cls;
    }
}

TEST(VX_PassiveCatalogue, DescriptionsUseTheUnitsNamePronounsAndOwner) {
    struct Case {
        const char* cls;
        const char* name;
        const char* pronoun;
        const char* possessive;
        const char* expected;
    };
    // The cases differ in which words they need: VX_BullCharge uses name, pronoun and possessive,
    // while VX_Sage uses only the owner, here Ann. The apostrophes are the curly U+2019, and a
    // straight one would not match.
    const Case cases[] = {
        {"VX_GiverOfLife", "Water Elemental", "it", "its",
         "If Water Elemental is defeated or removed from play, its player\u2019s units each recover 1 lost life."},
        {"VX_BullCharge", "Minotaur", "he", "his",
         "If Minotaur is facing an enemy at the end of his sprint, roll attack dice equal to 2 plus the distance "
         "he sprinted against them."},
        {"VX_CounterAttack", "Soul Reaver", "she", "her",
         "Soul Reaver immediately attacks any enemy who melee attacks her and fails to hit."},
        {"VX_Unique", "Flesh Golem", "it", "its",
         "A player can only control one Flesh Golem at a time.  If a new Flesh Golem is summoned, the old one is "
         "removed."},
        {"VX_Sage", "Wizard", "he", "his", "Ann can cast Manipulation spells for 1 less mana."},
        {"VX_CriticalStrike", "Samurai", "he", "his",
         "If at least one of Samurai\u2019s attack dice hits, his opponent loses exactly 3 life."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VX_PassiveCatalogue::describe(c.cls, c.name, c.pronoun, c.possessive, "Ann"), c.expected) << c.cls;
    // A player's name is put in as it is, braces included.
    EXPECT_EQ(VX_PassiveCatalogue::describe("VX_Sage", "Wizard", "he", "his", "{name}"),
              "{name} can cast Manipulation spells for 1 less mana.");
    // An unknown class gives an empty text and no error.
    EXPECT_EQ(VX_PassiveCatalogue::describe("VX_Nothing", "x", "it", "its", "Ann"), "");
}
