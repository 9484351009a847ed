/*
 * Runs a battle with a person in one seat, either in a window or from a script on a stage without
 * one. runBattleScreen checks the options, loads the bundles and hands over to runScript or
 * runWindow. Both wrap a stage in a BattleScreenSession and write out its command list after the
 * run, while the session still exists. The session owns the controller, draws its prompts on that
 * same stage and hands the engine a battle screen through the static view factory. That factory
 * and the clock and trace settings are shared state, so they are put back at the end.
 */
#include "shell/BattleScreenCommand.hpp"

#include "shell/ContactSheetCommand.hpp"
#include "shell/ScriptDriver.hpp"
#include "shell/ScriptTargets.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/audio/AudioBackend.hpp"
#include "platform/core/Clock.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Stage.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "platform/window/WindowHost.hpp"
#include "view/VX_BattlePanel.hpp"
#include "shell/BattleScreenLint.hpp"
#include "view/VX_BattleScreen.hpp"
#include "view/VX_GameViewClasses.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace shell {

namespace {

constexpr int kDefaultWindowWidth = 1024;
constexpr int kDefaultWindowHeight = 640;
// Goes to both the controller and the battle's start text, so the two agree on who the person is.
constexpr const char* kPersonName = "Player";
constexpr int kDesktopDpi = 96;
// The open prompt hears Enter before the battle's own keys do.
constexpr int kPromptKeyPriority = 100;
constexpr std::uint32_t kPromptColor = 0x1B1F30;
constexpr std::uint32_t kStageColor = 0x101018;
// The prompt box as shares of the stage, and its buttons.
constexpr double kPromptWidth = 0.5, kPromptHeight = 0.42;
constexpr double kPromptButtonHeight = 0.24;  // of the box height
constexpr int kScreenshotKey = platform::KeyCode::F1 + 11;  // F12

// The program's prompts over the battle: a box with a title, a text and one button per choice.
// Enter takes the first choice. A closed prompt waits until the next one opens before it is
// released, so a choice may close its own prompt.
class PromptLayer {
public:
    explicit PromptLayer(std::shared_ptr<platform::Stage> stage) : stage_(std::move(stage)) {
        // The listener captures this, so its id is kept and the destructor removes it before the
        // buttons and the box go.
        keyId_ = stage_->addEventListener(platform::EventType::KeyDown, [this](platform::Event& e) {
            auto& k = static_cast<platform::KeyboardEvent&>(e);
            if (k.keyCode == platform::KeyCode::Enter && open_ && !buttons_.empty()) {
                // Keeps listeners of lower priority on the stage from acting on the same Enter.
                e.stopImmediatePropagation();
                // This copy keeps the button alive while its handler runs, since the handler may
                // open another prompt and so empty buttons_.
                auto first = buttons_.front();
                if (first->onClick()) first->onClick()();
            }
        }, false, kPromptKeyPriority);
    }
    ~PromptLayer() {
        stage_->removeEventListener(keyId_);
        release();
        if (box_) RM::destruct(box_);
    }
    bool isOpen() const { return open_; }
    // Replaces whatever prompt is up. The hide callback is used only when the request brings no
    // choices of its own.
    void show(const VX_PromptRequest& p, std::function<void()> hide) {
        // The old box leaves the stage first and is released after that, so the stage does not
        // hold a released box.
        close();
        release();
        const double W = stage_->stageWidth(), H = stage_->stageHeight();
        box_ = std::make_shared<VX_BattlePanel>("prompt", kPromptColor);
        const double bw = W * kPromptWidth, bh = H * kPromptHeight;
        box_->x = (W - bw) / 2;
        box_->y = (H - bh) / 2;
        box_->setItemSize(bh / 3, bh / 3);
        box_->setSize(bw, bh);
        // The title is escaped and appears literally, while the text goes in as HTML and its tags
        // take effect.
        box_->setText("<p align='center'><b>" + vxtext::htmlEscape(p.title) + "</b></p><p align='center'>" +
                      p.text + "</p>");
        auto choices = p.choices;
        // A request without choices still gets one button, so there is a way to dismiss it by
        // click or Enter.
        if (choices.empty()) choices.push_back({p.okLabel.empty() ? "OK" : p.okLabel, hide});
        const double buttonH = bh * kPromptButtonHeight;
        // Dividing by one more than the number of choices leaves room for gaps however many there
        // are. On a 1024 x 640 stage the box is 512 x 268.8 and a button 64.5 high. Two choices
        // hit the cap of 2.4 times the height, 154.8 wide with gaps of 67.5; four choices get
        // 102.4 each with gaps of 20.5.
        const double buttonW = std::min(bw / (choices.size() + 1.0), buttonH * 2.4);
        const double gap = (bw - buttonW * choices.size()) / (choices.size() + 1.0);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            auto b = std::make_shared<VX_TouchButton>(vxtext::htmlEscape(choices[i].first));
            b->name = "prompt" + choices[i].first;
            b->setSize(buttonW, buttonH);
            b->x = gap + i * (buttonW + gap);
            b->y = bh - buttonH - gap / 4;
            // Each handler holds its own copy of the action, because choices ends with this call.
            auto fn = choices[i].second;
            b->setOnClick([fn] {
                if (fn) fn();
            });
            box_->addChild(b);
            b->draw();
            buttons_.push_back(b);
        }
        stage_->addChild(box_);
        box_->draw();
        open_ = true;
    }
    // Leaves the box and the buttons allocated, as the call may come from the handler of one of
    // these buttons. With no prompt shown so far, only the flag is set.
    void close() {
        open_ = false;
        if (box_) box_->removeFromParent();
    }

private:
    void release() {
        for (auto& b : buttons_) RM::destruct(b);
        buttons_.clear();
        if (box_) RM::destruct(box_);
    }
    std::shared_ptr<platform::Stage> stage_;
    std::shared_ptr<VX_BattlePanel> box_;
    std::vector<std::shared_ptr<VX_TouchButton>> buttons_;
    platform::EventListenerId keyId_ = 0;
    bool open_ = false;
};

// The controller of a battle shown on a stage: the headless controller with drawn prompts.
class ScreenMain : public VX_HeadlessMain {
public:
    explicit ScreenMain(std::shared_ptr<platform::Stage> stage) : prompts_(std::move(stage)) {}
    // The base class hears of the request before it is drawn. The default button goes through
    // hidePrompt, so the base class and the drawn box are closed together.
    void showPrompt(const VX_PromptRequest& p) override {
        VX_HeadlessMain::showPrompt(p);
        prompts_.show(p, [this] { hidePrompt(); });
    }
    void hidePrompt() override {
        VX_HeadlessMain::hidePrompt();
        prompts_.close();
    }
    // Answers from the drawn box, so it turns false as soon as close has run.
    bool hasActivePrompt() const override { return prompts_.isOpen(); }

private:
    PromptLayer prompts_;
};

// Art, sounds and music of the bundles beside the program, when they are there.
void loadBundles(std::ostream& err) {
    const std::string dir = executableDirectory();
    std::vector<std::string> files;
    for (const char* bundle : {"vxengine", "vx_main", "vxunit_b"}) {
        const std::string file = dir + "/" + bundle + platform::BundleFormat::kFileExtension;
        // A missing bundle is passed over, and the others are still loaded.
        if (std::filesystem::exists(file)) files.push_back(file);
    }
    if (files.empty()) return;
    auto& registry = platform::ResourceRegistry::shared();
    platform::BundleLoader loader(files, registry);
    loader.loadAll();
    // A failed load is reported but does not stop the battle; it goes on without registered art
    // and without a path for the sounds.
    if (loader.state() != platform::BundleLoader::State::Done) {
        err << "vexmoor battle: " << loader.error() << "\n";
        return;
    }
    platform::registerBundleArt(registry, platform::ArtLibrary::instance());
    VX_SoundEffects::setFilePath(dir + "/");
}

int runScript(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    auto stage = std::make_shared<platform::Stage>(o.script.width, o.script.height);
    // The script's fingers stand for a touch screen.
    constexpr int kScriptTouchPoints = 10;
    stage->setMaxTouchPoints(kScriptTouchPoints);
    // These settings are static and outlast this function, so they are made before the session
    // starts and undone after it has ended. With manual time advancing per frame, a script's
    // timing follows its frames and not the speed of the machine.
    platform::Clock::useManualTime(0);
    platform::Clock::setAdvancePerFrame(true);
    platform::setTraceQuiet(true);
    int status = 0;
    {
        // The inner block ends the session while manual time and quiet tracing still hold, so its
        // teardown runs under the same settings as the battle.
        BattleScreenSession session(stage, o.script.dpi);
        session.start(o, false);
        ScriptDriver driver(stage, session.driverHooks(), out);
        status = driver.runFile(o.script.script, err);
        if (!o.battle.out.empty()) {
            std::ofstream file(o.battle.out, std::ios::binary);
            // The test also catches a file that could not be opened. Status 2 is set only when the
            // script itself succeeded, so a script's own failure status is kept.
            if (!(file << session.commandList())) {
                err << "vexmoor battle: cannot write " << o.battle.out << "\n";
                if (status == 0) status = 2;
            }
        }
    }
    platform::setTraceQuiet(false);
    platform::Clock::setAdvancePerFrame(false);
    platform::Clock::useRealTime();
    return status;
}

int runWindow(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    // The script's size counts only if the user gave one; otherwise the window takes the default
    // size.
    const int w = o.sizeGiven ? o.script.width : kDefaultWindowWidth;
    const int h = o.sizeGiven ? o.script.height : kDefaultWindowHeight;
    auto stage = std::make_shared<platform::Stage>(w, h);
    platform::WindowHost host(stage);
    platform::WindowHost::Options wo;
    wo.title = "Vexmoor";
    wo.width = w;
    wo.height = h;
    if (!host.open(wo)) {
        err << "vexmoor battle: no display available; try --headless --script FILE\n";
        return 1;
    }
    VX_SoundEffects::setBackend(platform::createDeviceAudioBackend());
    platform::setTraceQuiet(true);
    int status = 0;
    {
        // A display that does not tell its density is taken as an ordinary desktop screen.
        const int dpi = host.screenDpi() > 0 ? host.screenDpi() : kDesktopDpi;
        BattleScreenSession session(stage, dpi);
        session.start(o, true);
        out << "Battle screen " << stage->stageWidth() << " x " << stage->stageHeight() << " at "
            << dpi << " DPI\n";
        // The screen is null until the engine has asked the view factory for it.
        if (session.screen()) out << session.screen()->layoutText();
        out.flush();
        // Declared outside the if so that the listener lasts through host.run(), and after the
        // session so that it is removed before the session ends.
        platform::ScopedListener shot;
        if (!o.screenshot.empty()) {
            const std::string path = o.screenshot;
            // The handler takes the stage as a plain pointer, since a shared one held by the
            // stage's own listener would keep the stage alive for good.
            auto id = stage->addEventListener(platform::EventType::KeyDown, [&host, path, &out, st = stage.get()](platform::Event& e) {
                if (static_cast<platform::KeyboardEvent&>(e).keyCode != kScreenshotKey) return;
                // A picture that could not be saved gets no report and no message of success.
                if (!host.saveScreenshot(path)) return;
                writeScreenReport(*st, out);
                out << "Wrote " << path << "\n" << std::flush;
            });
            shot = platform::ScopedListener(stage, id);
        }
        status = host.run();
        if (!o.battle.out.empty()) {
            std::ofstream file(o.battle.out, std::ios::binary);
            file << session.commandList();
        }
    }
    platform::setTraceQuiet(false);
    return status;
}

}  // namespace

// A named type that the header can declare ahead, which keeps ScreenMain private to this source
// file.
struct BattleScreenSession::Controller : ScreenMain {
    using ScreenMain::ScreenMain;
};

BattleScreenSession::BattleScreenSession(std::shared_ptr<platform::Stage> stage, int dpi)
    : stage_(std::move(stage)), dpi_(dpi) {
    stage_->color = kStageColor;
}

// The order matters. The game ends while its controller exists, then the controller goes, then the
// factory is cleared because its lambda holds this session. The flush comes last so that it covers
// releases the teardown has put off. Without a call to start, main_ is null and only the rest is
// done.
BattleScreenSession::~BattleScreenSession() {
    if (main_) main_->endGame();
    main_.reset();
    VX_Engine::viewFactory() = nullptr;
    screen_ = nullptr;
    RM::flushDeferredReleases();
}

void BattleScreenSession::start(const BattleScreenOptions& o, bool music) {
    // The drawn pieces the rules make by name (the log window, board pictures) come first.
    VX_GameViewClasses::registerAll();
    main_ = std::make_unique<Controller>(stage_);
    main_->spName = kPersonName;
    main_->animated = true;
    main_->setUseAnimations(true);
    // On for the window and off for scripts, as the two callers pass it.
    main_->settings["playMusic"] = music;
    // As the program's own settings start: the dice and the action pop-ups are shown.
    main_->settings["showDice"] = true;
    main_->settings["showEvents"] = true;
    VX_Engine::viewFactory() = [this](VX_Engine& engine) -> std::unique_ptr<VX_GameViewApi> {
        auto screen = std::make_unique<VX_BattleScreen>(engine, [this] { return dpi_; });
        // The engine's side owns the screen; the session keeps a plain pointer, which is valid
        // only as long as that owner keeps the screen.
        screen_ = screen.get();
        return screen;
    };
    main_->onEngineCreated = [this](VX_Engine& engine) {
        // Index 0 puts the engine beneath whatever is on the stage, so prompts, which are added at
        // the end, are drawn over the board.
        stage_->addChildAt(std::static_pointer_cast<platform::DisplayObject>(engine.shared_from_this()), 0);
    };
    // Queued last, because the battle it starts needs the view factory and onEngineCreated in
    // place.
    main_->addToCommandQue(battleStartText(o.battle, o.seat, kPersonName));
}

// Null before start, and also after it until the controller has made its engine.
VX_Engine* BattleScreenSession::engine() const {
    return main_ ? main_->engine.get() : nullptr;
}

// May be called only after start, since there is no controller to refer to before that.
VX_HeadlessMain& BattleScreenSession::main() const {
    return *main_;
}

// The hooks capture this and look the engine and screen up on each call, so they may be taken
// before the battle exists but must not outlive the session. Until then they give an empty digest,
// "layout none", no pieces and no target.
ScriptDriver::Hooks BattleScreenSession::driverHooks() const {
    ScriptDriver::Hooks hooks;
    hooks.digest = [this] { return engine() ? VX_StateDump::digest(*engine()) : std::string(); };
    hooks.layout = [this] { return screen_ ? screen_->layoutText() : std::string("layout none\n"); };
    hooks.pieces = [this] { return engine() ? battleScreenPieces(*engine()) : std::vector<LaidOutPiece>{}; };
    hooks.target = [this](int index, double& x, double& y) {
        return engine() && offeredTargetPoint(*engine(), index, x, y);
    };
    return hooks;
}

std::string BattleScreenSession::commandList() const {
    return main_ ? main_->list : std::string();
}

int runBattleScreen(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    if (o.battle.players < 2 || o.battle.players > 8) {
        err << "vexmoor battle: --players must be 2 to 8\n";
        return 2;
    }
    // Relies on the player count having been checked above: with 4 players, seats 1 to 4 pass and
    // 5 is refused with status 2.
    if (o.seat < 1 || o.seat > o.battle.players) {
        err << "vexmoor battle: --seat must be 1 to the number of players (" << o.battle.players << ")\n";
        return 2;
    }
    if (o.battle.map < 0 || o.battle.map > battleMapCount()) {
        err << "vexmoor battle: --map must be 1 to " << battleMapCount() << "\n";
        return 2;
    }
    loadBundles(err);
    if (o.battle.headless) {
        if (o.script.script.empty()) {
            err << "vexmoor battle: --seat with --headless needs --script FILE\n";
            return 2;
        }
        return runScript(o, out, err);
    }
    return runWindow(o, out, err);
}

}  // namespace shell
