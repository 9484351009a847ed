/*
 * Brings the program from the splash screen to the main controller and keeps both fitted to the
 * stage. start() sets the static stage and DPI values, lays out the splash, then begins loading
 * or, with no files listed, goes straight to startMain(). Loading is a per-frame process,
 * stepLoading(), that ends in loadingComplete() or loadingFailed(); the error panel's Retry button
 * leads back through retryLoading(). resizeScreen() refreshes the static stage size and reference
 * box, which scaleByScreen() and the small-screen test read, so it has to run before them.
 */
#include "shell/VX_App.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/VX_Main.hpp"
#include "shell/VX_SplashClips.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {
constexpr double kSmallScreenLengths = 7;
constexpr double kSmallScreenMm = 7;
constexpr double kMmPerInch = 25.4;
// A stage of exactly this size keeps the splash where it stands.
constexpr unsigned kFixedSplashWidth = 1024;
constexpr unsigned kFixedSplashHeight = 912;
}  // namespace

VX_App::Box VX_App::box_;

// Takes the smaller of the width and height ratios, so the whole reference area fits, and centres
// what is left over. A stage twice the reference width but of equal height gets scale 1, x of half
// a reference width and y 0.
void VX_App::fitReferenceBox(unsigned width, unsigned height) {
    double s = width / static_cast<double>(origScreenWidth);
    if (origScreenHeight * s > height) s = height / static_cast<double>(origScreenHeight);
    box_.scale = s;
    box_.x = (width - origScreenWidth * s) / 2;
    box_.y = (height - origScreenHeight * s) / 2;
}

void VX_App::scaleByScreen(platform::DisplayObject* item, const Rect& rect) {
    if (!item) return;
    const double s = box_.scale;
    item->x = rect.x * s + box_.x;
    item->y = rect.y * s + box_.y;
    if (auto* clip = dynamic_cast<RDrawClip*>(item)) {
        // A draw clip is redrawn at its final pixel size, so its own scale must be 1 or the box
        // scale would count twice.
        clip->scaleX = clip->scaleY = 1;
        clip->setSize(rect.width * s, rect.height * s);
        clip->draw();
    } else {
        // Other items keep their natural size times the box scale; the rect's width and height are
        // not used for them.
        item->scaleX = item->scaleY = s;
    }
}

unsigned VX_App::mmToPixels(double mm) {
    // Adding 0.5 before the floor rounds to the nearest pixel: 7 mm at 96 DPI is 26.46, giving 26.
    return static_cast<unsigned>(std::floor(screenDPI * mm / kMmPerInch + 0.5));
}

// Small means that seven 7 mm lengths take up more than half the stage width. At 96 DPI that is 26
// * 7 = 182 pixels, so stages narrower than 364 count as small.
bool VX_App::isSmallScreen() {
    return mmToPixels(kSmallScreenMm) * kSmallScreenLengths > stageWidth / 2.0;
}

unsigned VX_App::effectiveDpi(unsigned reported) {
    return reported == kReportedDefaultDpi ? kDefaultDpi : reported;
}

// Splits dotted digits into numbers, "1.12" into {1, 12}. Empty text, an empty part, a trailing
// dot or any other character makes the whole version {0}, not just the bad part.
std::vector<long> VX_App::versionParts(const std::string& version) {
    std::vector<long> parts;
    long current = 0;
    bool digits = false;
    constexpr long kPartLimit = 1000000;
    for (char c : version) {
        if (c >= '0' && c <= '9') {
            current = current * 10 + (c - '0');
            digits = true;
            // Checked after every digit, so current is at most 1000000 before the next
            // multiplication and cannot overflow a long.
            if (current > kPartLimit) return {0};
        } else if (c == '.' && digits) {
            parts.push_back(current);
            current = 0;
            digits = false;
        } else {
            return {0};
        }
    }
    if (!digits) return {0};
    parts.push_back(current);
    return parts;
}

int VX_App::compareVersions(const std::string& a, const std::string& b) {
    const auto pa = versionParts(a);
    const auto pb = versionParts(b);
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        // A missing part counts as 0, so "1.2" equals "1.2.0"; parts compare as numbers, so "1.10"
        // is above "1.9".
        const long x = i < pa.size() ? pa[i] : 0;
        const long y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The check runs both ways: the host must be at least the oldest version accepted here, and this
// app at least the oldest the host accepts. Equality passes on either side.
bool VX_App::isCompatibleVersion(const std::string& hostVersion, const std::string& hostMinVersion) {
    return compareVersions(hostVersion, minCompatibleVersion) >= 0 && compareVersions(hostMinVersion, appVersion) <= 0;
}

int VX_App::progressStep(double bytesLoaded, double totalBytes) {
    // With no known total there is nothing to divide by, so the bar shows full.
    if (totalBytes <= 0) return VX_ProgressBar::kSteps;
    // Rounding up makes any started step show as reached. Nothing loaded still shows step 1, and
    // bytes beyond the expected total stay at the last step.
    const double p = std::ceil(bytesLoaded / totalBytes * VX_ProgressBar::kSteps);
    if (!(p > 0)) return 1;
    return p > VX_ProgressBar::kSteps ? VX_ProgressBar::kSteps : static_cast<int>(p);
}

// Only builds the splash; nothing is sized and no stage listener is added until start().
VX_App::VX_App(platform::Stage& stage, Options options) : stage_(stage), options_(std::move(options)) {
    BG = std::make_shared<VX_Background>();
    addChild(BG);
    vexmoorLogo_ = std::make_shared<VX_VexmoorLogo>();
    quillstoneLogo_ = std::make_shared<VX_QuillstoneLogo>();
    progressBar_ = std::make_shared<VX_ProgressBar>();
    addChild(vexmoorLogo_);
    addChild(quillstoneLogo_);
    addChild(progressBar_);
}

VX_App::~VX_App() {
    // Both processes and the resize listener capture this, so they must be gone before the members
    // they use.
    Animate::killProcess(resizeProcess_);
    Animate::killProcess(loadingProcess_);
    stage_.removeEventListener(resizeListener_);
    // The statics are cleared only while they still point here, so a later instance's values
    // survive this destructor.
    if (app == this) app = nullptr;
    if (myStage == &stage_) myStage = nullptr;
    BG.reset();
}

void VX_App::start() {
    platform::FrameClock::instance().setFrameRate(originalFrameRate);
    app = this;
    // Must precede resizeScreen(), since millimetre sizes are worked out from screenDPI.
    screenDPI = effectiveDpi(options_.reportedDpi);
    myStage = &stage_;
    resizeListener_ = stage_.addEventListener(platform::EventType::Resize, [this](platform::Event&) { onStageResize(); });
    resizeScreen();
    if (options_.files.empty()) {
        startMain();
        return;
    }
    startLoading();
}

void VX_App::startLoading() {
    std::vector<std::string> paths;
    const std::string dir = options_.bundleDirectory.empty() ? "" : options_.bundleDirectory + "/";
    for (const std::string& f : options_.files) paths.push_back(dir + VX_AppSettings::filePath + f);
    // Retries come through here too, so the counters start again from zero or the bar would
    // include the failed attempt's bytes.
    totalBytesLoaded_ = 0;
    loaderFile_ = 0;
    bytesLoadedPreviousRound_ = 0;
    if (options_.bundleDirectory.empty()) {
        loadingFailed("The game's resource bundles were not found beside the program or in its installed data folder.");
        return;
    }
    loader_ = std::make_unique<platform::BundleLoader>(paths, platform::ResourceRegistry::shared());
    // Runs once a frame until loadingFailed() or loadingComplete() kills it.
    loadingProcess_ = Animate::onFrame([this] { stepLoading(); });
}

void VX_App::reportProgress(double bytesOfCurrentBundle) {
    // Takes the bundle's running byte count and adds only the growth since the last call: from a
    // fresh start, 300 then 500 adds 300 and then 200.
    bytesLoadedThisRound_ = bytesOfCurrentBundle - bytesLoadedPreviousRound_;
    totalBytesLoaded_ += bytesLoadedThisRound_;
    bytesLoadedPreviousRound_ = bytesOfCurrentBundle;
    if (progressBar_) progressBar_->showStep(progressStep(totalBytesLoaded_, options_.totalBytes));
}

void VX_App::stepLoading() {
    if (!loader_) return;
    // As many chunks as fit in the frame's loading time (at least one), so a fast disk does
    // not wait a frame per chunk and a slow one still lets the splash draw.
    const std::int64_t start = platform::Clock::nowMs();
    do {
        // Kept so the step's own bytes can be told afterwards; a step that read nothing leaves the
        // total and the bar alone.
        const std::uint64_t before = loader_->bytesLoaded();
        loader_->step();
        if (loader_->currentFile() != loaderFile_) {
            loaderFile_ = loader_->currentFile();
            beginBundle();
        }
        if (loader_->bytesLoaded() != before) {
            // One report per step, with the bytes of the bundle being read.
            bytesLoadedThisRound_ = static_cast<double>(loader_->bytesLoaded() - before);
            totalBytesLoaded_ += bytesLoadedThisRound_;
            if (progressBar_) progressBar_->showStep(progressStep(totalBytesLoaded_, options_.totalBytes));
        }
    } while (!loader_->finished() && platform::Clock::nowMs() - start < options_.loadBudgetMs);
    if (loader_->state() == platform::BundleLoader::State::Failed) {
        loadingFailed(loader_->error());
    } else if (loader_->state() == platform::BundleLoader::State::Done) {
        loadingComplete();
    }
}

void VX_App::loadingFailed(const std::string& reason) {
    // Loading stops before the failure is reported, so no further frame steps the failed loader.
    // The handle may be empty here, when no bundle directory was found on the first attempt.
    Animate::killProcess(loadingProcess_);
    loadingProcess_.reset();
    loadError_ = "The game could not load its resources: " + reason;
    platform::trace("VX_App: " + loadError_);
    // A headless run has nobody to press Retry, so it asks for an exit with status 3 and builds no
    // panel.
    if (options_.headless) {
        if (options_.exit) options_.exit(3, loadError_);
        return;
    }
    showLoadError();
}

void VX_App::showLoadError() {
    // Removes a panel left by an earlier failure, so two never stack.
    hideLoadError();
    errorPanel_ = std::make_shared<platform::DisplayObjectContainer>();
    auto text = std::make_shared<platform::TextField>();
    platform::TextFormat format;
    format.font = "DejaVu Sans";
    format.size = 16;
    format.color = 0xFFCC66;
    format.align = "center";
    text->setDefaultTextFormat(format);
    text->setWordWrap(true);
    text->setMultiline(true);
    text->setWidth(600);
    text->setHeight(120);
    // Positions are in reference units; the panel itself carries the box's offset and scale. The
    // text spans 100 to 700 and the buttons 270 to 530, so both centre on 400.
    text->x = 100;
    text->y = 280;
    text->setText(loadError_);
    errorPanel_->addChild(text);
    retryButton_ = std::make_shared<VX_TouchButton>("Retry");
    retryButton_->setSize(115, 50);
    retryButton_->x = 270;
    retryButton_->y = 400;
    retryButton_->setOnClick([this] { retryLoading(); });
    exitButton_ = std::make_shared<VX_TouchButton>("Exit");
    exitButton_->setSize(115, 50);
    exitButton_->x = 415;
    exitButton_->y = 400;
    exitButton_->setOnClick([this] {
        if (options_.exit) options_.exit(3, loadError_);
    });
    errorPanel_->addChild(retryButton_);
    errorPanel_->addChild(exitButton_);
    if (progressBar_) progressBar_->visible = false;
    addChild(errorPanel_);
    // Places and scales the new panel at once instead of waiting for the next stage resize.
    resizeScreen();
}

void VX_App::hideLoadError() {
    if (!errorPanel_) return;
    RM::destruct(errorPanel_);
    retryButton_.reset();
    exitButton_.reset();
}

void VX_App::retryLoading() {
    hideLoadError();
    loadError_.clear();
    if (progressBar_) {
        progressBar_->visible = true;
        progressBar_->showStep(1);
    }
    // A directory already known is kept; only an empty one is looked up again, so bundles put in
    // place since the failure can be found.
    options_.bundleDirectory = options_.bundleDirectory.empty() ? VX_AppSettings::bundleDirectory()
                                                                : options_.bundleDirectory;
    startLoading();
}

void VX_App::loadingComplete() {
    Animate::killProcess(loadingProcess_);
    loadingProcess_.reset();
    // Fills the bar even when the bytes read fell short of the expected total.
    if (progressBar_) progressBar_->showStep(VX_ProgressBar::kSteps);
    auto& registry = platform::ResourceRegistry::shared();
    // Art and sounds are hooked to the loaded registry before startMain(), so they are ready when
    // the main controller is built.
    platform::registerBundleArt(registry, platform::ArtLibrary::instance());
    VX_SoundEffects::setRegistry(&registry);
    startMain();
}

void VX_App::startMain() {
    // A second call must not build another controller over the running one.
    if (main_) return;
    const std::string dir = options_.bundleDirectory.empty() ? "" : options_.bundleDirectory + "/";
    VX_SoundEffects::setFilePath(dir + VX_AppSettings::filePath);
    VX_SoundEffects::setTracks(VX_AppSettings::musicPlayList);
    std::vector<int> order;
    // The order handed over is the list's own: three tracks give 0, 1, 2.
    for (int i = 0; i < static_cast<int>(VX_AppSettings::musicPlayList.size()); ++i) order.push_back(i);
    VX_SoundEffects::setShuffledTracks(order);
    // Without a factory the sound settings are still made, but the splash stays with no
    // controller.
    if (!options_.makeMain) return;
    main_ = options_.makeMain();
    addChild(main_);
    // Laid out before it starts, so its first screen already has the current stage size.
    main_->resizeScreen();
    main_->startMain();
}

void VX_App::resizeScreen() {
    // Negative sizes become 0 first, as a direct cast to unsigned would turn them into huge ones.
    stageWidth = static_cast<unsigned>(std::max(0, stage_.stageWidth()));
    stageHeight = static_cast<unsigned>(std::max(0, stage_.stageHeight()));
    screen1Height = stageHeight;
    ++layouts_;
    if (BG) {
        BG->setSize(stageWidth, stageHeight);
        BG->draw();
    }
    // Has to follow the new stage size and precede the placing below, which reads the box.
    fitReferenceBox(stageWidth, screen1Height);
    // The one logo stands for all three splash items, which are created together and destructed
    // together.
    if (vexmoorLogo_ && !(stageWidth == kFixedSplashWidth && stageHeight == kFixedSplashHeight)) {
        scaleByScreen(vexmoorLogo_.get(), vexmoorLogoRect_);
        scaleByScreen(quillstoneLogo_.get(), quillstoneLogoRect_);
        scaleByScreen(progressBar_.get(), progressBarRect_);
    }
    if (errorPanel_) {
        errorPanel_->x = box_.x;
        errorPanel_->y = box_.y;
        errorPanel_->scaleX = errorPanel_->scaleY = box_.scale;
    }
    // Comes last, so the controller sees the refreshed stage size and box.
    if (main_) main_->resizeScreen();
}

// Leaves the background in place; resizeScreen() goes on sizing it.
void VX_App::destructSplash() {
    RM::destruct(vexmoorLogo_);
    RM::destruct(quillstoneLogo_);
    RM::destruct(progressBar_);
}

void VX_App::onStageResize() {
    const int w = stage_.stageWidth();
    const int h = stage_.stageHeight();
    // A zero or unusable size is never laid out: the controller hides until a usable
    // size comes, which is then laid out at once.
    if (w <= 0 || h <= 0) {
        if (main_) main_->visible = false;
        needsImmediateResize_ = true;
        return;
    }
    if (needsImmediateResize_) {
        // Layout comes before showing, so the controller does not reappear with its old sizes. The
        // delayed layout below is still scheduled afterwards.
        resizeScreen();
        if (main_) main_->visible = true;
        needsImmediateResize_ = false;
    }
    // Each resize restarts the wait, so a window being dragged is laid out once it has held still
    // for kResizeSettleFrames frames, not at every event.
    Animate::killProcess(resizeProcess_);
    resizeProcess_ = Animate::onFramesElapsed(kResizeSettleFrames, [this] {
        resizeProcess_.reset();
        resizeScreen();
    });
}
