#pragma once

// Several instances of the whole program against one vexmoor-server: each instance runs
// in a child process of the test (the program's controller and battle engine are one
// per process), driven by a role written as a player would act, and reports what it saw
// as "key=value" lines through a pipe. The roles meet only through the server.
#include "shell/ProgramTestKit.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"

#include "platform/net/SHA1.hpp"
#include "platform/render/Renderer.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_LobbyParts.hpp"
#include "shell/lobby/VX_UserOptions.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/chatLobbyAssets/VX_ChatPane.hpp"
#include "shell/prompts/VX_RoomPrompts.hpp"
#include "shell/screens/VX_ChatLobby.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "vx/VX_Engine.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace livetest {

// What a role could not see happen; the child reports it and ends with status 1.
struct RoleFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The program of one child, with the player's hands: taps, waits in real time while the
// server answers, and the lines it reports.
class Player : public vxtest::ProgramTest {
public:
    Player(std::string role, int fd) : role_(std::move(role)), fd_(fd) {}
    // The store of a role's program, named by the test's process so that it can clean up.
    static std::filesystem::path storeFor(const std::string& role) {
        static const int testProcess = ::getpid();
        return std::filesystem::path(testing::TempDir()) /
               ("vx_live_" + std::to_string(testProcess) + "_" + role);
    }
    void TestBody() override {}

    void begin(std::uint16_t port) {
        SetUp();
        storeDir = storeFor(role_);
        std::filesystem::remove_all(storeDir);
        startProgram();
        if (const char* dir = std::getenv("VX_LIVE_TRACE")) {
            auto file = std::make_shared<std::ofstream>(std::string(dir) + "/" + role_ + ".log");
            platform::setTraceSink([file](std::string_view line) { *file << line << "\n" << std::flush; });
        }
        if (!waitForTitle()) fail("no title screen");
        mu().client().ips = {"127.0.0.1"};
        mu().client().portNumber = port;
        watchRooms();
    }
    VX_Main& program() { return main(); }
    VX_MultiuserMain& mu() { return *main().multiuser; }
    VX_GameServerClient& client() { return mu().client(); }

    [[noreturn]] void fail(const std::string& why) {
        std::string where = why;
        if (ProgramTest::program && ProgramTest::program->main()) {
            where += " (screen " + main().fieldOf(main().activeScreen.get());
            if (main().activePrompt)
                where += ", prompt \"" + promptTitle() + "\": " + main().activePrompt->messageText();
            where += ")";
        }
        throw RoleFailure(where);
    }
    void expect(bool ok, const std::string& what) {
        if (!ok) fail(what);
    }
    // Frames with the server's answers in between, until the condition holds.
    template <class Done>
    void until(const std::string& what, Done done, int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) fail("timed out waiting for " + what);
            program_tick();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    // Marks between roles, one file per role and name, for an order the roles cannot see in
    // the game room (one is elsewhere, or must not take part there).
    static std::filesystem::path markFile(const std::string& role, const std::string& name) {
        return storeFor("mark_" + role + "_" + name);
    }
    void mark(const std::string& name) { std::ofstream(markFile(role_, name)) << "1"; }
    // Frames until `role` has marked `name`.
    void waitForMark(const std::string& role, const std::string& name, int timeoutMs = 60000) {
        until(role + " to mark " + name, [&] { return std::filesystem::exists(markFile(role, name)); }, timeoutMs);
    }
    // Marks `name`, then frames until every role of `roles` has marked it: no role ends before
    // the others are through with it.
    void meet(const std::string& name, const std::vector<std::string>& roles, int timeoutMs = 200000) {
        mark(name);
        for (const auto& r : roles) waitForMark(r, name, timeoutMs);
    }
    // True once the server has answered the extension request `cmd` of this program.
    bool answered(const std::string& cmd) const {
        return std::find(answers_.begin(), answers_.end(), cmd) != answers_.end();
    }
    void frames(int n) { ProgramTest::frames(n); }
    void tapOn(const platform::DisplayObject& obj) { tap(obj); }
    bool tapPrompt(const std::string& label) { return tapPromptButton(label); }
    std::string promptShown() { return promptTitle(); }
    void report(const std::string& key, const std::string& value) {
        const std::string line = key + "=" + value + "\n";
        [[maybe_unused]] auto n = ::write(fd_, line.data(), line.size());
    }
    // Title, Multiplayer, the login form (or the guest button), then the hub.
    void logIn(const std::string& name = "", const std::string& password = "") {
        tap(*main().launchScreen->multiplayerButton);
        until("the access screen", [&] { return main().activeScreen == mu().multiplayerAccessScreen; });
        frames(60);
        auto& form = *mu().multiplayerAccessScreen->loginForm;
        if (name.empty()) {
            tap(*form.loginAsGuestButton);
        } else {
            form.username->setText(name);
            form.password->setText(password);
            tap(*form.loginButton);
        }
        until("the hub", [&] { return main().activeScreen == mu().multiplayerMenuScreen && !client().myName().empty(); });
        frames(60);
        main().hidePrompt();
        frames(5);
    }
    // Frames until the active screen has slid in and stands still: a tap before that may miss.
    void untilScreenAtRest() {
        until("the screen at rest", [&] {
            auto* screen = dynamic_cast<VX_Screen*>(main().activeScreen.get());
            return screen && screen->parent() && screen->y == 0 && screen->takesInput();
        });
    }
    bool onScreen(const std::string& field) {
        auto screen = main().screenNamed(field);
        return screen && main().activeScreen == screen;
    }
    // The battle of a loaded game runs in its room "Game #..." (that game's, when named),
    // its command list run.
    void untilInLoadedBattle(int gameId = 0) {
        const std::string name = "Game #" + (gameId > 0 ? std::to_string(gameId) : "");
        until("the battle of the loaded game " + name, [&] {
            const auto* room = client().getActiveRoom();
            const auto& engine = main().engine();
            return room && (gameId > 0 ? room->name == name : room->name.rfind(name, 0) == 0) && engine &&
                   engine->gameStarted && !main().runningCommandList();
        }, 60000);
    }
    void enterChatLobby() {
        tap(*mu().multiplayerMenuScreen->chatLobbyButton);
        until("the chat lobby", [&] { return main().activeScreen == mu().chatRoomScreen; });
        frames(60);
    }
    void tapRow(Zeph_TouchList& list, int index) {
        list.scrollToIndex(index);
        frames(2);
        auto cell = list.getItemCell(list.getItemAt(index));
        if (!cell) fail("no row " + std::to_string(index) + " shown");
        tap(*cell);
    }
    int roomRow(const std::string& roomName) {
        auto& rooms = *mu().chatRoomScreen->roomList_lb;
        if (!rooms.dataProvider()) return -1;
        const auto& items = rooms.dataProvider()->items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<std::size_t>(i)]->field("roomName").text() == roomName) return i;
        return -1;
    }
    // The chat lobby's New Game row: a game room of that name for up to `maxPlayers`.
    void createGame(const std::string& name, int maxPlayers) {
        tapRow(*mu().chatRoomScreen->roomList_lb, 0);
        auto* prompt = dynamic_cast<VX_NewGamePrompt*>(main().activePrompt.get());
        if (!prompt) fail("no New Game prompt");
        prompt->gameRoomName->setText(name);
        prompt->maxPlayers->setSelectedIndex(maxPlayers - 2);
        if (!tapPromptButton("OK")) fail("no OK on the New Game prompt");
        until("the game lobby", [&] { return client().getActiveRoom() && client().getActiveRoom()->name == name; });
        frames(60);
    }
    // A tap on the game's row of the chat lobby, then the join question as player or spectator.
    void joinGame(const std::string& name, bool asSpectator) {
        // The row's summary comes after the row, once the host has written its variables.
        until("the game row " + name, [&] {
            const int row = roomRow(name);
            if (row < 0) return false;
            const int id = static_cast<int>(mu().chatRoomScreen->roomList_lb->getItemAt(row)->data.number());
            const auto summary = mu().summaryOf(id);
            return summary && summary->maxPlayers > 0;
        });
        tapRow(*mu().chatRoomScreen->roomList_lb, roomRow(name));
        until("the join question", [&] { return dynamic_cast<VX_JoinGamePrompt*>(main().activePrompt.get()); });
        auto* join = dynamic_cast<VX_JoinGamePrompt*>(main().activePrompt.get());
        report("joinQuestion", join->messageText());
        if (asSpectator) tap(*join->spectator);
        if (!tapPromptButton("OK")) fail("no OK on the join question");
        until("the game room", [&] { return client().getActiveRoom() && client().getActiveRoom()->name == name; });
        frames(60);
    }
    void choose(Zeph_TouchComboBox& box, int index) {
        if (!chooseEntry(box, index)) fail("no entry " + std::to_string(index) + " shown in " + box.name);
    }
    VX_GameLobby& lobby() { return *mu().gameOptionsScreen; }
    // A chat line of the game room: the roles give each other their cues this way.
    void say(const std::string& cue) { client().sendPublicMessage(cue); }
    bool heard(const std::string& cue) {
        for (const auto& line : lobby().lobbyChatPane->lines())
            if (line.find(cue) != std::string::npos) return true;
        return false;
    }
    void waitForCue(const std::string& cue) {
        until("the cue " + cue, [&] { return heard(cue); });
    }
    std::string roomVar(const std::string& name) {
        const auto* room = client().getActiveRoom();
        if (!room) return "";
        const auto& v = room->variable(name);
        return v.is_null() ? "" : v.is_string() ? v.get<std::string>() : v.dump();
    }
    bool inRoom(const std::string& name) { return client().isUserInRoom(name); }
    // The users tab, then a tap on the row of that user and on the button.
    void onUser(const std::string& name, VX_TouchButton& (*button)(VX_UserOptions&)) {
        tap(*lobby().usersButton);
        frames(3);
        auto& list = *lobby().userList_lb;
        int row = -1;
        auto find = [&] {
            for (int i = 0; i < list.length(); ++i)
                if (list.getItemAt(i)->field("userName").text() == name) row = i;
            return row >= 0;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!find() && std::chrono::steady_clock::now() < deadline) program_tick();
        if (row < 0) {
            std::string rows, users;
            for (int i = 0; i < list.length(); ++i) rows += list.getItemAt(i)->field("userName").text() + ";";
            for (const auto& u : client().getActiveRoom()->users) users += u.name + ";";
            fail("no row for " + name + " among " + rows + " of the room's " + users);
        }
        tapRow(list, row);
        frames(2);
        auto* part = dynamic_cast<VX_LobbyUsersPart*>(&lobby().usersPanel());
        if (!part) fail("no users panel");
        tap(button(part->panel()));
        frames(3);
        if (!main().activePrompt) {
            tap(*lobby().playersButton);  // back to the slots
            frames(3);
        }
    }
    // Reports every room joined and every seat or host command received, for a failing run.
    void watchRooms() {
        client().on(platform::ServerEventType::JoinRoom, [this](const platform::ServerEvent& e) {
            report("event", "joined " + e.room.name);
            client().onJoinRoom(e);
        });
        client().on(platform::ServerEventType::ExtensionResponse, [this](const platform::ServerEvent& e) {
            if (e.stringForm && !e.strings.empty())
                for (const char* type : {"bootPlayer", "banPlayer", "makeSpectator", "makePlayer", "cT=mH"})
                    if (e.strings[0].find(type) != std::string::npos) report("event", "got " + e.strings[0]);
            if (!e.stringForm && e.object.is_object()) answers_.push_back(e.object.value("cmd", ""));
            client().onExtensionResponse(e);
        });
    }
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        frames(2);
        auto image = platform::renderToImage(ProgramTest::program->stage(), 800, 480);
        platform::saveImagePng(*image, std::string(dir) + "/" + role_ + "_" + name + ".png");
    }
    const std::string& role() const { return role_; }
    // The child's store goes with it (the child ends without taking anything apart).
    void removeStore() {
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
    }

private:
    void program_tick() {
        // While a battle waits for its host's clock, the program's clock keeps the machine's
        // pace: the answer takes real time, which frames ticked as fast as they go would
        // outrun, and the battle would give the host up too soon.
        VX_Engine* engine = nullptr;
        if (ProgramTest::program && ProgramTest::program->main()) engine = main().engine().get();
        const auto now = std::chrono::steady_clock::now();
        if (engine && engine->timeAtClockRequest != 0 && !engine->isClockSynced) {
            const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTick_).count();
            platform::Clock::setAdvancePerFrame(false);
            platform::Clock::advanceMs(std::clamp<std::int64_t>(real, 0, 25));
            ProgramTest::frames(1);
            platform::Clock::setAdvancePerFrame(true);
        } else {
            ProgramTest::frames(1);
        }
        lastTick_ = now;
    }
    std::chrono::steady_clock::time_point lastTick_ = std::chrono::steady_clock::now();
    std::string role_;
    int fd_;
    std::vector<std::string> answers_;
};

// One child process and what it reported.
struct Child {
    std::string role;
    pid_t pid = -1;
    int fd = -1;
    std::string output;
    int status = -1;
    std::map<std::string, std::string> values() const {
        std::map<std::string, std::string> out;
        std::istringstream in(output);
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return out;
    }
};

// The roles that did not report "done", each with why; empty when all went through.
inline std::string failures(const std::vector<Child>& children) {
    std::string out;
    for (const auto& c : children) {
        const auto v = c.values();
        if (c.status != 0 || !v.count("done"))
            out += c.role + " (status " + std::to_string(c.status) + "): " + (v.count("failed") ? v.at("failed") : c.output) +
                   "\n";
    }
    return out;
}

// Starts a role in a child process: a fresh program there, connected to the server on
// `port`. The child reports "failed=..." when the role could not go on.
inline Child spawn(const std::string& role, std::uint16_t port, std::function<void(Player&)> act) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    Player::storeFor(role);  // named in this process, before the fork
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int code = 0;
        // Never taken apart: the child ends at once when its role is over.
        static std::optional<Player> p;
        p.emplace(role, fds[1]);
        try {
            p->begin(port);
            act(*p);
            p->report("done", "1");
        } catch (const std::exception& e) {
            p->report("failed", e.what());
            code = 1;
        }
        p->removeStore();
        ::close(fds[1]);
        ::_exit(code);
    }
    ::close(fds[1]);
    Child c;
    c.role = role;
    c.pid = pid;
    c.fd = fds[0];
    return c;
}

// Collects the children's reports until each has ended or the time is up; a child still
// running then is ended. A child that failed has its whole output shown.
inline void collect(std::vector<Child>& children, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t open = children.size();
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        std::vector<pollfd> polls;
        for (auto& c : children)
            if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
        ::poll(polls.data(), polls.size(), 100);
        for (auto& c : children) {
            if (c.fd < 0) continue;
            pollfd one{c.fd, POLLIN, 0};
            if (::poll(&one, 1, 0) <= 0) continue;
            char buf[4096];
            const auto n = ::read(c.fd, buf, sizeof buf);
            if (n > 0) {
                c.output.append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(c.fd);
                c.fd = -1;
                --open;
            }
        }
    }
    for (auto& c : children) {
        if (c.fd >= 0) {
            ::kill(c.pid, SIGKILL);
            ::close(c.fd);
            c.fd = -1;
            c.output += "failed=still running when the test's time was up\n";
        }
        int status = 0;
        ::waitpid(c.pid, &status, 0);
        c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (c.status != 0) std::cerr << "---- " << c.role << "\n" << c.output;
        std::error_code ec;
        std::filesystem::remove_all(Player::storeFor(c.role), ec);
    }
    const std::string marks = Player::storeFor("mark_").filename().string();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(testing::TempDir(), ec))
        if (entry.path().filename().string().rfind(marks, 0) == 0) std::filesystem::remove(entry.path(), ec);
}

// The own user variable as the room shows it.
inline std::string ownVariable(Player& p, const std::string& name) {
    const auto* room = p.client().getActiveRoom();
    const auto* me = room ? room->user(p.client().myUserId()) : nullptr;
    if (!me) return "";
    const auto& v = me->variable(name);
    return v.is_null() ? "" : v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace livetest
