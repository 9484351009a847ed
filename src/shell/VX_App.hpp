#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/Stage.hpp"
#include "platform/resources/BundleLoader.hpp"

class VX_Background;
class VX_VexmoorLogo;
class VX_QuillstoneLogo;
class VX_ProgressBar;
class VX_Main;
class VX_TouchButton;
namespace platform {
class TextField;
}

// The loader: the root of the program's display tree. It shows the splash with its bar,
// loads the resource bundles one after another, then creates, lays out and starts the
// main controller, and lays the stage out again whenever its size settles. Its statics
// are the screen metrics and the version test that every part reads.
class VX_App : public platform::DisplayObjectContainer {
public:
    struct Rect {
        double x, y, width, height;
    };
    struct Box {
        double scale = 1, x = 0, y = 0;
    };

    static constexpr unsigned originalFrameRate = 40;
    static constexpr unsigned origScreenWidth = 800;
    static constexpr unsigned origScreenHeight = 480;
    static inline const std::string appVersion = "1.8.7";
    static inline const std::string minCompatibleVersion = "1.8.0";
    static constexpr bool isDualScreen = false;
    static constexpr bool useVectorModels = false;
    static constexpr unsigned screen2Height = 0;
    static constexpr int screen2OffSetY = 0;
    static constexpr unsigned screenCount = 0;
    // Frames after the last resize event before the stage is laid out again.
    static constexpr int kResizeSettleFrames = 40;
    // The time of a frame (of 25 ms) spent reading bundles while the splash shows; a manual
    // clock (tests, headless runs) does not move within a frame, so there all of them load at once.
    static constexpr std::int64_t kLoadBudgetMs = 18;
    static constexpr unsigned kReportedDefaultDpi = 72;
    static constexpr unsigned kDefaultDpi = 96;

    static inline unsigned stageWidth = 0;
    static inline unsigned stageHeight = 0;
    static inline unsigned screen1Height = 0;
    static inline unsigned screenDPI = kDefaultDpi;
    static inline platform::Stage* myStage = nullptr;
    static inline VX_App* app = nullptr;
    static inline std::shared_ptr<VX_Background> BG;

    // The 800 x 480 reference box fitted into the stage and centred.
    static const Box& referenceBox() { return box_; }
    static void fitReferenceBox(unsigned width, unsigned height);
    // Places an item authored at `rect` of the reference screen on the fitted box.
    static void scaleByScreen(platform::DisplayObject* item, const Rect& rect);
    static unsigned mmToPixels(double mm);
    static bool isSmallScreen();
    // The DPI the program uses for what the device reports (72 counts as 96).
    static unsigned effectiveDpi(unsigned reported);
    // A version's dotted parts as numbers; a text that is not a dotted number gives {0}.
    static std::vector<long> versionParts(const std::string& version);
    // -1, 0 or 1 comparing part by part, missing parts counting 0.
    static int compareVersions(const std::string& a, const std::string& b);
    // Whether a peer (or a saved game) of `hostVersion`, which plays with clients from
    // `hostMinVersion` on, plays with this client.
    static bool isCompatibleVersion(const std::string& hostVersion, const std::string& hostMinVersion = "0.0.0");
    // The bar's step (1 to 100) for bytes received against the expected total.
    static int progressStep(double bytesLoaded, double totalBytes);

    struct Options {
        // Where the bundles lie; "" makes loading fail with a message.
        std::string bundleDirectory;
        std::vector<std::string> files;
        double totalBytes = 0;
        unsigned reportedDpi = kDefaultDpi;
        // Builds the main controller once the bundles are in.
        std::function<std::shared_ptr<VX_Main>()> makeMain;
        // Headless runs end the process when loading fails; windows offer Retry and Exit.
        bool headless = false;
        // Loading time per frame; 0 reads one chunk a frame.
        std::int64_t loadBudgetMs = kLoadBudgetMs;
        // Asked to end the program (Exit after a failed load; the controller's exit road).
        std::function<void(int code, const std::string& reason)> exit;
    };

    VX_App(platform::Stage& stage, Options options);
    ~VX_App() override;

    // The start sequence: publishes the statics, lays out once and starts the loading.
    void start();
    void resizeScreen();
    void destructSplash();
    // The stage's resize event: debounced, never laid out at a zero size.
    void onStageResize();

    const std::shared_ptr<VX_Main>& mainController() const { return main_; }
    const std::shared_ptr<VX_ProgressBar>& progressBar() const { return progressBar_; }
    bool splashShown() const { return vexmoorLogo_ != nullptr; }
    // The message shown when a bundle failed to load ("" while none failed).
    const std::string& loadError() const { return loadError_; }
    bool needsImmediateResize() const { return needsImmediateResize_; }
    int layoutCount() const { return layouts_; }
    // For tests: feeds the progress of the bar as the loader would.
    void reportProgress(double bytesOfCurrentBundle);
    void beginBundle() { bytesLoadedPreviousRound_ = 0; }
    // Retries a failed load from the first bundle.
    void retryLoading();

private:
    void startLoading();
    void stepLoading();
    void loadingFailed(const std::string& reason);
    void loadingComplete();
    void startMain();
    void showLoadError();
    void hideLoadError();

    static Box box_;

    platform::Stage& stage_;
    Options options_;
    std::shared_ptr<VX_VexmoorLogo> vexmoorLogo_;
    std::shared_ptr<VX_QuillstoneLogo> quillstoneLogo_;
    std::shared_ptr<VX_ProgressBar> progressBar_;
    Rect vexmoorLogoRect_{197, 150, 405, 105};
    Rect quillstoneLogoRect_{250, 290, 300, 118};
    Rect progressBarRect_{200, 425, 400, 24};
    AnimateProcessPtr resizeProcess_;
    bool needsImmediateResize_ = false;
    double totalBytesLoaded_ = 0;
    double bytesLoadedPreviousRound_ = 0;
    double bytesLoadedThisRound_ = 0;
    std::unique_ptr<platform::BundleLoader> loader_;
    std::size_t loaderFile_ = 0;
    AnimateProcessPtr loadingProcess_;
    std::shared_ptr<VX_Main> main_;
    std::string loadError_;
    std::shared_ptr<platform::DisplayObjectContainer> errorPanel_;
    std::shared_ptr<VX_TouchButton> retryButton_;
    std::shared_ptr<VX_TouchButton> exitButton_;
    platform::EventListenerId resizeListener_ = 0;
    int layouts_ = 0;
};
