// `vexmoor --headless --script FILE` against a vexmoor-server of this build: a scripted
// player registers through the form, asks a member to be friends and opens its own profile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "shell/multiuser/MultiuserTestKit.hpp"
#include "shell/multiuser/ScriptedProgram.hpp"

namespace {

// One row of the server's store: the accounts' names and e-mails, and the friend rows.
std::vector<std::string> rows(const std::string& database, const char* sql) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"(no store)"};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* text = sqlite3_column_text(st, i);
                row += (i ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            out.push_back(row);
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

TEST(AccountScriptTest, AScriptedPlayerRegistersAsksForAFriendAndOpensItsProfile) {
    mutest::ServerProcess server;
    ASSERT_TRUE(server.createAccount("Bodric", "b pass"));
    ASSERT_TRUE(server.start());
    mutest::ScriptedProgram program("account_script");

    // The registration form's fields and agreement box on the 800 x 480 stage.
    const std::string script = "until \"Multiplayer\" 2000\n"
                               "tap \"Multiplayer\"\n"
                               "until \"Log In\" 400000\n"
                               "wait 90\n"
                               "tap \"Register\"\n"
                               "wait 2\n"
                               "tap \"Register\"\n"
                               "until \"Invalid Registration\" 200\n"
                               "tap \"OK\"\n"
                               "tap 475 60\n"
                               "type Scripted\n"
                               "tap 475 106\n"
                               "type pass word\n"
                               "tap 475 152\n"
                               "type pass word\n"
                               "tap 475 198\n"
                               "type scripted@example.org\n"
                               "tap 366 240\n"
                               "tap \"Register\"\n"
                               "until \"Registration Successful\" 400000\n"
                               "tap \"OK\"\n"
                               "until \"Friends & Account\" 400000\n"
                               "wait 60\n"
                               "tap \"Friends & Account\"\n"
                               "until \"Add Friend\" 2000\n"
                               "wait 60\n"
                               "tap \"Add Friend\"\n"
                               "wait 5\n"
                               "type Bodric\n"
                               "tap \"OK\"\n"
                               "wait 20\n"
                               "tap \"Refresh\"\n"
                               "until \"Pending...\" 400000\n"
                               "tap \"My Stats\"\n"
                               "until \"Favourite hero\" 400000\n"
                               "wait 5\n"
                               "texts\n";
    program.run(server.port, script);
    EXPECT_TRUE(program.endedWell()) << program.out << program.logTail();
    // The own profile: the name, no games yet, no friend button.
    EXPECT_NE(program.out.find("Player Profile"), std::string::npos) << program.out;
    EXPECT_NE(program.out.find("Scripted"), std::string::npos) << program.out;
    EXPECT_EQ(program.out.find("Accept Friend"), std::string::npos) << program.out;

    // The server keeps what the screens sent: the account, and the request on both sides.
    EXPECT_EQ(rows(server.database(), "SELECT name, email FROM accounts ORDER BY id"),
              (std::vector<std::string>{"Bodric|", "Scripted|scripted@example.org"}));
    EXPECT_EQ(rows(server.database(), "SELECT COUNT(*) FROM friends"), std::vector<std::string>{"2"});
}
