// `vexmoor --headless --script FILE` against a vexmoor-server of this build: a scripted player
// logs in, draws a small map by taps and drags on the editor board and saves it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/multiuser/MultiuserTestKit.hpp"

namespace {

// The centre of board square (x, y) on the 800 x 480 stage.
std::string square(int x, int y) {
    return std::to_string(232 + 44 * x + 22) + " " + std::to_string(-2 + 44 * y + 22);
}

std::vector<std::string> storedMaps(const std::string& database, const std::string& account) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"(no store)"};
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.name, m.layout FROM maps m JOIN accounts a ON a.id = m.account_id "
                       "WHERE a.name = ? ORDER BY m.id",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace

TEST(MapEditorScriptTest, AScriptedPlayerDrawsAMapByTapsAndSavesIt) {
    mutest::ServerProcess server;
    ASSERT_TRUE(server.createAccount("Mapper", "Secret Pass"));
    ASSERT_TRUE(server.start());
    const auto base = std::filesystem::path(testing::TempDir()) /
                      ("vx_map_script_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "store");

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
    std::ofstream(base / "script.txt") << script;
    const std::string command = "VEXMOOR_SERVER=127.0.0.1:" + std::to_string(server.port) + " " +
                                std::string(VX_BIN_DIR) + "/vexmoor --headless --store " +
                                (base / "store").string() + " --script " + (base / "script.txt").string() +
                                " 2>" + (base / "err.txt").string();
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    std::ifstream errFile(base / "err.txt");
    const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    EXPECT_NE(out.find("2: Scripted"), std::string::npos) << out;
    // Help opens its page through the desktop, which headless only notes.
    EXPECT_NE(err.find("Desktop: web page https://vexmoor.example/map-editor-help"), std::string::npos);

    std::string layout = "101112" + std::string(10, 'O');
    layout += std::string(13, 'O');
    for (int y = 2; y <= 6; ++y) layout += "OOOOOOX" + std::string(6, 'O');
    layout += std::string(13 * 3, 'O');
    layout += std::string(10, 'O') + "202122";
    EXPECT_EQ(storedMaps(server.database(), "Mapper"), std::vector<std::string>{"Scripted|" + layout});
    std::filesystem::remove_all(base);
}
