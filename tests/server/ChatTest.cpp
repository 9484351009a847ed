/*
 * Checks public and private chat from the outside: clients send lines to a running server and
 * compare the events that come back. Every test starts with two users in the lobby and a third in
 * a game of its own, who stands for everyone out of reach. Limits are read from the server's
 * configuration, so the tests follow it when it changes.
 */
#include "ServerTestKit.hpp"

#include <algorithm>

using namespace vxtest;

namespace {

class ChatTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        aName = a.guest(port)["name"];
        b.guest(port);
        c.guest(port);
        for (auto* t : {&a, &b}) {
            t->client.joinRoom("Main Lobby");
            t->next(ServerEventType::JoinRoom);
        }
        const int game = c.createGame("Elsewhere");
        (void)game;
        // Events left over from the joins and the new game would otherwise be taken for results of
        // the test.
        a.drain();
        b.drain();
    }
    TestClient a, b, c;
    std::string aName;
};

}  // namespace

TEST_F(ChatTest, PublicMessagesReachTheRoomAndTheSender) {
    a.client.sendPublicMessage("Hello all");
    for (auto* t : {&a, &b}) {
        auto e = t->next(ServerEventType::PublicMessage);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text, "Hello all");
        EXPECT_EQ(e->user.name, aName);
        EXPECT_EQ(e->user.id, a.client.myUserId());
    }
    EXPECT_TRUE(c.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::PublicMessage; }));
}

TEST_F(ChatTest, MarkupAndControlCharactersAreDefused) {
    // The second escape ends at the o, which is no hex digit, so bytes 1 and 7 stand before "ok".
    a.client.sendPublicMessage("<script>x</script>\x01\x07ok");
    auto e = b.next(ServerEventType::PublicMessage);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "&lt;script&gt;x&lt;/script&gt;ok");
}

TEST_F(ChatTest, PrivateMessagesReachOneUserWithTheSendersName) {
    a.client.sendPrivateMessage("psst", b.client.myUserId());
    auto e = b.next(ServerEventType::PrivateMessage);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, "psst");
    EXPECT_EQ(e->user.name, aName);
    EXPECT_TRUE(a.quietFor([](const ServerEvent& e) { return e.type == ServerEventType::PrivateMessage; }));
    // Users of other rooms are out of reach.
    a.client.sendPrivateMessage("psst", c.client.myUserId());
    EXPECT_EQ(a.nextReply("privMsg")->object["error"], "That user is not in your room.");
}

TEST_F(ChatTest, FloodingIsHeldBack) {
    const int limit = server->config().chatMessagesPerWindow;
    // With a limit of 5, seven lines are sent and b must get five. The whole burst has to fall
    // within one window.
    for (int i = 0; i < limit + 2; ++i) a.client.sendPublicMessage("line " + std::to_string(i));
    auto error = a.nextReply("pubMsg");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->object["error"], "You are sending messages too quickly.");
    // The refusal came after the lines before it were relayed, and b's ping is answered after them.
    const auto before = b.untilPing();
    const auto received = std::count_if(before.begin(), before.end(),
                                         [](const ServerEvent& e) { return e.type == ServerEventType::PublicMessage; });
    EXPECT_EQ(received, limit);
}

TEST_F(ChatTest, LongMessagesAreCutOnACharacterBoundary) {
    // The letters stop one byte short of the limit, so a plain cut there would keep half of the
    // first accented character. With a limit of 10, nine letters remain.
    std::string text(server->config().maxChatLength - 1, 'a');
    text += "\xC3\xA9\xC3\xA9";  // two two-byte characters across the limit
    a.client.sendPublicMessage(text);
    auto e = b.next(ServerEventType::PublicMessage);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text, std::string(server->config().maxChatLength - 1, 'a'));
}
