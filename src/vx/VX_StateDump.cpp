/*
 * Builds one JSON object from the engine's players, units, board squares and deck, then offers it
 * as compact text or as a SHA-1 hash of that text. The hash depends on every character, so a
 * change to a key, a list order or a default value changes the digest too. Lists keep the engine's
 * own order, while the board is scanned in a fixed order. Parts that may be absent, such as the
 * grid, the timer or the deck, get a fixed substitute.
 */
#include "vx/VX_StateDump.hpp"

#include "platform/net/SHA1.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_TurnTimer.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

using nlohmann::json;

namespace {
// Cards are reduced to their deck indexes without sorting, so two piles with the same cards in
// another order give different dumps.
json indexes(const std::vector<std::shared_ptr<VX_DeckCard>>& cards) {
    json out = json::array();
    for (const auto& c : cards) out.push_back(c->deckIndex());
    return out;
}

json unitJson(const VX_UnitApi& u) {
    const auto& c = u.counters;
    json out{{"id", u.unitId},
                {"class", u.className},
                {"team", u.team},
                {"x", u.x},
                {"y", u.y},
                {"defeated", u.isDefeated()},
                {"counters",
                 {c.attacksMade, c.diceRolled, c.diceRolledAgainst, c.damageDealt, c.damageTaken, c.timesDefeated,
                  c.creaturesDefeated, c.guardiansDefeated, c.magesDefeated, c.abilitiesUsed, c.augSpellsCast,
                  c.desSpellsCast, c.manSpellsCast, c.recSpellsCast, c.sumSpellsCast}}};
    // The key is left out altogether when the summary is empty, so units without extra state carry
    // no blank entry.
    if (const std::string state = u.stateSummary(); !state.empty()) out["state"] = state;
    return out;
}
}  // namespace

json VX_StateDump::dump(const VX_Engine& e) {
    json players = json::array();
    for (const auto& p : e.players) {
        json units = json::array();
        // A player lists only unit ids here; the details of units in play stand once, in the
        // top-level "units" list.
        for (const auto& u : p->units) units.push_back(u->unitId);
        players.push_back(json{{"id", p->playerId()},
                               {"name", p->playerName},
                               {"team", p->team},
                               {"color", p->colorIndex},
                               {"bot", p->isBot},
                               {"eliminated", p->isEliminated()},
                               {"disconnected", p->isDisconnected},
                               {"result", p->gameResult},
                               {"place", p->teamFinishingPlace},
                               {"valor", p->valor},
                               {"startedTurn", p->hasStartedTurn},
                               {"hand", p->handIndexes()},
                               {"mana", p->manaIndexes()},
                               {"units", units}});
    }
    json units = json::array();
    for (const auto& u : e.unitsInPlay) units.push_back(unitJson(*u));
    json walls = json::array();
    // Squares the spells change: magic walls, walled squares holding no wall (a prison)
    // and open gateways.
    json magicWalls = json::array();
    // Without a grid this list and the other square lists stay empty, but their keys are still
    // written.
    json walledSquares = json::array();
    json gateways = json::array();
    if (e.grid)
        for (int x = 0; x < VX_Grid::gridWidth; ++x)
            for (int y = 0; y < VX_Grid::gridHeight; ++y) {
                auto piece = e.grid->getGamePiece(x, y);
                // An occupied() value of -1 marks a piece that counts as a wall. A wall at x 3, y
                // 5 is stored as [3,5], and a magical one is entered in both "walls" and
                // "magicWalls".
                if (piece && piece->occupied() == -1) {
                    walls.push_back({x, y});
                    if (auto* wall = dynamic_cast<const VX_WallBlock*>(piece.get()); wall && wall->isMagical())
                        magicWalls.push_back({x, y});
                }
                const VX_Space* square = e.grid->getSpace(x, y);
                if (!square) continue;
                // A square flagged as a wall block counts here only if no wall piece stands on it,
                // so no square is in both "walls" and "walledSquares".
                if (square->isWallBlock && !(piece && piece->occupied() == -1)) walledSquares.push_back({x, y});
                if (square->hasGateway) gateways.push_back({x, y});
            }
    json turnOrder = json::array();
    // An empty slot becomes -1 instead of being skipped, so the positions still match turnIndex.
    for (const auto& p : e.turnOrder) turnOrder.push_back(p ? p->playerId() : -1);
    auto taking = e.playerTakingTurn();
    // The json type stores object keys sorted, so the order written here does not affect the text;
    // the order inside arrays does.
    json out{{"gameType", e.gameType},
             {"objective", e.gameObjective},
             {"practice", e.isPracticeGame},
             {"players", players},
             {"turnOrder", turnOrder},
             {"turnIndex", e.turnIndex()},
             {"playerTakingTurn", taking ? taking->playerId() : -1},
             {"gameOver", e.gameOver},
             {"winners", e.winnerNames},
             {"teamFinishingPlaces", e.teamFinishingPlaces},
             {"units", units},
             {"walls", walls},
             {"magicWalls", magicWalls},
             {"walledSquares", walledSquares},
             {"gateways", gateways},
             {"tileset", e.grid ? e.grid->currentTileset() : std::string()},
             {"turnTime", e.turnTimer ? e.turnTimer->turnTime() : 0},
             {"deck", e.spellDeck() ? json{{"pile", indexes(e.spellDeck()->pile())},
                                           {"inPlay", indexes(e.spellDeck()->cardsInPlay())},
                                           {"inSync", e.spellDeck()->isInSync()}}
                                    : json(nullptr)}};
    return out;
}

// Texts in the dump came from commands: bytes that are no UTF-8 are replaced, never thrown on.
std::string VX_StateDump::text(const VX_Engine& engine) {
    // An indent of -1 puts everything on one line, and false leaves non-ASCII characters
    // unescaped.
    return dump(engine).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string VX_StateDump::digest(const VX_Engine& engine) { return platform::SHA1::hexDigest(text(engine)); }
