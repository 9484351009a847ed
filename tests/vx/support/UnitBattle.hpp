#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../BattleFixture.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"

namespace vxtest {

// One hero of a start record: its class id and the square it starts on.
struct Hero {
    int classId = 0;
    int x = 0;
    int y = 0;
};

// A side: a thaumarch and up to two guardians (class 0: none).
struct Side {
    std::string name;
    int team = 0;  // 0-based as the lobby writes it
    Hero mage;
    Hero g1;
    Hero g2;
};

// An open board with the two sides' start squares where the test puts them.
inline std::string layoutFor(const std::vector<Side>& sides) {
    std::map<std::pair<int, int>, std::string> cells;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const std::string pos = std::to_string(i + 1);
        cells[{sides[i].g1.x, sides[i].g1.y}] = pos + "0";
        cells[{sides[i].mage.x, sides[i].mage.y}] = pos + "1";
        cells[{sides[i].g2.x, sides[i].g2.y}] = pos + "2";
    }
    std::string out;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            auto it = cells.find({x, y});
            out += it == cells.end() ? "O" : it->second;
        }
    return out;
}

inline std::string startText(const std::vector<Side>& sides, int objective = 1) {
    BattleSpec spec;
    spec.layout = layoutFor(sides);
    spec.objective = objective;
    spec.rTO = "1,0";
    for (std::size_t i = 0; i < sides.size(); ++i) {
        PlayerSpec p(sides[i].name, static_cast<int>(i), sides[i].team, static_cast<int>(i));
        p.mage = false;
        p.guardians = false;
        std::string extra;
        if (sides[i].mage.classId) extra += ";vxCId:" + std::to_string(sides[i].mage.classId) + ";vxHId:1";
        if (sides[i].g1.classId) extra += ";g1CId:" + std::to_string(sides[i].g1.classId) + ";g1HId:2";
        if (sides[i].g2.classId) extra += ";g2CId:" + std::to_string(sides[i].g2.classId) + ";g2HId:3";
        p.extra = extra;
        spec.players.push_back(p);
    }
    return Utils::objectToString(startRecord(spec));
}

inline std::string uA(int unit, int index, const std::string& rest) {
    return "cT=uA|uId=" + std::to_string(unit) + "|aT=A|i=" + std::to_string(index) + "|" + rest;
}
inline std::string attackCmd(int unit, int target, const std::string& dice) {
    return uA(unit, 1, "pTT=u|pT=" + std::to_string(target) + "|dR=" + dice);
}
inline std::string moveCmd(int unit, int x, int y) {
    return uA(unit, 0, "pTT=s|pT=" + std::to_string(x) + ";" + std::to_string(y));
}

// A live battle on Bob's client (Bob moves first), and its replay.
class UnitBattleTest : public EngineTest {
protected:
    VX_Engine& start(const std::vector<Side>& sides, bool animated = false, int objective = 1) {
        auto& m = makeMain("Bob");
        m.animated = animated;
        m.setUseAnimations(animated);
        m.addToCommandQue(startText(sides, objective));
        return engine();
    }
    void send(const std::string& text) {
        main->addToCommandQue(text);
        settle();
    }
    // Ticks frames until no command waits and input is open again.
    void settle(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && (engine().queueRunning() || !engine().actionFunctionsEnabled); ++i) tick();
    }
    VX_Unit& unit(int id) {
        auto u = std::dynamic_pointer_cast<VX_Unit>(engine().getUnitWithId(id));
        if (!u) throw std::runtime_error("no unit " + std::to_string(id));
        return *u;
    }
    VX_Player& player(int index) { return *engine().players[static_cast<std::size_t>(index)]; }
    std::string commandList() { return main->commandList(); }
    // The entries of the command list whose text holds the piece.
    std::vector<std::string> entriesWith(const std::string& piece) {
        std::vector<std::string> out;
        const std::string list = main->commandList();
        for (std::size_t at = list.find("<c>"); at != std::string::npos; at = list.find("<c>", at + 3)) {
            const auto end = list.find("</c>", at);
            const std::string entry = list.substr(at + 3, end - at - 3);
            if (entry.find(piece) != std::string::npos) out.push_back(entry);
        }
        return out;
    }
    std::string digest() const { return VX_StateDump::digest(*main->engine); }
    // Replays the list on a fresh client without animations; gives the final digest.
    std::string replayDigest() {
        const std::string list = main->commandList();
        main.reset();
        auto& m = makeMain("Bob");
        std::string error;
        EXPECT_TRUE(m.runCommandList(list, error)) << error;
        settle();
        return digest();
    }
    std::vector<std::string> logSince(std::size_t from) const {
        const auto all = logEntries();
        return from < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<std::string>{};
    }
};

}  // namespace vxtest
