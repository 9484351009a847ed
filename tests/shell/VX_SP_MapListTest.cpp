/*
 * Checks the built-in map list, the random choice from it and the start command made from a map,
 * without starting the program. Layout texts are parsed here by a small reader of the test's own,
 * so that cells and start zones can be counted. Tests that depend on chance set the seed of the
 * shared random generator first, which makes their draws repeatable. The last test covers the
 * characters that would break command texts apart.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "foundation/Utils.hpp"
#include "platform/core/Random.hpp"
#include "shell/VX_SP_MapList.hpp"
#include "shell/VX_StartCommand.hpp"
#include "vx/VX_Grid.hpp"

namespace {

// The start zones of a layout: position -> slots, and the number of cells.
struct LayoutCells {
    int cells = 0;
    std::map<int, std::set<int>> zones;
};

// Reads one cell at a time: O and X take one character, a start cell takes two digits, the
// position and then the slot. "OX12" gives three cells and slot 2 in the zone of position 1. A
// start cell must have both digits.
LayoutCells readLayout(const std::string& layout) {
    LayoutCells out;
    for (std::size_t i = 0; i < layout.size();) {
        if (layout[i] == 'O' || layout[i] == 'X') {
            ++i;
        } else {
            out.zones[layout[i] - '0'].insert(layout[i + 1] - '0');
            i += 2;
        }
        ++out.cells;
    }
    return out;
}

}  // namespace

TEST(VX_SP_MapListTest, FourteenMapsEachOfAWholeBoardWithThreeSlotsPerStartPosition) {
    const VX_SP_MapList list;
    ASSERT_EQ(list.mapList().size(), 14u);
    // In the order of the list, which is not sorted by id; the entries are compared index by
    // index.
    const int ids[] = {6, 27, 266, 267, 268, 269, 270, 61, 62, 271, 272, 273, 242, 274};
    for (std::size_t i = 0; i < list.mapList().size(); ++i) {
        const MapItem& m = list.mapList()[i];
        EXPECT_EQ(m.id, ids[i]);
        const LayoutCells cells = readLayout(m.layout);
        EXPECT_EQ(cells.cells, VX_Grid::gridWidth * VX_Grid::gridHeight) << m.name;
        // As many zones as players, together with the range check below, means that the positions
        // run from 1 to the maximum without a gap.
        ASSERT_EQ(static_cast<int>(cells.zones.size()), m.maxPlayers) << m.name;
        for (const auto& [position, slots] : cells.zones) {
            EXPECT_GE(position, 1);
            EXPECT_LE(position, m.maxPlayers);
            EXPECT_EQ(slots, (std::set<int>{0, 1, 2})) << m.name << " position " << position;
        }
        EXPECT_GE(m.description.size(), 77u) << m.name;
        EXPECT_LE(m.description.size(), 145u) << m.name;
        // Map records travel inside lobby commands unescaped.
        for (const std::string* text : {&m.name, &m.description, &m.layout})
            EXPECT_EQ(text->find_first_of(";:|="), std::string::npos) << m.name;
        EXPECT_EQ(m.teams, m.maxPlayers == 8 ? 0 : 1);
    }
    EXPECT_EQ(list.mapList()[0].name, "Infernus");
    EXPECT_EQ(list.mapList()[13].name, "Valley of War");
}

TEST(VX_SP_MapListTest, RandomMapsComeFromTheElevenOfAtMostFourPlayers) {
    // A fixed seed gives the same draws in each run. The list is not const here, because drawing
    // changes it.
    platform::Random::setSeed(7);
    VX_SP_MapList list;
    ASSERT_EQ(list.quickBattleList().size(), 11u);
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        const MapItem m = list.getRandomMap();
        EXPECT_LE(m.maxPlayers, VX_SP_MapList::kQuickBattleMaxPlayers);
        // The drawn map is found at the front of the quick battle list after the call.
        EXPECT_EQ(m.name, list.quickBattleList().front().name);
        seen.insert(m.name);
    }
    // With even chances, 400 draws from eleven maps leave practically no room for one that does
    // not turn up.
    EXPECT_EQ(seen.size(), 11u);
    for (const char* big : {"Dungeon Blockade", "Circle of Slaughter", "Valley of War"}) EXPECT_FALSE(seen.count(big));
}

TEST(VX_SP_MapListTest, TwoPartiesOnAThreePositionMapTakeTwoDifferentPositions) {
    const VX_SP_MapList list;
    const MapItem trinity = list.mapList()[5];
    ASSERT_EQ(trinity.name, "Trinity Caverns");
    // One seed could pass by luck: two independent picks from three positions differ in two cases
    // of three. Twenty seeds make that very unlikely.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        platform::Random::setSeed(seed);
        const FlatRecord sg = VX_StartCommand::build({{"Me", false}, {"Computer 1", true}}, trinity, {});
        // One text holds both parties with a comma between them; within a party, semicolons part
        // the fields and a colon parts key from value.
        const std::string ps = sg.text("pS");
        const auto comma = ps.find(',');
        ASSERT_NE(comma, std::string::npos);
        const auto a = Utils::stringToObject(ps.substr(0, comma), ";", ":");
        const auto b = Utils::stringToObject(ps.substr(comma + 1), ";", ":");
        EXPECT_NE(a.getInt("sZ"), b.getInt("sZ"));
        EXPECT_LT(a.getInt("sZ"), 3);
        EXPECT_LT(b.getInt("sZ"), 3);
        // The false given for the first party arrives as the text 0.
        EXPECT_EQ(a.text("iB"), "0");
        EXPECT_EQ(b.text("n"), "Computer 1");
    }
}

TEST(VX_StartCommandTest, TheSeparatorsOfCommandTextsAreFound) {
    // Beside the single separator characters, an opening or closing tag within the text counts as
    // well.
    for (const char* bad : {"a|b", "a=b", "a;b", "a:b", "a,b", "x<c>y", "x</c>"})
        EXPECT_TRUE(platform::holdsSeparator(bad)) << bad;
    // Spaces, hyphens, digits and letters outside ASCII must stay allowed.
    for (const char* good : {"Vexmoor Player", "Ænor the Bold", "R2-D2", ""})
        EXPECT_FALSE(platform::holdsSeparator(good)) << good;
}
