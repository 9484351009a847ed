#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vx/VX_Engine.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_ServerServices.hpp"

namespace vxtest {

// A game room in memory: what one client sends reaches every other client of the
// room (never the sender) when the room is flushed, as the server would pass it on
// between frames.
class LoopbackRoom {
public:
    class Member : public VX_ServerApi {
    public:
        Member(LoopbackRoom& room, std::string name, int userId, bool spectator)
            : room_(room), name_(std::move(name)), userId_(userId), spectator_(spectator) {}
        bool isConnected() const override { return connected; }
        std::string myName() const override { return name_; }
        int myUserId() const override { return userId_; }
        bool isSpectator() const override { return spectator_; }
        int activeRoomId() const override { return 1; }
        void sendCmd(const std::string& text, int) override {
            room_.sent.push_back(text);
            for (auto& m : room_.members_)
                if (m.get() != this && m->connected) room_.post(*m, text);
        }
        void sendCmdToGroup(const std::string& text, const std::vector<int>& ids) override {
            for (auto& m : room_.members_)
                for (int id : ids)
                    if (m->userId_ == id && m.get() != this && m->connected) room_.post(*m, text);
        }
        void setRoomVariables(const std::vector<std::pair<std::string, std::string>>& vars, int) override {
            for (const auto& [k, v] : vars) room_.variables[k] = v;
        }
        VX_HeadlessMain main;
        bool connected = true;
        const std::string& name() const { return name_; }
        int userId() const { return userId_; }

    private:
        LoopbackRoom& room_;
        std::string name_;
        int userId_;
        bool spectator_;
    };

    Member& join(const std::string& name, bool host, bool spectator = false) {
        members_.push_back(std::make_unique<Member>(*this, name, static_cast<int>(members_.size()) + 1, spectator));
        Member& m = *members_.back();
        m.main.serverClient = &m;
        m.main.host = host;
        m.main.spName = name;
        if (host) hostName = name;
        for (auto& other : members_) other->main.hostName = hostName;
        return m;
    }

    // Delivers the oldest message; false when none waits.
    bool deliverOne() {
        if (inbox_.empty()) return false;
        auto [member, text] = std::move(inbox_.front());
        inbox_.pop_front();
        deliver(*member, text);
        return true;
    }
    std::size_t waiting() const { return inbox_.size(); }

    // Delivers everything sent so far, and what that delivery sends in turn.
    void flush() {
        for (int guard = 0; guard < 10000 && !inbox_.empty(); ++guard) {
            auto [member, text] = std::move(inbox_.front());
            inbox_.pop_front();
            deliver(*member, text);
        }
    }

    // Runs before each delivery with the receiving member (a test may switch the
    // running engine to the receiver's).
    std::function<void(Member&)> beforeDelivery;

    // The room variables the engines read for seats: "player" + k holds a name.
    std::map<std::string, std::string> variables;
    std::string hostName;
    // Every command text sent to the whole room, in order.
    std::vector<std::string> sent;
    std::vector<std::unique_ptr<Member>>& members() { return members_; }

private:
    void post(Member& to, const std::string& text) { inbox_.emplace_back(&to, text); }
    void deliver(Member& member, const std::string& text) {
        if (!member.connected) return;
        if (beforeDelivery) beforeDelivery(member);
        member.main.addToCommandQue(text);
    }
    std::vector<std::unique_ptr<Member>> members_;
    std::deque<std::pair<Member*, std::string>> inbox_;
};

}  // namespace vxtest
