/*
 * Owns the cards of one game and moves them between the draw pile, the hands, the mana pools and
 * play. spells_ keeps each created card at its deck index for lookup, while myCards_ is the pile,
 * with its top at the back and its bottom at the front. The constructor creates the cards and then
 * stacks them in the given order; draws pop the back, and discards go in at the front. Each
 * discard ends by checking that pile, play, hands and mana still add up to numSpells_, and a
 * mismatch stays flagged until the next reset.
 */
#include "vx/VX_SpellDeck.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_DeckPlayer.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_SpellHand.hpp"

// The position in this table fixes a card's deck index, so reordering or inserting rows changes
// which card an existing order names. Some cards appear twice on purpose of the count: a name does
// not identify one card, only its index does.
const std::array<VX_SpellDeck::CardEntry, VX_SpellDeck::BLOCK_SIZE> VX_SpellDeck::CARD_BLOCK = {{
    {"VX_ArchonsMight", "Archon's Might"},
    {"VX_ArmorOfAegis", "Armor of Aegis"},
    {"VX_BattleHorn", "Battle Horn"},
    {"VX_Bloodlust", "Bloodlust"},
    {"VX_Bloom", "Bloom"},
    {"VX_Hex", "Hex"},
    {"VX_SunderArmor", "Sunder Armor"},
    {"VX_Shield", "Shield"},
    {"VX_SunderArmor", "Sunder Armor"},
    {"VX_Shield", "Shield"},
    {"VX_Blizzard", "Blizzard"},
    {"VX_DemonicLash", "Demonic Lash"},
    {"VX_Disintegrate", "Disintegrate"},
    {"VX_FireBall", "Fireball"},
    {"VX_IceShards", "Ice Shards"},
    {"VX_LightningBolt", "Lightning Bolt"},
    {"VX_MeteorShower", "Meteor Shower"},
    {"VX_SeekerMissile", "Seeker Missile"},
    {"VX_IceShards", "Ice Shards"},
    {"VX_FireBall", "Fireball"},
    {"VX_Barricade", "Barricade"},
    {"VX_Entangle", "Entangle"},
    {"VX_Gateway", "Gateway"},
    {"VX_Imprison", "Imprison"},
    {"VX_Reposition", "Reposition"},
    {"VX_Sleep", "Sleep"},
    {"VX_Teleport", "Teleport"},
    {"VX_TouchOfDeath", "Touch of Death"},
    {"VX_Teleport", "Teleport"},
    {"VX_Sleep", "Sleep"},
    {"VX_DispelMagic", "Dispel Magic"},
    {"VX_FullHeal", "Heal"},
    {"VX_GroupHeal", "Group Heal"},
    {"VX_HealingTouch", "Healing Touch"},
    {"VX_ManaSurge", "Mana Surge"},
    {"VX_Revive", "Revive"},
    {"VX_Scribe", "Scribe"},
    {"VX_Unsummon", "Unsummon"},
    {"VX_DispelMagic", "Dispel Magic"},
    {"VX_HealingTouch", "Healing Touch"},
    {"VX_SummonAirElemental", "Air Elemental"},
    {"VX_SummonEarthElemental", "Earth Elemental"},
    {"VX_SummonFireElemental", "Fire Elemental"},
    {"VX_SummonWaterElemental", "Water Elemental"},
    {"VX_SummonCrystalGolem", "Crystal Golem"},
    {"VX_SummonFleshGolem", "Flesh Golem"},
    {"VX_SummonIronGolem", "Iron Golem"},
    {"VX_SummonSkeletonWarriors", "Skeleton Warriors"},
    {"VX_SummonIronGolem", "Iron Golem"},
    {"VX_SummonSkeletonWarriors", "Skeleton Warriors"},
}};

// The cards must exist before shuffle runs, since shuffle looks up each index of the order in
// spells_.
VX_SpellDeck::VX_SpellDeck(VX_EngineServices& engine, const std::vector<int>& order) : engine_(&engine) {
    createSpellArray(static_cast<int>(order.size()));
    shuffle(order);
}

// Cards are created in whole blocks until numCards is covered. With 50 entries to a block, an
// order of 60 starts blocks at 0 and 50 and stops at 100, giving 100 cards; an order of 0 creates
// none.
void VX_SpellDeck::createSpellArray(int numCards) {
    spells_.clear();
    for (int blocks = 0; blocks * BLOCK_SIZE < numCards; ++blocks) {
        for (const CardEntry& entry : CARD_BLOCK) {
            // Taken before the push, so the index given to the card equals its place in spells_,
            // which getSpellAt depends on.
            const int index = static_cast<int>(spells_.size());
            auto card = engine_->createSpellCard(entry.spellClass, entry.cardName, index);
            // When the engine returns no card for a class, a plain VX_DeckCard fills the slot;
            // leaving a gap would shift every later index.
            if (!card) card = std::make_shared<VX_DeckCard>(engine_, entry.spellClass, entry.cardName, index);
            spells_.push_back(std::move(card));
        }
    }
}

// Nothing is random here: the caller's order is the result, so equal orders give equal decks. The
// last entry ends up on top: with the order 4, 7, 2, card 2 is drawn first, then 7, then 4.
void VX_SpellDeck::shuffle(const std::vector<int>& order) {
    myCards_.clear();
    std::vector<bool> stacked(spells_.size(), false);
    for (int index : order) {
        // A damaged order must not stack a card twice or name one that does not exist.
        if (index < 0 || index >= static_cast<int>(spells_.size()) || stacked[static_cast<size_t>(index)]) {
            platform::trace("VX_SpellDeck: card order names deck index " + std::to_string(index) +
                            " that is missing or repeated; skipped");
            continue;
        }
        stacked[static_cast<size_t>(index)] = true;
        myCards_.push_back(spells_[static_cast<size_t>(index)]);
    }
    // The count is what was placed: a skipped entry would leave the deck out of sync for good.
    numSpells_ = static_cast<int>(myCards_.size());
    // Hands and mana pools are not emptied here, so players should hold no cards at this point, or
    // the next sync check counts them on top of the full pile.
    myCardsInPlay_.clear();
    resetDeckSync();
}

// Gives the first numSpells_ cards by deck index, not in pile order, which cuts off the unused
// tail of the last block. These are the cards in the game when the order is a permutation of 0 to
// n-1.
std::vector<std::shared_ptr<VX_DeckCard>> VX_SpellDeck::spells() const {
    const size_t n = std::min(spells_.size(), static_cast<size_t>(std::max(0, numSpells_)));
    return {spells_.begin(), spells_.begin() + static_cast<std::ptrdiff_t>(n)};
}

// Searches all created cards, including block leftovers that were never stacked, and returns null
// for an index out of range.
std::shared_ptr<VX_DeckCard> VX_SpellDeck::getSpellAt(int index) const {
    if (index < 0 || index >= static_cast<int>(spells_.size())) return nullptr;
    return spells_[static_cast<size_t>(index)];
}

void VX_SpellDeck::dealStartingHandToPlayer(VX_DeckPlayer& player) { takeTopCard(player, startingHandSize); }

// Unlike takeTopCard, this checks neither hand size nor elimination; an empty pile leaves the
// player's pool unchanged.
void VX_SpellDeck::drawMana(VX_DeckPlayer& player) {
    if (myCards_.empty()) return;
    auto card = myCards_.back();
    myCards_.pop_back();
    player.addToManaPool(card);
    updateDeckCounter();
}

void VX_SpellDeck::takeTopCard(VX_DeckPlayer& player, int count) {
    for (int i = 0; i < count; ++i) {
        // Tested again for every card, so a hand that fills up partway takes what fits and the
        // rest stays on the pile.
        if (player.cardCount() >= maxHandSize || player.isEliminated() || myCards_.empty()) continue;
        auto card = myCards_.back();
        // The card leaves the pile before it is assigned, so it is never in the pile and a hand at
        // once.
        myCards_.pop_back();
        card->assignToPlayer(player);
        updateDeckCounter();
    }
}

void VX_SpellDeck::takeManaCards(VX_DeckPlayer& player, int count) {
    for (int i = 0; i < count; ++i) {
        if (player.manaCards().empty()) return;
        // Copied out as a shared_ptr, because manaCards() returns the live pool and the removal
        // below would leave a reference dangling.
        auto card = player.manaCards().back();
        player.removeFromManaPool(*card);
        // The card has already left the pool, so one that the player cannot hold goes to the
        // bottom of the deck instead of being lost.
        if (player.cardCount() < maxHandSize && !player.isEliminated())
            card->assignToPlayer(player);
        else
            discardSpell(card);
    }
}

// A card that is not in play, such as one from a mana pool, is simply put at the bottom. The
// caller must have taken it out of its hand or pool first, because the check at the end would
// otherwise count it twice.
void VX_SpellDeck::discardSpell(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    auto inPlay = std::find(myCardsInPlay_.begin(), myCardsInPlay_.end(), card);
    if (inPlay != myCardsInPlay_.end()) myCardsInPlay_.erase(inPlay);
    updateInPlayCounter();
    placeSpellOnBottomOfDeck(card);
    updateDeckCounter();
    checkDeckSync();
}

// The front of the vector is the bottom, so a discarded card returns only after all cards now
// above it are drawn.
void VX_SpellDeck::placeSpellOnBottomOfDeck(const std::shared_ptr<VX_DeckCard>& card) {
    myCards_.insert(myCards_.begin(), card);
}

void VX_SpellDeck::putSpellInPlay(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    myCardsInPlay_.push_back(card);
    updateInPlayCounter();
}

// Every card must be in exactly one place. For a 50-card deck, 38 in the pile, 2 in play, hands of
// 5 and 3 and 2 in mana add up to 50 and the check ends quietly; a total of 49 or 51 is flagged
// and traced with the count of each place.
void VX_SpellDeck::checkDeckSync() {
    size_t hands = 0;
    size_t mana = 0;
    std::string handsText;
    std::string manaText;
    for (VX_DeckPlayer* player : engine_->deckPlayers()) {
        if (!player) continue;
        hands += player->spellHand().numSpells();
        mana += player->manaCards().size();
        handsText.push_back(' ');
        handsText.append(std::to_string(player->spellHand().numSpells()));
        manaText.push_back(' ');
        manaText.append(std::to_string(player->manaCards().size()));
    }
    const size_t total = myCardsInPlay_.size() + myCards_.size() + hands + mana;
    if (static_cast<int>(total) == numSpells_) return;
    // Set before the counters are sent again, so their colour is asked for with the failure
    // already recorded. A later matching count returns above without clearing the flag.
    syncFailed_ = true;
    updateDeckCounter();
    updateInPlayCounter();
    platform::trace("VX_SpellDeck: card count " + std::to_string(total) + " of " + std::to_string(numSpells_) +
                    ": pile " + std::to_string(myCards_.size()) + ", in play " +
                    std::to_string(myCardsInPlay_.size()) + ", hands" + handsText + ", mana" + manaText);
}

void VX_SpellDeck::resetDeckSync() {
    syncFailed_ = false;
    updateDeckCounter();
    updateInPlayCounter();
}

void VX_SpellDeck::updateDeckCounter() { engine_->setInDeckCounter(std::to_string(myCards_.size()), counterColor()); }

void VX_SpellDeck::updateInPlayCounter() {
    engine_->setInPlayCounter(std::to_string(myCardsInPlay_.size()), counterColor());
}

// The piles share ownership of the cards in spells_, so they let go first and the full list is
// torn down last.
void VX_SpellDeck::destruct() {
    myCards_.clear();
    myCardsInPlay_.clear();
    RM::destructArray(spells_);
}
