/*
 * Packs parties, a map and options into one flat start record. Each party becomes a run of
 * key:value pairs joined by semicolons, and the parties are joined by commas. Random orders are
 * drawn while the record is built and stored as comma-separated index lists.
 */
#include "shell/VX_StartCommand.hpp"

#include <algorithm>

#include "foundation/Utils.hpp"

namespace VX_StartCommand {

namespace {

constexpr int kMusicTracks = 2;
constexpr int kDeckSize = 50;
constexpr int kLargeDeckSize = 100;  // more than four players
constexpr int kLargeGamePlayers = 4;
constexpr int kHeroIdBase = 100;

std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

std::vector<int> permutation(int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return Utils::shuffleArray(v);
}

}  // namespace

FlatRecord build(std::vector<Party> parties, const MapItem& map, const Options& options) {
    // Cutting the list to the map's size keeps zones[i] below in range, as zones holds one entry
    // per map position.
    if (static_cast<int>(parties.size()) > map.maxPlayers) parties.resize(static_cast<std::size_t>(map.maxPlayers));
    const std::vector<int> zones = permutation(map.maxPlayers);
    const int n = static_cast<int>(parties.size());
    std::string ps;
    for (int i = 0; i < n; ++i) {
        Party& p = parties[static_cast<std::size_t>(i)];
        const std::vector<int> mages(std::begin(kMageClasses), std::end(kMageClasses));
        const std::vector<int> guardians =
            Utils::shuffleArray(std::vector<int>(std::begin(kGuardianClasses), std::end(kGuardianClasses)));
        // The draws for mage and guardians are made even when the party has chosen its own, so a
        // choice does not shift the random numbers used later.
        const int drawnMage = Utils::shuffleArray(mages).front();
        const int mage = p.mage ? p.mage : drawnMage;
        const int g1 = p.guardian1 ? p.guardian1 : guardians[0];
        // A drawn second guardian steps aside for the first: with 7 chosen as g1 and a shuffle of
        // 9, 7, 12, guardians[1] equals g1, so 12 is taken.
        const int g2 = p.guardian2 ? p.guardian2 : (guardians[1] == g1 ? guardians[2] : guardians[1]);
        // Each party takes three hero ids in a row: party 0 gets 101, 102 and 103, party 1 gets
        // 104, 105 and 106.
        const int base = kHeroIdBase + 3 * i;
        ps += (i ? "," : "");
        ps += "n:" + p.name + ";iB:" + (p.isBot ? "1" : "0") + ";sZ:" + std::to_string(zones[static_cast<std::size_t>(i)]) +
              ";t:" + std::to_string(i) + ";c:" + std::to_string(i) + ";vxCId:" + std::to_string(mage) +
              ";vxHId:" + std::to_string(base + 1) + ";g1CId:" + std::to_string(g1) + ";g2CId:" + std::to_string(g2) +
              ";g1HId:" + std::to_string(base + 2) + ";g2HId:" + std::to_string(base + 3) + ";vxId:0";
    }
    FlatRecord sg;
    sg.set("cT", "sG");
    sg.set("gId", -1);
    sg.set("tT", options.turnTime);
    sg.set("pS", ps);
    sg.set("rTO", joinInts(permutation(n)));
    // Four parties get an order of 0 to 49, five get an order of 0 to 99.
    sg.set("sS", joinInts(permutation(n > kLargeGamePlayers ? kLargeDeckSize : kDeckSize)));
    sg.set("sT", joinInts(permutation(kMusicTracks)));
    sg.set("t", 0);
    sg.set("r", options.ranked);
    sg.set("o", options.objective);
    sg.set("dE", options.diceAndEvents);
    sg.set("mId", map.id);
    sg.set("mN", map.name);
    sg.set("mP", map.maxPlayers);
    sg.set("mT", map.tileset);
    sg.set("mL", map.layout);
    sg.set("hS", options.heroSelection);
    return sg;
}

}  // namespace VX_StartCommand
