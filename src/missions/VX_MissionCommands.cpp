/*
 * Turns a mission's changes to the board into flat records and carries such records out. The
 * builder methods in the lower half write short text keys, and run reads the same keys back, so a
 * key or its meaning has to change on both sides together. A record names players by their index
 * in engine.players and units by id, and both are looked up again at the moment the record runs.
 * Each operation has to ask the engine for the next command once, whether it succeeded or was
 * skipped, or the command list would stop there.
 */
#include "missions/VX_MissionCommands.hpp"

#include <algorithm>
#include <memory>

#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "vx/VX_AI_Player.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_SpellDeck.hpp"
#include "vx/VX_StubPlayer.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "vx/abilities/actions/basicActions/VX_Move.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Immobilize.hpp"
#include "vx/abilities/actions/spells/effectSpells/VX_Stun.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

// The longest walk a mission asks for: across the board and around its walls.
constexpr int kMaxWalkSteps = 143;

// Stamps the two keys shared by all records built here: "cT" holds the command type "tM", and "op"
// selects the branch in run.
FlatRecord make(const std::string& op) {
    FlatRecord cmd;
    cmd.set("cT", "tM");
    cmd.set("op", op);
    return cmd;
}

// Drops a record that can't be carried out. It must still ask for the next command, because the
// callers return straight after it and nothing else would move the list on.
void skip(VX_Engine& engine, const FlatRecord& cmd, const std::string& why) {
    platform::trace("VX_MissionCommands: skipped \"" + cmd.text("op") + "\" (" + why + "): " +
                    Utils::objectToString(cmd));
    engine.processNextCommand();
}

// The id is a plain index into engine.players: with two players, 0 and 1 are found and 2 gives
// null. A missing key or a negative id gives null too, which callers turn into a skip.
std::shared_ptr<VX_Player> playerAt(VX_Engine& engine, const FlatRecord& cmd) {
    const auto id = cmd.getInt("p");
    if (!cmd.has("p") || id < 0 || id >= static_cast<long long>(engine.players.size())) return nullptr;
    return engine.players[static_cast<std::size_t>(id)];
}

// Gives null for a missing key, an unknown id, or an object that isn't a VX_Unit. The pointer is
// borrowed: the shared pointer used for the lookup ends here, so don't keep the result beyond the
// command.
VX_Unit* unitAt(VX_Engine& engine, const FlatRecord& cmd) {
    if (!cmd.has("u")) return nullptr;
    auto u = engine.getUnitWithId(cmd.getInt("u"));
    return u ? dynamic_cast<VX_Unit*>(u.get()) : nullptr;
}

// Takes the wide integers as they come from the record, so the range is tested before callers
// narrow them to int. A huge number therefore can't wrap round into a valid square.
bool onBoard(long long x, long long y) { return x >= 0 && y >= 0 && x < VX_Grid::gridWidth && y < VX_Grid::gridHeight; }

// Does nothing without a tutorial, so the defeat rules work the same when the command list is
// replayed on its own.
void notify(VX_Engine& engine, VX_Player& p, const std::string& event, const std::string& unitName = "") {
    if (engine.tutorial) engine.tutorial->defeatRuleFired(p.playerId(), event, unitName);
}

// The defeat rules, run by the engine's winner check before each command.
std::function<void()> defeatRule(VX_Engine& engine, const std::weak_ptr<VX_Player>& weak, const std::string& name,
                                 bool end, bool thaumarchStory) {
    // The function made here is stored in the player, so it holds the player weakly; a shared
    // pointer would make the player own itself. The engine is held as a raw pointer and has to
    // outlive the rule.
    VX_Engine* e = &engine;
    if (name == "allUnits")
        return [e, weak] {
            auto p = weak.lock();
            if (!p || p->isEliminated()) return;
            // An empty unit list has no standing unit either, so a player without units is
            // eliminated at the first check.
            if (std::any_of(p->units.begin(), p->units.end(), [](const auto& u) { return !u->isDefeated(); })) return;
            p->eliminatePlayer();
            notify(*e, *p, "eliminated");
        };
    if (name == "anyHero")
        return [e, weak] {
            auto p = weak.lock();
            if (!p) return;
            for (const auto& u : p->units) {
                // A summoned creature that falls is no fallen hero.
                if (!u->isDefeated() || dynamic_cast<VX_Creature*>(u.get())) continue;
                auto* unit = dynamic_cast<VX_Unit*>(u.get());
                e->gameOver = true;
                notify(*e, *p, "heroDefeated", unit ? unit->unitName() : std::string());
                // Stops at the first fallen hero in list order, so one check reports at most one.
                return;
            }
        };
    if (name == "heroes") {
        // The two flags live on the heap because std::function may copy the lambda: all copies
        // then share one memory of what has been reported, and the const call operator can still
        // change it.
        auto fired = std::make_shared<bool>(false);
        auto thaumarchTold = std::make_shared<bool>(false);
        return [e, weak, end, thaumarchStory, fired, thaumarchTold] {
            auto p = weak.lock();
            if (!p || p->isEliminated() || *fired) return;
            const auto mage = p->thaumarch();
            // A party without a thaumarch counts as having lost it. In the same way all_of is true
            // for an empty guardian list, so a party with neither is beaten at the first check.
            const bool mageDown = !mage || mage->isDefeated();
            const bool guardsDown =
                std::all_of(p->guardians.begin(), p->guardians.end(), [](const auto& g) { return g->isDefeated(); });
            if (mageDown && guardsDown) {
                *fired = true;
                // Without end the player stays in the game, and the fired flag alone keeps
                // "beaten" from being reported at each later check.
                if (end) {
                    e->gameOver = true;
                    e->isPracticeGame = true;
                    p->eliminatePlayer();
                }
                // Told last, so the mission's handler already finds the game over flags and the
                // elimination in place.
                notify(*e, *p, "beaten");
                return;
            }
            // Reached only while a guardian still stands. If the thaumarch and the last guardian
            // fall between two checks, the branch above has returned and "beaten" is the only
            // report.
            if (mageDown && thaumarchStory && !*thaumarchTold) {
                *thaumarchTold = true;
                notify(*e, *p, "thaumarchDefeated");
            }
        };
    }
    // "none" and unknown names end here. The result is an empty action rather than an empty
    // std::function, so the stored check can still be called.
    return [] {};
}

// Checks the squares before it makes the player, so a skipped party leaves the engine's lists
// unchanged. The player is then listed, given its heroes, made selectable and, if asked, shown in
// a profile slot.
void runParty(VX_Engine& engine, FlatRecord& cmd) {
    FlatRecord rec;
    rec.set("n", cmd.text("n"));
    rec.set("t", cmd.getInt("t"));
    rec.set("c", cmd.getInt("c"));
    rec.set("iB", cmd.getInt("ai") != 0 ? 1 : 0);
    // Copied only when present, so that a missing class stays different from class 0.
    for (const char* k : {"vxCId", "g1CId", "g2CId"})
        if (cmd.has(k)) rec.set(k, cmd.getInt(k));
    std::vector<VX_Player::ZoneSquare> squares(3);
    const auto coords = vxSplit(cmd.text("sq"), ",");
    // Reads the numbers in pairs: "4,0,5,0,6,0" fills squares 0, 1 and 2 at i = 0, 2 and 4. A
    // leftover single number and anything after the third pair are ignored, and missing pairs
    // leave the default square.
    for (std::size_t i = 0; i + 1 < coords.size() && i / 2 < squares.size(); i += 2) {
        const auto x = vxTextToInt(coords[i]), y = vxTextToInt(coords[i + 1]);
        if (!onBoard(x, y)) return skip(engine, cmd, "a square off the board");
        squares[i / 2] = {static_cast<int>(x), static_cast<int>(y)};
    }
    std::shared_ptr<VX_Player> p;
    if (cmd.getInt("ai") != 0)
        p = std::make_shared<VX_AI_Player>(engine, rec, squares);
    else
        p = std::make_shared<VX_StubPlayer>(engine, rec, squares);
    if (cmd.getInt("list") != 0) {
        // Later records address this party by its place in this list: after two players the new
        // one is number 2. Changing the order of arrivals therefore changes what the "p" of later
        // records means.
        engine.players.push_back(p);
        engine.turnOrder.push_back(p);
    } else {
        // A passive party outside the turn order is still the board's: it is released with it.
        engine.players.push_back(p);
    }
    p->createHeroes(rec);
    for (auto& u : p->units) u->enableSelection();
    const auto slot = cmd.getInt("slot");
    // A slot of -1, the builder's default, means the party gets no profile.
    if (cmd.has("slot") && slot >= 0) engine.view()->addProfile(static_cast<int>(slot), *p);
    engine.processNextCommand();
}

}  // namespace

std::string VX_MissionCommands::unitClassName(const std::string& shortName) {
    return "vx.gridObjects.attackers.units." + shortName;
}

// Branches by what they need: party, flags and turnTime come first and need no target, then those
// that need a player, then those that need a unit. An unknown operation without a valid unit is
// thus traced as "no such unit"; it reaches "unknown operation" only when its unit exists.
void VX_MissionCommands::run(VX_Engine& engine, FlatRecord& cmd) {
    const std::string op = cmd.text("op");
    if (op == "party") return runParty(engine, cmd);
    if (op == "flags") {
        // A negative value or a missing key leaves the flag alone; 0 clears it and any positive
        // number sets it.
        if (cmd.has("over") && cmd.getInt("over") >= 0) engine.gameOver = cmd.getInt("over") != 0;
        if (cmd.has("practice") && cmd.getInt("practice") >= 0) engine.isPracticeGame = cmd.getInt("practice") != 0;
        // Tests the resulting state, not this record: a record that only changes the practice flag
        // also stops the timer if the game was already over.
        if (engine.gameOver && engine.turnTimer) engine.turnTimer->stopTimer();
        return engine.processNextCommand();
    }
    if (op == "turnTime") {
        // Clamped as a wide integer before the cast, so 5000 becomes 3600 and -5 becomes 0.
        engine.turnTimer->setTurnTime(static_cast<int>(std::clamp<long long>(cmd.getInt("tT"), 0, 3600)));
        engine.resourceBar.timeField = engine.turnTimer->turnTimeText;
        if (cmd.getInt("restart") != 0) {
            if (auto p = engine.playerTakingTurn()) {
                p->endTurn();
                // A start command is sent only outside a running command list, so running a list
                // adds none from here.
                if (!engine.runningCommandList()) p->sendStartTurnCmd();
            }
        }
        return engine.processNextCommand();
    }
    // May be null at this point. Each branch that needs a player tests it, while the pure unit
    // operations ignore it.
    auto player = playerAt(engine, cmd);
    if (op == "unit") {
        if (!player) return skip(engine, cmd, "no such player");
        const auto x = cmd.getInt("x"), y = cmd.getInt("y");
        // The board test has to come first: the short circuit keeps getGamePiece from being asked
        // about a square outside the grid.
        if (!onBoard(x, y) || engine.grid->getGamePiece(static_cast<int>(x), static_cast<int>(y)))
            return skip(engine, cmd, "the square is not free");
        auto u = player->addUnit(unitClassName(cmd.text("cls")), {static_cast<int>(x), static_cast<int>(y)});
        if (!u) return skip(engine, cmd, "no such unit class");
        u->enableSelection();
        // Makes the unit count for the "heroes" and "default" rules, which look at the guardians
        // and the thaumarch and not at the other units.
        if (cmd.getInt("g") != 0) player->guardians.push_back(u);
        if (cmd.getInt("r") != 0) {
            u->resetActions();
            u->refreshAbilities();
        }
        // The profile is added only for the player active now.
        if (engine.activePlayer() == player.get()) engine.view()->addUnitProfile(*u);
        if (auto* unit = dynamic_cast<VX_Unit*>(u.get())) {
            unit->figure().faceGridCenter(unit->x, unit->y);
            // An animation name is passed over quietly when the unit's model is of another kind;
            // the unit itself stays added.
            if (auto* model = dynamic_cast<VX_UnitModel*>(unit->unitModel.get()); model && cmd.has("anim"))
                model->setUnitAnimation(cmd.text("anim"));
        }
        return engine.processNextCommand();
    }
    if (op == "elim" || op == "revive") {
        if (!player) return skip(engine, cmd, "no such player");
        if (op == "elim")
            player->eliminatePlayer();
        else
            player->ressurectPlayer();
        return engine.processNextCommand();
    }
    if (op == "rule") {
        if (!player) return skip(engine, cmd, "no such player");
        const std::string name = cmd.text("r");
        if (name == "default") {
            // A new player's own check, as it was made.
            auto fresh = [e = &engine, weak = std::weak_ptr<VX_Player>(player)] {
                auto p = weak.lock();
                if (!p || p->isEliminated()) return;
                const auto mage = p->thaumarch();
                // The same test as in "heroes", but this rule only eliminates the player: it
                // neither tells the tutorial nor sets the game over flag.
                const bool guardsDown = std::all_of(p->guardians.begin(), p->guardians.end(),
                                                    [](const auto& g) { return g->isDefeated(); });
                if (guardsDown && (!mage || mage->isDefeated())) p->eliminatePlayer();
                (void)e;
            };
            player->defeatCheckFunc = fresh;
        } else {
            // Replaces the former check entirely, so a player has one defeat rule at a time.
            player->defeatCheckFunc =
                defeatRule(engine, player, name, cmd.getInt("end") != 0, cmd.getInt("story") != 0);
        }
        return engine.processNextCommand();
    }
    VX_Unit* unit = unitAt(engine, cmd);
    if (!unit) return skip(engine, cmd, "no such unit");
    if (op == "walk") {
        const auto x = cmd.getInt("x"), y = cmd.getInt("y");
        if (!onBoard(x, y)) return skip(engine, cmd, "a square off the board");
        // At least one step and at most the limit: 0 becomes 1, and 500 becomes 143.
        const int steps = static_cast<int>(std::clamp<long long>(cmd.getInt("n"), 1, kMaxWalkSteps));
        // The walk asks for the next command when the figure stands on its square.
        VX_Move::moveUnitToSpace(*unit, static_cast<int>(x), static_cast<int>(y), steps, "Move");
        return;
    }
    if (op == "place") {
        const auto x = cmd.getInt("x"), y = cmd.getInt("y");
        auto piece = onBoard(x, y) ? engine.grid->getGamePiece(static_cast<int>(x), static_cast<int>(y)) : nullptr;
        // The unit's own square counts as free, so placing a unit where it already stands
        // succeeds. The cast compares both pointers as the same base class.
        if (!onBoard(x, y) || (piece && piece.get() != static_cast<VX_GridObject*>(unit)))
            return skip(engine, cmd, "the square is not free");
        unit->placeAt(static_cast<int>(x), static_cast<int>(y));
        return engine.processNextCommand();
    }
    if (op == "assign") {
        if (!player) return skip(engine, cmd, "no such player");
        // Taken before the lists are touched, so the unit stays alive while the old owner's
        // references to it are erased.
        auto self = std::dynamic_pointer_cast<VX_UnitApi>(unit->weak_from_this().lock());
        if (auto old = unit->owner.lock()) {
            auto& list = old->units;
            list.erase(std::remove(list.begin(), list.end(), self), list.end());
            // Taken off the guardians as well, so the old owner's defeat rules stop looking at it.
            auto& guards = old->guardians;
            guards.erase(std::remove(guards.begin(), guards.end(), self), guards.end());
        }
        unit->owner = player;
        unit->team = player->team;
        // Joins the units only, so a former guardian isn't one for its new owner. Assigning a unit
        // to its present owner leaves no duplicate, since it was erased above.
        player->units.push_back(self);
        unit->resetActions();
        unit->refreshAbilities();
        unit->refreshUnitTint();
        if (engine.activePlayer() == player.get()) engine.view()->addUnitProfile(*unit);
        return engine.processNextCommand();
    }
    if (op == "remove") {
        unit->removeFromPlay();
        return engine.processNextCommand();
    }
    if (op == "pass") {
        unit->canPassUnits = cmd.getInt("v") != 0;
        return engine.processNextCommand();
    }
    if (op == "resetMove") {
        // Action 0 is taken to be the Move. A unit without one is left as it is and the list goes
        // on.
        if (auto* move = unit->getActionAt(0)) move->resetAction();
        return engine.processNextCommand();
    }
    if (op == "effect") {
        const std::string name = cmd.text("e");
        // Taking an effect off accepts any name; the list of known names below matters only for
        // putting one on.
        if (cmd.getInt("v") == 0) {
            unit->removeEffectByName(name);
        } else if (name == "Immobilized") {
            std::make_shared<VX_Immobilize>()->immobilize(*unit);
        } else if (name == "Stunned") {
            std::make_shared<VX_Stun>()->stun(*unit);
        } else {
            return skip(engine, cmd, "no such effect");
        }
        return engine.processNextCommand();
    }
    skip(engine, cmd, "unknown operation");
}

FlatRecord VX_MissionCommands::party(const Party& p) {
    FlatRecord cmd = make("party");
    cmd.set("n", p.name);
    cmd.set("t", p.team);
    cmd.set("c", p.color);
    std::string sq;
    // Joins the numbers with commas, the form runParty splits again: {4, 0, 5, 0} becomes
    // "4,0,5,0".
    for (std::size_t i = 0; i < p.squares.size(); ++i) sq += (i ? "," : "") + std::to_string(p.squares[i]);
    cmd.set("sq", sq);
    // Negative classes are left out of the record, because runParty goes by whether the key
    // exists.
    if (p.mageClass >= 0) cmd.set("vxCId", p.mageClass);
    if (p.guardian1Class >= 0) cmd.set("g1CId", p.guardian1Class);
    if (p.guardian2Class >= 0) cmd.set("g2CId", p.guardian2Class);
    cmd.set("ai", p.computer ? 1 : 0);
    cmd.set("list", p.inTurnOrder ? 1 : 0);
    cmd.set("slot", p.badgeSlot);
    return cmd;
}

FlatRecord VX_MissionCommands::addUnit(int playerId, const std::string& unitClass, int x, int y, bool guardian,
                                       bool ready, const std::string& animation) {
    FlatRecord cmd = make("unit");
    cmd.set("p", playerId);
    cmd.set("cls", unitClass);
    cmd.set("x", x);
    cmd.set("y", y);
    cmd.set("g", guardian ? 1 : 0);
    cmd.set("r", ready ? 1 : 0);
    // The key is left out when empty, since run tests for its presence before it sets an
    // animation.
    if (!animation.empty()) cmd.set("anim", animation);
    return cmd;
}

// The step count is stored as given; the limit is applied when the record runs.
FlatRecord VX_MissionCommands::walk(long long unitId, int x, int y, int steps) {
    FlatRecord cmd = make("walk");
    cmd.set("u", unitId);
    cmd.set("x", x);
    cmd.set("y", y);
    cmd.set("n", steps);
    return cmd;
}

FlatRecord VX_MissionCommands::place(long long unitId, int x, int y) {
    FlatRecord cmd = make("place");
    cmd.set("u", unitId);
    cmd.set("x", x);
    cmd.set("y", y);
    return cmd;
}

FlatRecord VX_MissionCommands::eliminate(int playerId) {
    FlatRecord cmd = make("elim");
    cmd.set("p", playerId);
    return cmd;
}

FlatRecord VX_MissionCommands::resurrect(int playerId) {
    FlatRecord cmd = make("revive");
    cmd.set("p", playerId);
    return cmd;
}

FlatRecord VX_MissionCommands::assign(long long unitId, int playerId) {
    FlatRecord cmd = make("assign");
    cmd.set("u", unitId);
    cmd.set("p", playerId);
    return cmd;
}

FlatRecord VX_MissionCommands::removeFromPlay(long long unitId) {
    FlatRecord cmd = make("remove");
    cmd.set("u", unitId);
    return cmd;
}

// Writes -1 as it is; run recognises negative numbers as "leave alone".
FlatRecord VX_MissionCommands::flags(int gameOver, int practice) {
    FlatRecord cmd = make("flags");
    cmd.set("over", gameOver);
    cmd.set("practice", practice);
    return cmd;
}

// The last two arguments have an effect only with "heroes"; the other rules ignore them.
FlatRecord VX_MissionCommands::rule(int playerId, const std::string& name, bool end, bool thaumarchStory) {
    FlatRecord cmd = make("rule");
    cmd.set("p", playerId);
    cmd.set("r", name);
    cmd.set("end", end ? 1 : 0);
    cmd.set("story", thaumarchStory ? 1 : 0);
    return cmd;
}

FlatRecord VX_MissionCommands::passUnits(long long unitId, bool on) {
    FlatRecord cmd = make("pass");
    cmd.set("u", unitId);
    cmd.set("v", on ? 1 : 0);
    return cmd;
}

FlatRecord VX_MissionCommands::resetMove(long long unitId) {
    FlatRecord cmd = make("resetMove");
    cmd.set("u", unitId);
    return cmd;
}

// The name isn't checked here: an unknown one is noticed only when the record runs with v set to
// 1.
FlatRecord VX_MissionCommands::effect(long long unitId, const std::string& name, bool on) {
    FlatRecord cmd = make("effect");
    cmd.set("u", unitId);
    cmd.set("e", name);
    cmd.set("v", on ? 1 : 0);
    return cmd;
}

FlatRecord VX_MissionCommands::turnTime(int seconds, bool restart) {
    FlatRecord cmd = make("turnTime");
    cmd.set("tT", seconds);
    cmd.set("restart", restart ? 1 : 0);
    return cmd;
}
