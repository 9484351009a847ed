#pragma once

// What the program's multiplayer road tests stand on: the whole program headless against a
// vexmoor-server of this build on a free port, and bare members on plain clients beside it.
#include "shell/ProgramTestKit.hpp"
#include "shell/multiuser/MultiuserTestKit.hpp"

#include "shell/VX_SP_MapList.hpp"
#include "shell/VX_StartCommand.hpp"

#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/net/SHA1.hpp"
#include "platform/net/ServerClient.hpp"
#include "platform/render/Renderer.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/screens/VX_ConnectScreen.hpp"
#include "shell/screens/VX_MultiplayerAccessScreen.hpp"
#include "shell/screens/VX_MultiplayerMenuScreen.hpp"
#include "shell/screens/multiplayerAccessScreenAssets/VX_LoginForm.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"

#include <chrono>
#include <thread>

namespace muroad {

using Json = nlohmann::json;
using platform::ServerEvent;
using platform::ServerEventType;

// A member on a plain client: it keeps every event and waits for the ones asked for.
class Bare {
public:
    Bare() {
        for (int i = 0; i < static_cast<int>(ServerEventType::Count); ++i)
            client.on(static_cast<ServerEventType>(i), [this](const ServerEvent& e) { events.push_back(e); });
    }
    std::optional<ServerEvent> next(const std::function<bool(const ServerEvent&)>& match, int ms = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            for (; cursor < events.size(); ++cursor)
                if (match(events[cursor])) return events[cursor++];
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            if (client.dispatchEvents() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::optional<ServerEvent> next(ServerEventType type) {
        return next([type](const ServerEvent& e) { return e.type == type; });
    }
    Json reply(const std::string& cmd) {
        auto e = next([&](const ServerEvent& ev) {
            return ev.type == ServerEventType::ExtensionResponse && !ev.stringForm && ev.object.value("cmd", "") == cmd;
        });
        return e ? e->object : Json::object();
    }
    Json request(const std::string& cmd, const Json& params) {
        client.sendExtensionMessage("DEDedodi", cmd, params);
        return reply(cmd);
    }
    // Connects and logs in; the "Login" reply (empty when nothing came).
    Json logIn(std::uint16_t port, const std::string& name, const std::string& password) {
        if (!client.isConnected()) {
            client.connect("127.0.0.1", port, false);
            auto c = next(ServerEventType::Connection);
            if (!c || !c->success) return Json::object();
        }
        const bool guest = name == "guest";
        client.login("Vexmoor", name + ":1.8.7,#3", guest ? "" : platform::SHA1::getHashedPassword(name, password));
        login = reply("Login");
        return login;
    }
    bool join(const std::string& room, bool spectator = false) {
        client.joinRoom(room, "", spectator);
        return next(ServerEventType::JoinRoom).has_value();
    }
    std::int64_t vxId() const { return login.value("vxId", std::int64_t{0}); }
    // The account's hero of that class.
    std::int64_t heroOfClass(int classId) const {
        for (const auto& h : login.value("heroesList", Json::array()))
            if (h.value("classId", 0) == classId) return h.value("id", std::int64_t{0});
        return 0;
    }

    platform::ServerClient client;
    std::vector<ServerEvent> events;
    std::size_t cursor = 0;
    Json login = Json::object();
};

// The start record of a duel between two members, as a host's lobby writes it: the first
// named player first, each record carrying its member's account id.
inline FlatRecord duelStart(const std::string& first, std::int64_t firstId, const std::string& second,
                            std::int64_t secondId, VX_StartCommand::Options options = {}) {
    const VX_SP_MapList maps;
    FlatRecord start = VX_StartCommand::build({{first, false}, {second, false}}, maps.mapList().front(), options);
    std::string players = start.text("pS");
    for (const auto& [name, id] : {std::pair<std::string, std::int64_t>{first, firstId}, {second, secondId}}) {
        const std::size_t at = players.find("n:" + name + ";");
        players.replace(players.find(";vxId:0", at), 7, ";vxId:" + std::to_string(id));
    }
    start.set("pS", players);
    return start;
}
// A record as the parameters of an object-form request.
inline Json asJson(const FlatRecord& record) {
    Json out = Json::object();
    for (const auto& key : record.keys()) out[key] = record.text(key);
    return out;
}

// The program on a temporary store, its client pointed at the test's server.
class RoadTest : public vxtest::ProgramTest {
protected:
    VX_MultiuserMain& mu() { return *main().multiuser; }
    template <class T>
    T* prompt() {
        return dynamic_cast<T*>(main().activePrompt.get());
    }
    template <class T>
    T* waitPrompt() {
        T* found = nullptr;
        live([&] { return (found = prompt<T>()) != nullptr; });
        if (found) frames(2);
        return found;
    }
    // A tap on row `index` of a list as shown.
    void tapRow(Zeph_TouchList& list, int index) {
        const auto b = list.getBounds(list.stage());
        const double x = b.x + b.width / 2, y = b.y + list.listRowHeight() * (index + 0.5);
        program->stage().pointerMove(x, y);
        program->stage().pointerDown(x, y);
        program->stage().pointerUp(x, y);
    }
    // With VX_SCREENSHOTS=DIR set, the stage as a PNG there, for a look.
    void shot(const std::string& name) {
        const char* dir = std::getenv("VX_SCREENSHOTS");
        if (!dir) return;
        frames(2);
        auto image = platform::renderToImage(program->stage(), 800, 480);
        platform::saveImagePng(*image, std::string(dir) + "/" + name + ".png");
    }
    // The title screen, then Multiplayer to the access screen.
    bool toAccessScreen(const std::filesystem::path& store) {
        startProgram(store);
        if (!waitForTitle()) return false;
        mu().client().ips = {"127.0.0.1"};
        mu().client().portNumber = server.port;
        tap(*main().launchScreen->multiplayerButton);
        return onScreen(mu().multiplayerAccessScreen);
    }
    // A member's login through the form, to the hub.
    bool logInToHub(const std::string& name, const std::string& password, const std::filesystem::path& store) {
        if (!toAccessScreen(store)) return false;
        auto& form = *mu().multiplayerAccessScreen->loginForm;
        form.username->setText(name);
        form.password->setText(password);
        tap(*form.loginButton);
        if (!live([&] { return main().activeScreen == mu().multiplayerMenuScreen; })) return false;
        if (promptTitle() == "Registration Successful") tapPromptButton("OK");
        return onScreen(mu().multiplayerMenuScreen);
    }
    std::filesystem::path storeFor(const std::string& who) {
        auto dir = storeDir.string() + "_" + who;
        extraDirs.push_back(dir);
        return dir;
    }

    mutest::ServerProcess server;
};

}  // namespace muroad
