#include "shell/BattleScreenCommand.hpp"

#include "shell/ContactSheetCommand.hpp"

#include <filesystem>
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
#include "view/VX_BattleScreen.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_StateDump.hpp"
#include "vx/services/VX_HeadlessMain.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace shell {

namespace {

constexpr int kDefaultWindowWidth = 1024;
constexpr int kDefaultWindowHeight = 640;
constexpr const char* kPersonName = "Player";
constexpr std::uint32_t kPromptColor = 0x1B1F30;
constexpr std::uint32_t kStageColor = 0x101018;
// The prompt box as shares of the stage, and its buttons.
constexpr double kPromptWidth = 0.5, kPromptHeight = 0.42;
constexpr double kPromptButtonHeight = 0.24;  // of the box height

// The program's prompts over the battle: a box with a title, a text and one button per choice.
// Enter takes the first choice. A closed prompt waits until the next one opens before it is
// released, so a choice may close its own prompt.
class PromptLayer {
public:
    explicit PromptLayer(std::shared_ptr<platform::Stage> stage) : stage_(std::move(stage)) {
        keyId_ = stage_->addEventListener(platform::EventType::KeyDown, [this](platform::Event& e) {
            auto& k = static_cast<platform::KeyboardEvent&>(e);
            if (k.keyCode == platform::KeyCode::Enter && open_ && !buttons_.empty()) {
                e.stopImmediatePropagation();
                auto first = buttons_.front();
                if (first->onClick()) first->onClick()();
            }
        }, true);
    }
    ~PromptLayer() {
        stage_->removeEventListener(keyId_);
        release();
        if (box_) RM::destruct(box_);
    }
    bool isOpen() const { return open_; }
    void show(const VX_PromptRequest& p, std::function<void()> hide) {
        close();
        release();
        const double W = stage_->stageWidth(), H = stage_->stageHeight();
        box_ = std::make_shared<VX_BattlePanel>("prompt", kPromptColor);
        const double bw = W * kPromptWidth, bh = H * kPromptHeight;
        box_->x = (W - bw) / 2;
        box_->y = (H - bh) / 2;
        box_->setItemSize(bh / 3, bh / 3);
        box_->setSize(bw, bh);
        box_->setText("<p align='center'><b>" + vxtext::htmlEscape(p.title) + "</b></p><p align='center'>" +
                      p.text + "</p>");
        auto choices = p.choices;
        if (choices.empty()) choices.push_back({p.okLabel.empty() ? "OK" : p.okLabel, hide});
        const double buttonH = bh * kPromptButtonHeight;
        const double buttonW = std::min(bw / (choices.size() + 1.0), buttonH * 2.4);
        const double gap = (bw - buttonW * choices.size()) / (choices.size() + 1.0);
        for (std::size_t i = 0; i < choices.size(); ++i) {
            auto b = std::make_shared<VX_TouchButton>(vxtext::htmlEscape(choices[i].first));
            b->name = "prompt" + choices[i].first;
            b->setSize(buttonW, buttonH);
            b->x = gap + i * (buttonW + gap);
            b->y = bh - buttonH - gap / 4;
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
    void showPrompt(const VX_PromptRequest& p) override {
        VX_HeadlessMain::showPrompt(p);
        prompts_.show(p, [this] { hidePrompt(); });
    }
    void hidePrompt() override {
        VX_HeadlessMain::hidePrompt();
        prompts_.close();
    }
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
        if (std::filesystem::exists(file)) files.push_back(file);
    }
    if (files.empty()) return;
    auto& registry = platform::ResourceRegistry::shared();
    platform::BundleLoader loader(files, registry);
    loader.loadAll();
    if (loader.state() != platform::BundleLoader::State::Done) {
        err << "vexmoor battle: " << loader.error() << "\n";
        return;
    }
    platform::registerBundleArt(registry, platform::ArtLibrary::instance());
    VX_SoundEffects::setFilePath(dir + "/");
}

struct Session {
    std::shared_ptr<platform::Stage> stage;
    std::unique_ptr<ScreenMain> main;
    VX_BattleScreen* screen = nullptr;
    int dpi = 0;
};

// Puts the battle of the options on the stage, with a person in the seat.
void startSession(Session& s, const BattleScreenOptions& o, bool music) {
    s.main = std::make_unique<ScreenMain>(s.stage);
    s.main->spName = kPersonName;
    s.main->animated = true;
    s.main->setUseAnimations(true);
    s.main->settings["playMusic"] = music;
    auto* session = &s;
    VX_Engine::viewFactory() = [session](VX_Engine& engine) -> std::unique_ptr<VX_GameViewApi> {
        auto screen = std::make_unique<VX_BattleScreen>(engine, [session] { return session->dpi; });
        session->screen = screen.get();
        return screen;
    };
    s.main->onEngineCreated = [session](VX_Engine& engine) {
        session->stage->addChildAt(std::static_pointer_cast<platform::DisplayObject>(engine.shared_from_this()), 0);
    };
    s.main->addToCommandQue(battleStartText(o.battle, o.seat, kPersonName));
}

void endSession(Session& s) {
    if (s.main) s.main->endGame();
    s.main.reset();
    VX_Engine::viewFactory() = nullptr;
    s.screen = nullptr;
    RM::flushDeferredReleases();
}

int runScript(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    Session s;
    s.stage = std::make_shared<platform::Stage>(o.script.width, o.script.height);
    s.stage->color = kStageColor;
    // The script's fingers stand for a touch screen.
    constexpr int kScriptTouchPoints = 10;
    s.stage->setMaxTouchPoints(kScriptTouchPoints);
    s.dpi = o.script.dpi;
    platform::Clock::useManualTime(0);
    platform::Clock::setAdvancePerFrame(true);
    platform::setTraceQuiet(true);
    startSession(s, o, false);
    ScriptDriver::Hooks hooks;
    hooks.digest = [&s] { return s.main && s.main->engine ? VX_StateDump::digest(*s.main->engine) : std::string(); };
    hooks.layout = [&s] { return s.screen ? s.screen->layoutText() : std::string("layout none\n"); };
    ScriptDriver driver(s.stage, hooks, out);
    const int status = driver.runFile(o.script.script, err);
    endSession(s);
    platform::setTraceQuiet(false);
    platform::Clock::setAdvancePerFrame(false);
    platform::Clock::useRealTime();
    return status;
}

int runWindow(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    Session s;
    const int w = o.sizeGiven ? o.script.width : kDefaultWindowWidth;
    const int h = o.sizeGiven ? o.script.height : kDefaultWindowHeight;
    s.stage = std::make_shared<platform::Stage>(w, h);
    s.stage->color = kStageColor;
    platform::WindowHost host(s.stage);
    platform::WindowHost::Options wo;
    wo.title = "Vexmoor";
    wo.width = w;
    wo.height = h;
    if (!host.open(wo)) {
        err << "vexmoor battle: no display available; try --headless --script FILE\n";
        return 1;
    }
    s.dpi = host.screenDpi();
    VX_SoundEffects::setBackend(platform::createDeviceAudioBackend());
    platform::setTraceQuiet(true);
    startSession(s, o, true);
    out << "Battle screen " << s.stage->stageWidth() << " x " << s.stage->stageHeight() << " at "
        << (s.dpi > 0 ? s.dpi : 0) << " DPI\n";
    if (s.screen) out << s.screen->layoutText();
    out.flush();
    platform::ScopedListener shot;
    if (!o.screenshot.empty()) {
        const std::string path = o.screenshot;
        auto id = s.stage->addEventListener(platform::EventType::KeyDown, [&host, path, &out](platform::Event& e) {
            if (static_cast<platform::KeyboardEvent&>(e).keyCode != platform::KeyCode::F1 + 11) return;
            if (host.saveScreenshot(path)) out << "Wrote " << path << "\n" << std::flush;
        });
        shot = platform::ScopedListener(s.stage, id);
    }
    const int status = host.run();
    shot.reset();
    endSession(s);
    platform::setTraceQuiet(false);
    return status;
}

}  // namespace

int runBattleScreen(const BattleScreenOptions& o, std::ostream& out, std::ostream& err) {
    if (o.battle.players < 2 || o.battle.players > 8) {
        err << "vexmoor battle: --players must be 2 to 8\n";
        return 2;
    }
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
