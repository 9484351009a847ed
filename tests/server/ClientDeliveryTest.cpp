// The client API hands every event to the main thread in the frame clock's
// Events phase, one at a time, in the order the server sent them.
#include "ServerTestKit.hpp"

#include "platform/core/FrameClock.hpp"

using namespace vxtest;

using ClientDeliveryTest = ServerFixture;

TEST_F(ClientDeliveryTest, EventsComeInTheEventsPhaseOnTheMainThreadInServerOrder) {
    TestClient sender, receiver;
    sender.guest(port);
    receiver.guest(port);
    const int room = sender.createGame("Order");
    receiver.join(room);
    sender.drain();
    receiver.drain();

    auto& clock = platform::FrameClock::instance();
    clock.resetForTests();
    std::vector<int> seen;
    bool inEvents = false, allInEvents = true, mainThread = true;
    const auto self = std::this_thread::get_id();
    clock.addListener(platform::FrameClock::Phase::Events, [&] { inEvents = true; });
    receiver.client.on(ServerEventType::ExtensionResponse, [&](const ServerEvent& e) {
        allInEvents = allInEvents && inEvents;
        mainThread = mainThread && std::this_thread::get_id() == self;
        if (e.stringForm && !e.strings.empty()) seen.push_back(std::stoi(e.strings[0].substr(e.strings[0].find("n=") + 2)));
    });
    clock.addListener(platform::FrameClock::Phase::Timers, [&] { inEvents = false; });
    receiver.client.attachToFrameClock(clock);
    constexpr int kCount = 100;
    for (int i = 0; i < kCount; ++i) sender.sendCmd("#E", "cT=uA|n=" + std::to_string(i));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (static_cast<int>(seen.size()) < kCount && std::chrono::steady_clock::now() < deadline) {
        clock.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    receiver.client.detachFromFrameClock();
    clock.resetForTests();
    ASSERT_EQ(static_cast<int>(seen.size()), kCount);
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_TRUE(allInEvents);
    EXPECT_TRUE(mainThread);
}

TEST_F(ClientDeliveryTest, NothingIsDeliveredUntilTheMainThreadAsks) {
    TestClient a;
    bool called = false;
    a.client.on(ServerEventType::Connection, [&](const ServerEvent&) { called = true; });
    a.client.connect("127.0.0.1", port);
    // A request written once the link is open: when the server has read it, the client's
    // network thread has queued the connection's event.
    const auto read = server->framesRead();
    a.client.getRoomList();
    ASSERT_TRUE(serverReadFrames(*server, read + 1));
    EXPECT_FALSE(called);
    EXPECT_FALSE(a.client.isConnected());  // the state moves with the events, not before
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!called && std::chrono::steady_clock::now() < deadline) a.client.dispatchEvents();
    EXPECT_TRUE(called);
    EXPECT_TRUE(a.client.isConnected());
}

TEST_F(ClientDeliveryTest, ClientDestroyedWhileConnectedShutsDownCleanly) {
    auto a = std::make_unique<TestClient>();
    a->guest(port);
    a->client.getRoomList();
    a.reset();  // with events still queued and the link open
    TestClient b;
    EXPECT_EQ(b.guest(port).value("error", "?"), "");
}
