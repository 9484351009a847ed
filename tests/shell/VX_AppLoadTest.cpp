/*
 * Starts the program with different load options and drives it frame by frame to check the road
 * from the first bundle to the title screen. The good road is seen through the progress bar, the
 * splash and the set of screens made so far. The failed road starts from a folder without bundles
 * and ends either in an exit code with a reason or in a Retry and Exit choice, depending on the
 * headless option. Frames must be run between a start and a check, because loading moves on with
 * them.
 */
#include <algorithm>
#include <set>

#include "ProgramTestKit.hpp"
#include "shell/VX_SplashClips.hpp"

using namespace vxtest;

namespace {

class VX_AppLoadTest : public ProgramTest {
protected:
    // A folder without bundles.
    std::filesystem::path emptyBundleFolder() {
        // The folder lies beside the store folder, not inside it, so the program's own store files
        // never mix with the bundles.
        auto dir = storeDir.string() + "_bundles";
        std::filesystem::create_directories(dir);
        extraDirs.push_back(dir);
        return dir;
    }
};

}  // namespace

TEST_F(VX_AppLoadTest, TheBarFillsWhileTheBundlesLoadAndTheSplashGoesWhenTheTitleComes) {
    // One chunk a frame: the test clock stands still within a frame, which would take every
    // bundle in the first one.
    VX_Program::Options o;
    o.loadBudgetMs = 0;
    startProgram(storeDir, o);
    ASSERT_TRUE(program->app().progressBar());
    std::vector<int> steps;
    ASSERT_TRUE(waitFor([&] {
        // The bar is read before the test for the main controller, so the last frame of loading is
        // sampled as well.
        if (auto bar = program->app().progressBar()) steps.push_back(bar->step());
        return program->main() != nullptr;
    }));
    EXPECT_EQ(program->app().progressBar()->step(), 100);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // Sorted steps alone would also hold for a bar that jumps from 1 to 100. More than three
    // different values show that it filled gradually.
    EXPECT_GT(std::set<int>(steps.begin(), steps.end()).size(), 3u);
    // The splash stays until 15 frames after the controller started.
    frames(VX_Main::kSplashFrames - 2);
    EXPECT_TRUE(program->app().splashShown());
    // The two checks bracket the limit: two frames before kSplashFrames the splash must still
    // show, and two frames after it the splash must be gone.
    frames(4);
    EXPECT_FALSE(program->app().splashShown());
    EXPECT_EQ(main().activeScreen, main().launchScreen);
}

// The frame that starts the controller makes the title screen only; the other screens come
// one a frame while the splash shows, and every one of them is there when the title comes.
TEST_F(VX_AppLoadTest, TheScreensAreMadeOneAFrameWhileTheSplashShows) {
    startProgram(storeDir);
    ASSERT_TRUE(waitFor([&] { return program->main() != nullptr; }));
    const std::vector<std::string> fields{
        "multiplayerMenuScreen", "chatRoomScreen", "gameOptionsScreen", "gameListScreen", "multiplayerGameScreen",
        "myAccountScreen", "mapEditorScreen", "leaderboardScreen", "launchScreen", "singlePlayerMenuScreen",
        "connectScreen", "multiplayerAccessScreen", "tutorialMissionsScreen", "gameScreen", "findingPlayerScreen"};
    auto made = [&] {
        std::set<std::string> out;
        // A field counts as made when screenNamed gives a screen for it, so the set grows as the
        // controller makes them.
        for (const auto& f : fields)
            if (main().screenNamed(f)) out.insert(f);
        return out;
    };
    const auto first = made();
    EXPECT_TRUE(first.count("launchScreen"));
    EXPECT_LT(first.size(), 5u);
    std::size_t before = first.size();
    int frame = 0;
    while (program->app().splashShown()) {
        frames(1);
        ++frame;
        const std::size_t now = made().size();
        EXPECT_LE(now, before + 1) << "frame " << frame;  // never more than one a frame
        before = now;
        // Bounds the loop: a splash that never went would otherwise keep the test running for
        // ever.
        ASSERT_LT(frame, VX_Main::kSplashFrames + 2);
    }
    EXPECT_EQ(made().size(), fields.size());
    EXPECT_EQ(main().activeScreen, main().launchScreen);
}

TEST_F(VX_AppLoadTest, AFailedLoadEndsAHeadlessRunWithTheReason) {
    VX_Program::Options o;
    o.bundleDirectory = emptyBundleFolder().string();
    o.headless = true;
    startProgram(storeDir, o);
    ASSERT_TRUE(waitFor([&] { return false; }, 50));
    EXPECT_TRUE(program->finished());
    EXPECT_NE(program->exitCode(), 0);
    EXPECT_NE(program->exitReason().find("could not load its resources"), std::string::npos);
    EXPECT_EQ(program->main(), nullptr);
}

TEST_F(VX_AppLoadTest, AFailedLoadInAWindowOffersRetryAndExit) {
    VX_Program::Options o;
    const auto folder = emptyBundleFolder();
    o.bundleDirectory = folder.string();
    o.headless = false;
    startProgram(storeDir, o);
    frames(10);
    EXPECT_FALSE(program->finished());
    EXPECT_NE(program->app().loadError().find("could not load its resources"), std::string::npos);
    // Walks the display tree from the app with an explicit stack and gives the first button whose
    // label matches, or null. The last child is looked at first, so of two buttons with one label
    // the later sibling wins.
    auto findButton = [&](const std::string& label) -> std::shared_ptr<VX_TouchButton> {
        std::vector<std::shared_ptr<platform::DisplayObject>> todo{program->app().shared_from_this()};
        while (!todo.empty()) {
            auto node = todo.back();
            todo.pop_back();
            if (auto b = std::dynamic_pointer_cast<VX_TouchButton>(node); b && b->label() == label) return b;
            if (auto c = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(node))
                for (const auto& child : c->children()) todo.push_back(child);
        }
        return nullptr;
    };
    auto retry = findButton("Retry");
    ASSERT_TRUE(retry);
    ASSERT_TRUE(findButton("Exit"));
    // Retry with the bundles back in place loads them and goes on to the title screen.
    for (const char* f : {"vxengine.vxb", "vx_main.vxb", "vxunit_b.vxb"})
        std::filesystem::copy_file(std::string(VX_BIN_DIR) + "/" + f, folder / f);
    tap(*retry);
    ASSERT_TRUE(waitForTitle());
    EXPECT_TRUE(program->app().loadError().empty());

    startProgram(storeDir, o);
    // Two of the three bundles stay in place, so one missing bundle is enough to fail the load.
    std::filesystem::remove(folder / "vxunit_b.vxb");
    ASSERT_TRUE(waitFor([&] { return !program->app().loadError().empty(); }, 200));
    tap(*findButton("Exit"));
    EXPECT_TRUE(program->finished());
    // Leaving after a failed load gives a code other than 0 in a window too, not just in a
    // headless run.
    EXPECT_NE(program->exitCode(), 0);
}
