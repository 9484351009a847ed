/*
 * Turns the lobby's populated slots and selected options into the flat start command.
 * createGameVars first has placePlayers settle a position and a team for each slot, then writes
 * these with playerRecord and adds the options, the map and the random orders. placePlayers gets
 * its team numbers from buildTeamList and, when zones are dealt by team, its positions from
 * distributeTeamPositions, with repairPositions clearing up duplicates last. Positions and teams
 * run parallel to the slots, so the slots must keep their order between placing and writing. Zones
 * drawn on the way are stored in the caller's slots.
 */
#include "shell/lobby/VX_GameSetup.hpp"

#include <algorithm>
#include <map>

#include "platform/net/ServerFields.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/Random.hpp"

namespace VX_GameSetup {

namespace {

constexpr int kDeckSize = 50;
constexpr int kLargeDeckSize = 100;  // more than four players
constexpr int kLargeGamePlayers = 4;

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

using platform::toInt;

// An empty list gives an empty string, with no separator.
std::string joinInts(const std::vector<int>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
    return s;
}

// Uniform among the values; the list is never empty here.
int drawOne(const std::vector<int>& values) {
    // The cast cuts off the fraction: with 3 values, 0.7 gives 2.1 and so index 2. The cap on the
    // next line keeps the index inside the list even if the product reaches the size.
    auto i = static_cast<std::size_t>(platform::Random::uniform() * static_cast<double>(values.size()));
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

std::string permutationText(int n) { return joinInts(Utils::createRandomIndexArray(std::max(0, n))); }

// The label picks the mode and the data holds the team count. The result is not in slot order:
// equal numbers stand next to each other, which distributeTeamPositions needs to tell the teams
// apart.
std::vector<int> buildTeamList(const OptionChoice& teams, const std::vector<int>& slotTeams) {
    const int n = static_cast<int>(slotTeams.size());
    std::vector<int> list;
    if (contains(teams.label, "Random")) {
        // A count below 1 is raised to 1, since the modulo below would otherwise divide by zero.
        const int count = std::max(1, toInt(teams.data, 1));
        // Five players in two teams give 0,1,0,1,0, sorted to 0,0,0,1,1, so the team sizes differ
        // by one at most.
        for (int i = 0; i < n; ++i) list.push_back(i % count);
        std::sort(list.begin(), list.end());
    } else if (contains(teams.label, "Chosen")) {
        // Larger teams first; teams of equal size keep the order they first appear in.
        std::vector<int> order;
        std::map<int, int> sizes;
        for (int t : slotTeams) {
            // The count is 0 only the first time a team is seen, so `order` holds each team once.
            if (sizes[t]++ == 0) order.push_back(t);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return sizes[a] > sizes[b]; });
        // Slot teams 3,1,1 have order 3,1 with sizes 1 and 2; sorting puts team 1 first and the
        // list becomes 1,1,3.
        for (int t : order) list.insert(list.end(), static_cast<std::size_t>(sizes[t]), t);
    } else {
        // Under other labels each player is a team of their own.
        for (int i = 0; i < n; ++i) list.push_back(i);
    }
    return list;
}

// Splits 0..positions-1 into one consecutive block per distinct team, then hands each block out
// along that team's run in the list. For 0,0,0,1,1 and five positions the blocks are 0,1,2 and
// 3,4.
std::vector<int> distributeTeamPositions(const std::vector<int>& teamList, int positions) {
    std::vector<int> distinct;
    for (int t : teamList)
        if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
    const int teams = static_cast<int>(distinct.size());
    std::vector<int> result(teamList.size(), 0);
    if (teams == 0 || positions <= 0) return result;
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(teams));
    int next = 0;
    for (int k = 0; k < teams; ++k) {
        // The first teams take the remainder: 8 positions among 3 teams make blocks of 3, 3 and 2.
        const int size = positions / teams + (k < positions % teams ? 1 : 0);
        for (int j = 0; j < size; ++j) groups[static_cast<std::size_t>(k)].push_back(next++);
    }
    int run = -1, inRun = 0;
    for (std::size_t i = 0; i < teamList.size(); ++i) {
        // A change of number starts the next team's block, so teams are told apart by runs and not
        // by value.
        if (i == 0 || teamList[i] != teamList[i - 1]) {
            ++run;
            inRun = 0;
        }
        const auto& group = run < teams ? groups[static_cast<std::size_t>(run)] : std::vector<int>{};
        // No position left in the group: 0 for now, the repair pass moves it.
        result[i] = inRun < static_cast<int>(group.size()) ? group[static_cast<std::size_t>(inRun)] : 0;
        ++inRun;
    }
    return result;
}

// The first holder of a position keeps it and later holders move. With 0,1,0,2 and four players
// the second 0 becomes 3, the only free position. If none is free, the entry keeps its value.
void repairPositions(std::vector<int>& positions, int maxPlayers) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const bool held = std::find(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(i),
                                    positions[i]) != positions.begin() + static_cast<std::ptrdiff_t>(i);
        if (!held) continue;
        std::vector<int> free;
        // The whole list is searched here, not just the earlier entries, so a move cannot take a
        // position that a later player already holds.
        for (int p = 0; p < maxPlayers; ++p)
            if (std::find(positions.begin(), positions.end(), p) == positions.end()) free.push_back(p);
        if (!free.empty()) positions[i] = drawOne(free);
    }
}

Placement placePlayers(std::vector<SlotSetup>& slots, const GameOptionChoices& options, const MapItem& map,
                       int maxPlayers) {
    const int n = static_cast<int>(slots.size());
    // At least 1, because the slot index is taken modulo P below.
    const int P = std::max(1, maxPlayers);
    const std::vector<int> randomStartZones = Utils::createRandomIndexArray(P);
    // Deals the entries of the team list to the slots in random order. A slot reads its team and
    // its position through the same entry, which keeps the two matched.
    const std::vector<int> dealt = Utils::createRandomIndexArray(n);
    std::vector<int> slotTeams;
    for (const auto& s : slots) slotTeams.push_back(s.teamIndex);
    const std::vector<int> teamList = buildTeamList(options.teams, slotTeams);
    const bool teamDistributed = options.startZones.label == "Team Distributed";
    const bool chosenZones = options.startZones.label == "Chosen";
    const bool chosenTeams = contains(options.teams.label, "Chosen");
    std::vector<int> distributed;
    // On a map whose `teams` is 1 the blocks span the P positions of the map, otherwise only as
    // many positions as there are players.
    if (teamDistributed) distributed = distributeTeamPositions(teamList, map.teams == 1 ? P : n);
    std::vector<bool> taken(teamList.size(), false);

    Placement out;
    for (int i = 0; i < n; ++i) {
        SlotSetup& slot = slots[static_cast<std::size_t>(i)];
        const auto place = static_cast<std::size_t>(dealt[static_cast<std::size_t>(i)]);
        int position = 0;
        if (teamDistributed && !chosenTeams) {
            position = distributed[place];
        } else if (teamDistributed) {
            // A chosen team must be kept, so the slot takes the first unused entry of its own team
            // instead of a dealt one. Marking it taken gives teammates different entries.
            for (std::size_t j = 0; j < teamList.size(); ++j)
                if (!taken[j] && teamList[j] == slot.teamIndex) {
                    taken[j] = true;
                    position = distributed[j];
                    break;
                }
        } else if (chosenZones) {
            // A zone beyond this map counts as not chosen: zone 7 with four players is drawn anew.
            if (slot.startZone < 1 || slot.startZone > P) {
                std::vector<int> free;
                // Only zones that no slot holds are free, including those of later slots. A drawn
                // zone is stored in its slot at once, so the following slots see it as held.
                for (int z = 1; z <= P; ++z) {
                    const bool chosen = std::any_of(slots.begin(), slots.end(),
                                                    [z](const SlotSetup& s) { return s.startZone == z; });
                    if (!chosen) free.push_back(z);
                }
                // Zones count from 1 and the random order from 0, hence the added 1. That order
                // serves when no zone is free.
                slot.startZone = free.empty() ? randomStartZones[static_cast<std::size_t>(i % P)] + 1 : drawOne(free);
            }
            position = slot.startZone - 1;
        } else {
            position = randomStartZones[static_cast<std::size_t>(i % P)];
        }
        out.positions.push_back(position);
        out.teams.push_back(chosenTeams ? slot.teamIndex : teamList[place]);
    }
    // Chosen teams can be larger than their block: teams of 3 and 1 on four positions get blocks
    // of two, so the third teammate is given 0. This waits until the loop has placed each slot.
    if (teamDistributed && chosenTeams) repairPositions(out.positions, P);
    return out;
}

std::string playerRecord(const SlotSetup& s, int position, int team) {
    auto pair = [](const char* k, const std::string& v) { return std::string(k) + ":" + v; };
    std::vector<std::string> parts{
        pair("n", s.name),
        pair("iB", s.isBot ? "1" : "0"),
        pair("sZ", std::to_string(position)),
        pair("t", std::to_string(team)),
        pair("c", std::to_string(s.colorIndex)),
        pair("vxCId", std::to_string(s.mageClass)),
        pair("g1CId", std::to_string(s.guard1Class)),
        pair("g2CId", std::to_string(s.guard2Class)),
        pair("vxHId", std::to_string(s.mageHeroId)),
        pair("g1HId", std::to_string(s.guard1HeroId)),
        pair("g2HId", std::to_string(s.guard2HeroId)),
        pair("vxId", std::to_string(s.vxId)),
    };
    // The user id and the ratings are left out when absent rather than written as 0, so the length
    // of a record varies.
    if (s.carriesUserId) parts.push_back(pair("uId", std::to_string(s.userId)));
    if (s.rating) parts.push_back(pair("r", std::to_string(*s.rating)));
    if (s.duelRating) parts.push_back(pair("dR", std::to_string(*s.duelRating)));
    if (s.teamRating) parts.push_back(pair("tR", std::to_string(*s.teamRating)));
    if (s.ffaRating) parts.push_back(pair("fR", std::to_string(*s.ffaRating)));
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    return out;
}

FlatRecord createGameVars(std::vector<SlotSetup>& slots, const GameOptionChoices& options, const MapItem& map,
                          int maxPlayers, const std::string& version, int musicTracks) {
    // Must come before the records, which need the final positions and teams.
    const Placement placement = placePlayers(slots, options, map, maxPlayers);
    std::string ps;
    int computers = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // A copy, so the computer name goes into the command and not into the caller's slot. Bot,
        // human, bot become "Computer 1", the human's own name and "Computer 2".
        SlotSetup record = slots[i];
        if (record.isBot) record.name = "Computer " + std::to_string(++computers);
        ps += (i ? "," : "") + playerRecord(record, placement.positions[i], placement.teams[i]);
    }
    const int n = static_cast<int>(slots.size());
    FlatRecord sg;
    sg.set("cT", "sG");
    sg.set("v", version);
    // The start zones and the heroes are sent as box positions, the other options by their data
    // value.
    sg.set("sZ", options.startZones.index);
    sg.set("tT", toInt(options.turnTime.data));
    sg.set("dE", toInt(options.diceEvents.data, 1));
    sg.set("r", options.ranked.data);
    sg.set("o", toInt(options.objective.data, 1));
    sg.set("t", toInt(options.teams.data));
    sg.set("hS", options.heroes.index);
    sg.set("mL", map.layout);
    sg.set("mT", map.tileset);
    sg.set("mP", map.maxPlayers);
    sg.set("mN", map.name);
    sg.set("mId", map.id);
    sg.set("pS", ps);
    sg.set("rTO", permutationText(n));
    // Five players or more get an order of 100 entries, up to four get 50.
    sg.set("sS", permutationText(n > kLargeGamePlayers ? kLargeDeckSize : kDeckSize));
    sg.set("sT", permutationText(musicTracks));
    return sg;
}

// Call it after createGameVars, which sets the same keys and would overwrite these values. Start
// zones, teams and map stay as built.
void applyRandomMatchOptions(FlatRecord& command) {
    command.set("tT", 0);
    command.set("dE", 1);
    command.set("o", 1);
    command.set("hS", 2);
    command.set("r", 1);
}

}  // namespace VX_GameSetup
