// The client's handling of what a server sends: each line of the input is one message's
// payload, read as the network thread reads it and handed to the game-server client's own
// handlers, with a host that keeps only what they pass on.
#include "foundation/Utils.hpp"
#include "platform/core/Trace.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "shell/multiuser/VX_MultiuserHost.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

class QuietHost : public VX_MultiuserHost {
public:
    void receiveMessage(const std::string& html, const std::string&, const std::string& sender) override {
        bytes += html.size() + sender.size();
    }
    void addToCommandQue(const std::string& text) override { (void)Utils::stringToObject(text); }
    void replyToScreen(const std::string&, const std::string&, const nlohmann::json& reply) override {
        bytes += reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
    }
    void setHeroesList(const nlohmann::json& list) override { bytes += list.size(); }
    std::size_t bytes = 0;
};

}  // namespace

// Every refused input is traced; thousands a second would bury the fuzzer's own report.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setTraceQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietHost host;
    VX_GameServerClient client(host);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        client.receivePayloadForTests(std::string(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    client.dispatchEvents();
    return 0;
}
