#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vx/services/VX_Record.hpp"
#include "vx/services/VX_UnitServices.hpp"
#include "vx/services/VX_ViewServices.hpp"

class VX_Engine;
class VX_DropTimer;

// One side of a battle: its units, hand, mana pool, valor, team and standing.
class VX_Player : public std::enable_shared_from_this<VX_Player> {
public:
    static constexpr int manaPerTurn = 3;
    static constexpr int maxAttackValorPerRound = 3;

    // A start zone as the player uses it: three squares, slot 0 guardian 1,
    // slot 1 thaumarch, slot 2 guardian 2.
    struct ZoneSquare {
        int x = -1;
        int y = -1;
    };

    VX_Player(VX_Engine& engine, const VX_Record& record, std::vector<ZoneSquare> startZone);
    virtual ~VX_Player();
    VX_Player(const VX_Player&) = delete;
    VX_Player& operator=(const VX_Player&) = delete;
    // Builds the heroes; called right after construction (they need shared_from_this).
    void createHeroes(const VX_Record& record);

    int userId = 0;
    std::int64_t vxId = 0;
    int rating = 1000;
    int gameTypeRating = 1000;
    int gameResult = -1;
    int teamFinishingPlace = 0;
    std::string playerName;
    int team = 1;
    int colorIndex = 0;
    std::string playerColor;
    std::uint32_t unitColor = 0;
    bool isBot = false;
    bool isEliminated = false;
    bool isDisconnected = false;
    bool turnEffectsCleared = false;
    bool hasStartedTurn = false;
    std::function<void()> defeatCheckFunc;
    int maxSummons = 1;
    int valor = 0;
    int attackValorEarnedThisRound = 0;
    std::vector<std::int64_t> heroIds;
    std::vector<std::function<void()>> startOfTurnFunctions;
    std::vector<std::function<void()>> endOfTurnFunctions;
    std::vector<std::shared_ptr<VX_UnitApi>> defeatedHeroes;
    std::vector<int> summonCardsInPlay;
    std::vector<std::shared_ptr<VX_UnitApi>> guardians;
    std::vector<std::shared_ptr<VX_UnitApi>> units;
    std::vector<int> manaCards;  // deck indexes, drawing order
    std::vector<int> hand;       // deck indexes, arrival order
    std::vector<std::weak_ptr<VX_Player>> playersAttackedThisRound;
    std::vector<std::weak_ptr<VX_Player>> playersAttackedByThisRound;
    VX_BadgeState playerBadge;
    std::unique_ptr<VX_DropTimer> dropTimer;
    std::vector<ZoneSquare> startZone;

    std::shared_ptr<VX_UnitApi> thaumarch() const { return myThaumarch_; }
    int playerId() const;
    int manaCount() const { return static_cast<int>(manaCards.size()); }
    int cardCount() const { return static_cast<int>(hand.size()); }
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
    void addToManaPool(int card);
    void removeFromManaPool(int card);
    void addSpell(int card);
    void removeSpell(int card);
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
    std::vector<VX_Record> getEndGameHeroStats() const;

protected:
    VX_Engine& engine_;
    void defaultDefeatCheck();
    void earnValor(int amount, const std::string& reason);
    void ensureDropTimer();
    static void runCallbacks(const std::vector<std::function<void()>>& list);
    std::shared_ptr<VX_UnitApi> myThaumarch_;
    bool eliminating_ = false;
};
