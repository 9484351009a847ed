/*
 * Walks the two lists by one shared index, so they must agree in order as well as in content.
 */
#include <gtest/gtest.h>

#include "core/VX_BuiltInMapData.hpp"
#include "requests/BuiltInMaps.hpp"

// The server's default map list is the clients' built-in list, field for field.
TEST(BuiltInMapsTest, TheServerSendsTheMapsEveryClientCarries) {
    const auto& sent = server::requests::builtInMaps();
    const auto& carried = VX_BuiltInMapData::all();
    ASSERT_EQ(sent.size(), carried.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].id, carried[i].id);
        EXPECT_EQ(sent[i].name, carried[i].name);
        EXPECT_EQ(sent[i].layout, carried[i].layout);
        EXPECT_EQ(sent[i].description, carried[i].description);
        // The server holds the team count as text and the clients' list as a number, so the number
        // is turned into text first.
        EXPECT_EQ(sent[i].teams, std::to_string(carried[i].teams));
        EXPECT_EQ(sent[i].tileset, carried[i].tileset);
        EXPECT_EQ(sent[i].maxPlayers, carried[i].maxPlayers);
    }
}
