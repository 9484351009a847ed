/*
 * Holds one side of a battle as a set of shared records that the engine, deck and rating code read
 * directly. The public fields carry identity, standing, per-round tallies and callback lists,
 * while the hand, mana pool, thaumarch and elimination flags are protected and reached through
 * accessors. The deck sees a player through the VX_DeckPlayer overrides: it reads cardCount and
 * isEliminated before dealing, and moves mana through addToManaPool and removeFromManaPool. Units
 * and cards are held by shared_ptr, so a removed one lives on while another list still names it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_DeckPlayer.hpp"
#include "vx/services/VX_Fields.hpp"
#include "vx/services/VX_UnitServices.hpp"
#include "vx/services/VX_ViewServices.hpp"

class VX_Engine;
class VX_DeckCard;
class VX_DropTimer;
class VX_SpellHand;

// One side of a battle: its units, hand, mana pool, valor, team and standing.
class VX_Player : public VX_DeckPlayer, public std::enable_shared_from_this<VX_Player> {
public:
    static constexpr int manaPerTurn = 3;
    static constexpr int maxAttackValorPerRound = 3;

    // A start zone as the player uses it: three squares, slot 0 guardian 1,
    // slot 1 thaumarch, slot 2 guardian 2.
    struct ZoneSquare {
        // Both coordinates start at -1, so a square that was never filled in cannot be taken for
        // the real square 0,0.
        int x = -1;
        int y = -1;
    };

    // The new object must be owned by a shared_ptr before createHeroes runs, because
    // shared_from_this has no owner to share while the constructor is still running.
    VX_Player(VX_Engine& engine, const FlatRecord& record, std::vector<ZoneSquare> startZone);
    // Defined out of line because dropTimer and spellHand_ are unique_ptrs to types only declared
    // above; the destructor has to be compiled where both are complete.
    virtual ~VX_Player();
    VX_Player(const VX_Player&) = delete;
    VX_Player& operator=(const VX_Player&) = delete;
    // Builds the heroes; called right after construction (they need shared_from_this).
    void createHeroes(const FlatRecord& record);

    int userId = 0;
    std::int64_t vxId = 0;
    int rating = 1000;
    int gameTypeRating = 1000;
    // The end-of-game report counts only the value 1 as a win; the starting -1 is reported as 0,
    // like a loss.
    int gameResult = -1;
    // Compared with each opponent's place when the rating change is worked out, so it has to be
    // set before the report is built.
    int teamFinishingPlace = 0;
    std::string playerName;
    int team = 1;
    int colorIndex = 0;
    std::string playerColor;
    std::uint32_t unitColor = 0;
    bool isBot = false;
    bool isDisconnected = false;
    bool turnEffectsCleared = false;
    bool hasStartedTurn = false;
    // Empty until assigned; calling an empty std::function throws, so test it first.
    std::function<void()> defeatCheckFunc;
    int maxSummons = 1;
    int valor = 0;
    int attackValorEarnedThisRound = 0;
    std::vector<std::int64_t> heroIds;
    // A callback stored here that captures a shared_ptr to this same player would keep the player
    // alive until the list is cleared.
    std::vector<std::function<void()>> startOfTurnFunctions;
    std::vector<std::function<void()>> endOfTurnFunctions;
    std::vector<std::shared_ptr<VX_UnitApi>> defeatedHeroes;
    std::vector<std::shared_ptr<VX_DeckCard>> summonCardsInPlay;
    std::vector<std::shared_ptr<VX_UnitApi>> guardians;
    std::vector<std::shared_ptr<VX_UnitApi>> units;
    // Weak pointers, because two players who attacked each other would otherwise own each other
    // and never be freed. Lock each entry and test the result before use.
    std::vector<std::weak_ptr<VX_Player>> playersAttackedThisRound;
    std::vector<std::weak_ptr<VX_Player>> playersAttackedByThisRound;
    VX_BadgeState playerBadge;
    std::unique_ptr<VX_DropTimer> dropTimer;
    std::vector<ZoneSquare> startZone;

    std::shared_ptr<VX_UnitApi> thaumarch() const { return myThaumarch_; }
    int playerId() const;
    int manaCount() const { return static_cast<int>(manaCards_.size()); }
    // The deck's view of the player.
    VX_SpellHand& spellHand() override { return *spellHand_; }
    const VX_SpellHand& spellHand() const { return *spellHand_; }
    int cardCount() const override;
    bool isEliminated() const override { return eliminated_; }
    // Returns the live pool, not a copy: adding or removing a card can invalidate references and
    // iterators taken from it.
    const std::vector<std::shared_ptr<VX_DeckCard>>& manaCards() const override { return manaCards_; }
    void addToManaPool(const std::shared_ptr<VX_DeckCard>& card) override;
    // Takes a plain reference, so the caller should hold its own shared_ptr if it needs the card
    // after the pool lets go of it.
    void removeFromManaPool(const VX_DeckCard& card) override;
    // Deck indexes of the hand and of the mana pool, in their orders.
    std::vector<int> handIndexes() const;
    std::vector<int> manaIndexes() const;
    bool isGuest() const { return vxId == 0; }
    bool unitsAllStunned() const;
    virtual bool isStub() const { return false; }
    // The player's name made safe for HTML.
    std::string nameHtml() const;
    // "<font color='#RRGGBB'><b>" + name: every player message begins with it.
    std::string nameTag() const;

    virtual void destruct();
    void makeActivePlayer();
    void refreshManaPool();
    void refreshCardPool();
    void refreshValorPool();
    void refreshResources();
    std::shared_ptr<VX_UnitApi> addUnit(const std::string& className, ZoneSquare square);
    void removeUnit(const std::shared_ptr<VX_UnitApi>& unit);
    void discardAllSpells();
    void attackedUnit(const std::shared_ptr<VX_UnitApi>& target);
    void attackedByPlayer(VX_Player& attacker);
    virtual void startTurn(bool grantRejoinCredit = false);
    virtual void endTurn();
    void refreshPlayerActions();
    virtual void checkForDefeat();
    void eliminatePlayer();
    void endEliminated();
    void ressurectPlayer();
    void clearTurnEffects();
    void surrender();
    void sendStartTurnCmd(bool grantRejoinCredit = false);
    std::string getDisconnectTimeLeftCommand() const;
    void setDisconnectTimeLeft(std::int64_t timeElapsedAtDisconnect, std::int64_t timeLeft, bool disconnected);
    void disconnect(std::int64_t time);
    void rejoin();
    void removeDropTimer();
    void drop(const std::string& droppedBy);
    std::vector<std::shared_ptr<VX_UnitApi>> getEnemyUnits() const;
    std::vector<FlatRecord> getEndGameHeroStats() const;

protected:
    // A reference, so the engine must outlive the player.
    VX_Engine& engine_;
    void defaultDefeatCheck();
    void earnValor(int amount, const std::string& reason);
    void ensureDropTimer();
    static void runCallbacks(const std::vector<std::function<void()>>& list);
    std::shared_ptr<VX_UnitApi> myThaumarch_;
    std::unique_ptr<VX_SpellHand> spellHand_;
    std::vector<std::shared_ptr<VX_DeckCard>> manaCards_;
    bool eliminated_ = false;
    bool eliminating_ = false;
};
