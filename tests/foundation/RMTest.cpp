/*
 * Checks how RM takes display trees apart and how long released objects stay in memory.
 * RM::destruct runs an object's own release, detaches it, goes on through its children and empties
 * the caller's reference, while a deferred list holds the object until the frame clock ticks. Node
 * counts its releases and writes its name to a shared log, so the tests can check both number and
 * order. The fixture resets the clock, the process engine and the deferred list around each test,
 * since all of them outlive a single test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::FrameClock;

namespace {

// Points at the log of the running test and is null between tests, so a Node checks it before
// writing.
std::vector<std::string>* gLog = nullptr;

// A container that is a timeline clip and records its own release.
class Node : public DisplayObjectContainer {
public:
    explicit Node(std::string n) { name = std::move(n); }
    int destructs = 0, clears = 0;
    bool playing = true;
    bool throwInDestruct = false;
    bool throwInClear = false;
    std::shared_ptr<DisplayObject> part;  // something it owns besides its children

    // The count and the log entry come before the throw, so a failing release is still recorded.
    // After a throw neither part nor the dispose call is reached, which lets a test see what RM
    // does by itself.
    void destruct() override {
        ++destructs;
        if (gLog) gLog->push_back(name);
        if (throwInDestruct) throw std::runtime_error("boom");
        part = RM::destruct(part);
        RM::dispose(this);
    }
    // A throw from here is not caught as a failed own release; it reaches the loop over the
    // parent's children.
    void clearContent() override {
        ++clears;
        if (throwInClear) throw std::runtime_error("cannot clear");
    }
    void stopTimeline() override { playing = false; }
    void playTimeline() override { playing = true; }
};

std::shared_ptr<Node> node(std::string name) { return std::make_shared<Node>(std::move(name)); }

// Three containers, each with two children.
struct Tree {
    std::shared_ptr<Node> root = node("root");
    std::vector<std::shared_ptr<Node>> all;
    // Nodes are stored parent first, then its children, which is the order the release log is
    // expected to show. That makes 1 + 3 * (1 + 2) = 10 nodes.
    Tree() {
        all.push_back(root);
        for (int i = 0; i < 3; ++i) {
            auto c = node("c" + std::to_string(i));
            root->addChild(c);
            all.push_back(c);
            for (int j = 0; j < 2; ++j) {
                auto g = node("g" + std::to_string(i) + std::to_string(j));
                c->addChild(g);
                all.push_back(g);
            }
        }
    }
};

class RMTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::instance().resetForTests();
        Animate::resetForTests();
        RM::flushDeferredReleases();
        gLog = &log;
    }
    void TearDown() override {
        // The log belongs to the fixture and dies with it, so the pointer is cleared before the
        // flush can end any objects.
        gLog = nullptr;
        RM::flushDeferredReleases();
        Animate::resetForTests();
        FrameClock::instance().resetForTests();
    }
    std::vector<std::string> log;
};

// A game object that is not on the display.
struct Holder {
    int destructs = 0;
    void destruct() { ++destructs; }
};

}  // namespace

TEST_F(RMTest, ReleasesAWholeTreeOnceEvenWhenAskedTwice) {
    std::vector<std::weak_ptr<Node>> watch;
    std::shared_ptr<Node> root;
    {
        Tree tree;
        // Weak pointers observe the nodes without keeping them alive, so expiry shows when the
        // last owner let go.
        for (auto& n : tree.all) watch.push_back(n);
        auto stage = node("stage");
        stage->addChild(tree.root);
        // A second reference is needed because destruct empties the one it is given.
        root = tree.root;
        RM::destruct(tree.root);
        EXPECT_EQ(tree.root, nullptr);  // the reference is emptied
        EXPECT_FALSE(stage->contains(root.get()));
        for (auto& n : tree.all) {
            EXPECT_EQ(n->destructs, 1) << n->name;
            EXPECT_FALSE(n->hasParent()) << n->name;
            EXPECT_FALSE(n->playing) << n->name;
            EXPECT_TRUE(n->isReleased()) << n->name;
            EXPECT_EQ(n->numChildren(), 0) << n->name;
        }
        EXPECT_EQ(log, (std::vector<std::string>{"root", "c0", "g00", "g01", "c1", "g10", "g11", "c2", "g20", "g21"}));
        // The released mark stops the work from being done twice, and the assignment clears this
        // holder too. The same goes for a leaf that was already released with its tree.
        root = RM::destruct(root);  // a second release is harmless
        auto g = tree.all.back();
        RM::destruct(g);
        for (auto& n : tree.all) EXPECT_EQ(n->destructs, 1) << n->name;
    }
    // Nothing holds the tree now but the end-of-frame list.
    for (auto& w : watch) EXPECT_FALSE(w.expired());
    // The tick ends the frame and drops the deferred list, the last owner of all ten nodes.
    FrameClock::instance().tick();
    for (auto& w : watch) EXPECT_TRUE(w.expired());
}

TEST_F(RMTest, ObjectWithoutOwnReleaseIsStillTakenApart) {
    auto parent = node("parent");
    // This plain container has no release of its own to call, yet it must still be detached and
    // its child released.
    auto plain = std::make_shared<DisplayObjectContainer>();
    auto kid = node("kid");
    plain->addChild(kid);
    parent->addChild(plain);
    RM::destruct(plain);
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(kid->destructs, 1);
    EXPECT_FALSE(kid->hasParent());
}

TEST_F(RMTest, FailingOwnReleaseIsTracedAndTheReleaseGoesOn) {
    auto parent = node("parent");
    auto bad = node("bad");
    auto kid = node("kid");
    // The throw skips the dispose call inside Node, so the detaching and the release of kid seen
    // below are the work of RM.
    bad->throwInDestruct = true;
    bad->addChild(kid);
    parent->addChild(bad);
    platform::TraceCapture trace;
    RM::destruct(bad);
    EXPECT_EQ(trace.text(),
              "RM ERROR: Custom destruct function for object '[object DisplayObjectContainer bad]' failed. "
              "Details: boom\n");
    EXPECT_EQ(parent->numChildren(), 0);
    EXPECT_EQ(kid->destructs, 1);
}

TEST_F(RMTest, FailingChildIsTracedAndTheNextChildIsReleased) {
    auto box = node("box");
    auto first = node("first"), second = node("second");
    // Failures are caught per child, so the trace names the parent and the loop moves on to
    // second.
    first->throwInClear = true;
    box->addChild(first);
    box->addChild(second);
    platform::TraceCapture trace;
    RM::destruct(box);
    EXPECT_TRUE(trace.contains("RM ERROR: Could not destruct child of '[object DisplayObjectContainer box]'. "
                               "Details: cannot clear"));
    EXPECT_EQ(second->destructs, 1);
    EXPECT_FALSE(second->hasParent());
}

TEST_F(RMTest, ChildReleasingItsSiblingsStopsTheLoopEarly) {
    // Releasing the first child empties its parent of the others.
    class Greedy : public Node {
    public:
        using Node::Node;
        // A plain pointer is enough, as the test's own box reference outlives the release.
        DisplayObjectContainer* home = nullptr;
        void destruct() override {
            // This runs while RM is going through the children of box. It takes away g, a and b,
            // so the loop must look at the current children again instead of trusting a count read
            // earlier.
            if (home) RM::removeAllChildren(home);
            Node::destruct();
        }
    };
    auto box = node("box");
    auto g = std::make_shared<Greedy>("g");
    auto a = node("a"), b = node("b");
    g->home = box.get();
    box->addChild(g);
    box->addChild(a);
    box->addChild(b);
    // destruct empties this copy, leaving box valid for the checks that follow.
    auto held = box;
    RM::destruct(held);
    EXPECT_EQ(box->numChildren(), 0);
    EXPECT_EQ(g->destructs, 1);
    EXPECT_EQ(a->destructs, 0);  // taken away, not released
    EXPECT_FALSE(a->hasParent());
}

TEST_F(RMTest, NonDisplayObjectsGetTheirOwnRelease) {
    auto holder = std::make_shared<Holder>();
    // A second owner keeps the object readable after the first has been emptied, so its counter
    // can be checked.
    auto keep = holder;
    holder = RM::destruct(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(keep->destructs, 1);
    std::shared_ptr<Holder> none;
    // A null reference is accepted and gives null back.
    EXPECT_EQ(RM::destruct(none), nullptr);
    EXPECT_EQ(RM::textOf(*keep), "[object (anonymous namespace)::Holder]");
}

TEST_F(RMTest, DestructArrayReleasesNestedListsAndEmptiesThem) {
    auto a = node("a"), b = node("b"), c = node("c");
    // Null entries are skipped and inner lists are followed. The outer list ends up empty, not
    // filled with null pointers.
    std::vector<std::vector<std::shared_ptr<Node>>> lists = {{a}, {b, c}, {nullptr}};
    RM::destructArray(lists);
    EXPECT_TRUE(lists.empty());
    for (auto& n : {a, b, c}) EXPECT_EQ(n->destructs, 1) << n->name;

    // Node a was released above, so meeting it again in this list must leave its count at 1.
    std::vector<std::shared_ptr<DisplayObject>> flat = {a, nullptr, node("d")};
    RM::destructArray(flat);
    EXPECT_TRUE(flat.empty());
    EXPECT_EQ(a->destructs, 1);
}

TEST_F(RMTest, RemoveAllChildrenKeepsThemUsable) {
    auto box = node("box"), other = node("other");
    std::weak_ptr<Node> x, y;
    {
        auto nx = node("x"), ny = node("y");
        x = nx;
        y = ny;
        box->addChild(nx);
        box->addChild(ny);
    }
    // Removing detaches the children without releasing them, and puts them on the deferred list
    // because box may have been their last owner.
    RM::removeAllChildren(box.get());
    EXPECT_EQ(box->numChildren(), 0);
    ASSERT_FALSE(x.expired());  // alive until the end of the frame even with no holder
    // Adding x to other within the same frame gives it a new owner before the list is dropped.
    // Nobody takes y, so the tick ends it.
    other->addChild(x.lock());
    EXPECT_EQ(x.lock()->destructs, 0);
    FrameClock::instance().tick();
    EXPECT_FALSE(x.expired());  // other owns it now
    EXPECT_TRUE(y.expired());
}

TEST_F(RMTest, RemoveFromDisplayLeavesAbsentOrParentlessAlone) {
    // The cast chooses the pointer overload, which a bare nullptr would not settle.
    RM::removeFromDisplay(static_cast<DisplayObject*>(nullptr));
    auto loose = node("loose");
    RM::removeFromDisplay(loose);
    // An object without a parent is left out of the deferred list, as nothing was detached.
    EXPECT_EQ(RM::deferredCount(), 0u);
    auto box = node("box");
    box->addChild(loose);
    Utils::removeFromDisplay(loose.get());
    EXPECT_FALSE(loose->hasParent());
    EXPECT_EQ(loose->destructs, 0);
}

TEST_F(RMTest, StopAndPlayEveryClipOfATree) {
    Tree tree;
    // The root itself is stopped along with its descendants, and none of them is released.
    RM::stopAllInClip(tree.root.get());
    for (auto& n : tree.all) EXPECT_FALSE(n->playing);
    Utils::playAllInClip(tree.root.get());
    for (auto& n : tree.all) EXPECT_TRUE(n->playing);
    Utils::stopAllInClip(tree.root.get());
    for (auto& n : tree.all) EXPECT_FALSE(n->playing);
    for (auto& n : tree.all) EXPECT_EQ(n->destructs, 0);
}

TEST_F(RMTest, ObjectReleasedInItsOwnCallbackStaysValidUntilTheFrameEnds) {
    struct Screen {
        std::shared_ptr<Node> panel = node("panel");
    } screen;
    std::weak_ptr<Node> watch = screen.panel;
    bool stillValidAfterRelease = false;
    bool aliveInRender = false;
    // Read after the last holder has let go, so this plain pointer is valid just as long as the
    // deferred list keeps the panel.
    Node* self = screen.panel.get();
    Animate::onFramesElapsed(0, [&] {
        screen.panel = RM::destruct(screen.panel);  // the only holder lets go inside the callback
        stillValidAfterRelease = self->name == "panel" && self->isReleased();
    });
    // Render comes after the callback in the same tick, so this shows the panel outliving the rest
    // of the frame's work and not merely the callback.
    FrameClock::instance().addListener(FrameClock::Phase::Render, [&] { aliveInRender = !watch.expired(); });
    FrameClock::instance().tick();
    EXPECT_TRUE(stillValidAfterRelease);
    EXPECT_TRUE(aliveInRender);
    EXPECT_TRUE(watch.expired());
}

TEST_F(RMTest, GcThenCallsBackAfter105Frames) {
    // -1 is no frame number, so it would show that the callback never ran. The 110 ticks leave
    // room to notice a call that comes a few frames late.
    std::int64_t calledAt = -1;
    RM::gcThen([&] { calledAt = FrameClock::instance().frameNumber(); });
    FrameClock::instance().tickFrames(110);
    EXPECT_EQ(calledAt, 105);
}

TEST(UtilsTint, ReplacesTheColourTransform) {
    auto clip = std::make_shared<DisplayObject>();
    Utils::tintClip(clip.get(), 0x000000, 0.5);
    EXPECT_EQ(clip->colorTransform.redMultiplier, 0.5);
    EXPECT_EQ(clip->colorTransform.blueOffset, 0);
    EXPECT_EQ(clip->colorTransform.alphaMultiplier, 1);
    // The multiplier is 1 - 0.25 = 0.75, and the offsets are a quarter of the colour: 255 * 0.25 =
    // 63.75 for red and 128 * 0.25 = 32 for green. The earlier tint is replaced, or the multiplier
    // would be 0.5 * 0.75 = 0.375.
    Utils::tintClip(clip.get(), 0xFF8000, 0.25);
    EXPECT_EQ(clip->colorTransform.greenMultiplier, 0.75);
    EXPECT_EQ(clip->colorTransform.redOffset, 63.75);
    EXPECT_EQ(clip->colorTransform.greenOffset, 32);
    EXPECT_EQ(clip->colorTransform.blueOffset, 0);
    // A strength of 0 gives multipliers of 1 and offsets of 0 whatever the colour, which makes it
    // the way to remove a tint.
    Utils::tintClip(clip.get(), 0xFF8000, 0);
    EXPECT_TRUE(clip->colorTransform.isIdentity());
}
