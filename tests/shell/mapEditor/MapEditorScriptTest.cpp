// `vexmoor --headless --script FILE` against a vexmoor-server of this build: a scripted player
// logs in, draws a small map by taps and drags on the editor board and saves it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/mapEditor/StoredMaps.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"
#include "shell/multiuser/ScriptedProgram.hpp"

namespace {

// The centre of board square (x, y) on the 800 x 480 stage.
std::string square(int x, int y) {
    // The board's left edge is at 232 and its top at -2, with squares 44 wide; adding 22 reaches
    // the middle. Square (6, 2) gives 232 + 264 + 22 and -2 + 88 + 22, so "518 108".
    return std::to_string(232 + 44 * x + 22) + " " + std::to_string(-2 + 44 * y + 22);
}

}  // namespace

// The result is checked from both ends: the texts the program prints and the row in the server's
// store.
TEST(MapEditorScriptTest, AScriptedPlayerDrawsAMapByTapsAndSavesIt) {
    mutest::ServerProcess server;
    ASSERT_TRUE(server.createAccount("Mapper", "Secret Pass"));
    ASSERT_TRUE(server.start());
    mutest::ScriptedProgram program("map_script");

    // Each step waits for a text that shows the one before has taken effect. The script waits for
    // "1/10" and the saved message before it closes the prompt and opens the list, so that "texts"
    // prints the new map's label.
    const std::string script = "until \"Multiplayer\" 2000\n"
                               "tap \"Multiplayer\"\n"
                               "until \"Log In\" 200000\n"
                               "wait 90\n"
                               "tap 470 160\n"
                               "type Mapper\n"
                               "tap 470 210\n"
                               "type Secret Pass\n"
                               "tap \"Log In\"\n"
                               "until \"Map Editor\" 400000\n"
                               "wait 60\n"
                               "tap? \"OK\"\n"
                               "tap \"Map Editor\"\n"
                               "until \"Map Name:\" 2000\n"
                               "wait 60\n"
                               "tap 116 48\n"
                               "type Scripted\n"
                               "tap \"Walls\"\n"
                               "drag " + square(6, 2) + " " + square(6, 6) + "\n"
                               "tap \"1\"\n"
                               "drag " + square(0, 0) + " " + square(2, 0) + "\n"
                               "tap \"2\"\n"
                               "drag " + square(10, 10) + " " + square(12, 10) + "\n"
                               "tap \"Save As New\"\n"
                               "until \"1/10\" 400000\n"
                               "until \"is saved with your account.\" 200\n"
                               "tap \"OK\"\n"
                               "tap \"Map List\"\n"
                               "texts\n"
                               "tap \"Help\"\n";
    program.run(server.port, script);
    EXPECT_TRUE(program.endedWell()) << program.out << program.logTail();
    EXPECT_NE(program.out.find("2: Scripted"), std::string::npos) << program.out;
    // Help opens its page through the desktop, which headless only notes.
    EXPECT_NE(program.err.find("Desktop: web page https://vexmoor.example/map-editor-help"), std::string::npos);

    // Squares are written row by row from the top, 13 to a row and 11 rows. A plain square or wall
    // takes one character, a start square two: zone, then place within it. The first row is thus
    // three start squares and ten open ones, 16 characters, and the whole layout is 143 + 6 = 149.
    std::string layout = "101112" + std::string(10, 'O');
    layout += std::string(13, 'O');
    // The wall drag names just its two ends, yet every square from (6, 2) to (6, 6) must be a
    // wall.
    for (int y = 2; y <= 6; ++y) layout += "OOOOOOX" + std::string(6, 'O');
    layout += std::string(13 * 3, 'O');
    layout += std::string(10, 'O') + "202122";
    EXPECT_EQ(mutest::storedMaps(server.database(), "Mapper"), std::vector<std::string>{"Scripted|" + layout});
}
