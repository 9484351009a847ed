/*
 * Builds the program on one stage and runs it in one of three ways: from a script, headless for a
 * number of frames, or in a window. VX_Program owns the stage and the loader, and the loader
 * creates the main controller later, so callers must expect main() to be null at first. The ways
 * to end meet in finish, which only records the result; the loops in runProgram poll finished()
 * and stop by themselves. Signals merely set a flag, which is read between frames and turned into
 * requestExit.
 */
#include "shell/VX_Program.hpp"

#include <cmath>
#include <csignal>
#include <ostream>

#include "foundation/RM.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Memory.hpp"
#include "platform/core/Random.hpp"
#include "platform/display/Events.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/window/WindowHost.hpp"
#include "shell/BattleScreenLint.hpp"
#include "shell/VX_App.hpp"
#include "shell/VX_AppSettings.hpp"
#include "shell/ScriptDriver.hpp"
#include "shell/ScriptTargets.hpp"
#include "shell/VX_Main.hpp"
#include "shell/tutorial/VX_MissionButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_StateDump.hpp"
#include "missions/VX_Tutorial.hpp"

namespace {

// A picture button shows its title inside its picture: scripts and screenshots read it as
// the button's label.
std::string pictureButtonLabel(const platform::DisplayObject& node) {
    auto* picture = dynamic_cast<const VX_MissionButton*>(&node);
    return picture ? picture->missionTitleText() : std::string();
}

// A signal handler may do very little safely, and writing a volatile sig_atomic_t is allowed. The
// exit itself is left to the loops that poll this flag.
volatile std::sig_atomic_t gExitSignal = 0;
void onExitSignal(int) { gExitSignal = 1; }
}  // namespace

VX_Program::VX_Program(Options options) : options_(std::move(options)) {
    platform::Memory::returnLargeBlocksToTheSystem();
    stage_ = std::make_shared<platform::Stage>(options_.width, options_.height);
    VX_App::Options app;
    app.bundleDirectory =
        options_.bundleDirectory.empty() ? VX_AppSettings::bundleDirectory() : options_.bundleDirectory;
    app.files = VX_AppSettings::filesToLoad;
    app.totalBytes = VX_AppSettings::totalBytesToLoad;
    app.headless = options_.headless;
    // A budget of 0 is a real value and is passed on; only a negative one keeps the loader's own.
    // For the density below, 0 already means the default.
    if (options_.loadBudgetMs >= 0) app.loadBudgetMs = options_.loadBudgetMs;
    if (options_.dpi > 0) app.reportedDpi = static_cast<unsigned>(options_.dpi);
    // This callback and the controller's own both end in finish. They hold a bare pointer to this
    // object, so it must outlive the app and must not move.
    app.exit = [this](int code, const std::string& reason) { finish(code, reason); };
    const std::string store = options_.storeDirectory;
    app.makeMain = [this, store] {
        VX_Main::Options m;
        m.storeDirectory = store;
        m.exit = [this](int code) { finish(code, ""); };
        return std::make_shared<VX_Main>(m);
    };
    // The app keeps working on *stage_, so the stage has to exist first.
    app_ = std::make_shared<VX_App>(*stage_, std::move(app));
    stage_->addChild(app_);
}

VX_Program::~VX_Program() {
    if (app_) {
        // The order matters: the app leaves the display and the game ends while the controller
        // still lives, then this object's hold on the app is dropped, and last come the releases
        // RM had put off.
        RM::removeFromDisplay(app_.get());
        if (auto main = app_->mainController()) main->endGame();
    }
    app_.reset();
    RM::flushDeferredReleases();
}

void VX_Program::start() { app_->start(); }

void VX_Program::tick() {
    if (shell::exitRequested()) requestExit();
    platform::FrameClock::instance().tick();
}

VX_Main* VX_Program::main() const { return app_ ? app_->mainController().get() : nullptr; }

void VX_Program::requestExit() {
    if (finished_) return;
    // With a controller the exit goes through exitApplication, whose exit callback leads back to
    // finish. Before the bundles are in there is no controller, so the program finishes directly.
    if (auto* m = main()) {
        m->exitApplication(0);
    } else {
        finish(0, "");
    }
}

void VX_Program::finish(int code, const std::string& reason) {
    // The first call wins: after finish(1, "x"), a later finish(0, "") changes neither the code
    // nor the reason.
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    exitReason_ = reason;
}

namespace shell {

void installExitSignals() {
    std::signal(SIGTERM, onExitSignal);
    std::signal(SIGINT, onExitSignal);
}

bool exitRequested() { return gExitSignal != 0; }

namespace {
// The stage point a running tutorial mission points its arrow at; false when it points at nothing.
bool tutorialPointer(VX_Program& program, double& x, double& y) {
    auto* m = program.main();
    // A missing engine, no tutorial or a tutorial of another type all end in null here, and so in
    // false.
    auto* t = m && m->engine() ? dynamic_cast<VX_Tutorial*>(m->engine()->tutorial.get()) : nullptr;
    return t && t->pointerTarget(x, y);
}
}  // namespace

int runProgram(const ProgramRunOptions& o, std::ostream& out, std::ostream& err) {
    installExitSignals();
    // Seeded before the program is built, so that no random number is drawn ahead of the seed.
    if (o.seed) platform::Random::setSeed(*o.seed);
    VX_Program::Options po;
    po.storeDirectory = o.storeDirectory;
    // Asking for a screenshot or a script implies headless, even without the flag.
    po.headless = o.headless || !o.screenshot.empty() || !o.script.empty();
    // Both sizes must be given: a width of 640 with height 0 keeps the default 800 by 480.
    if (po.headless && o.width > 0 && o.height > 0) po.width = o.width, po.height = o.height;
    if (po.headless) po.dpi = o.dpi;
    VX_Program program(po);
    if (!o.script.empty()) {
        program.start();
        ScriptDriver::Hooks hooks;
        hooks.digest = [&program] {
            auto* m = program.main();
            return m && m->engine() && m->engine()->grid ? VX_StateDump::digest(*m->engine()) : std::string();
        };
        // A signal takes the exit road between two frames, as in the window.
        hooks.finished = [&program] {
            if (exitRequested()) program.requestExit();
            return program.finished();
        };
        hooks.settled = [&program] {
            auto* m = program.main();
            // No controller yet counts as settled.
            return !m || m->screenStandsStill();
        };
        hooks.controlLabel = pictureButtonLabel;
        hooks.commandList = [&program] {
            auto* m = program.main();
            return m && m->engine() ? m->commandList() : std::string();
        };
        hooks.pointed = [&program](double& x, double& y) { return tutorialPointer(program, x, y); };
        hooks.target = [&program](int index, double& x, double& y) {
            auto* m = program.main();
            return m && m->engine() && shell::offeredTargetPoint(*m->engine(), index, x, y);
        };
        hooks.pieces = [&program] {
            auto* m = program.main();
            return m && m->engine() ? battleScreenPieces(*m->engine()) : std::vector<LaidOutPiece>{};
        };
        ScriptDriver driver(program.sharedStage(), hooks, out);
        const int status = driver.runFile(o.script, err);
        program.requestExit();
        if (!program.exitReason().empty()) err << "vexmoor: " << program.exitReason() << "\n";
        // A failed script outranks the program's own result: status 2 with exit code 0 returns 2,
        // while status 0 returns the exit code.
        return status != 0 ? status : program.exitCode();
    }
    if (po.headless) {
        program.start();
        int frame = 0;
        // With frames at 3 the loop ticks at most three times; at 0 or below it runs until the
        // program ends itself.
        while (!program.finished() && (o.frames <= 0 || frame < o.frames)) {
            program.tick();
            ++frame;
        }
        if (!o.screenshot.empty()) {
            platform::Renderer renderer;
            renderer.renderStage(program.stage());
            if (!platform::saveImagePng(renderer.frame(), o.screenshot)) {
                err << "vexmoor: cannot write " << o.screenshot << "\n";
                return 1;
            }
            out << "Wrote " << o.screenshot << "\n";
        }
        if (!program.exitReason().empty()) err << "vexmoor: " << program.exitReason() << "\n";
        return program.exitCode();
    }
    // The program owns the stage, so the host gets a shared pointer whose deleter does nothing.
    // The host is declared after the program and is therefore destroyed before it.
    platform::WindowHost host(std::shared_ptr<platform::Stage>(&program.stage(), [](platform::Stage*) {}));
    if (!host.open({})) {
        err << "No display available; try --headless\n";
        return 1;
    }
    host.onCloseRequested = [&program] { program.requestExit(); };
    // Declared outside the block so that the listener lasts through the loop. It is destroyed
    // before the host and the program, which its callback refers to.
    platform::ScopedListener shot;
    if (!o.windowScreenshot.empty()) {
        const std::string path = o.windowScreenshot;
        constexpr int kScreenshotKey = platform::KeyCode::F1 + 11;  // F12
        auto id = program.stage().addEventListener(
            platform::EventType::KeyDown, [&host, &program, path, &out](platform::Event& e) {
                if (static_cast<platform::KeyboardEvent&>(e).keyCode != kScreenshotKey) return;
                // A failed save prints nothing, so "Wrote" never stands for a missing picture.
                if (!host.saveScreenshot(path)) return;
                // What the screen says and where its controls stand, then "Wrote" last, so a
                // reader that sees it has the whole shot.
                writeScreenReport(program.stage(), out, pictureButtonLabel);
                if (double x = 0, y = 0; tutorialPointer(program, x, y))
                    out << "pointer " << std::lround(x) << " " << std::lround(y) << "\n";
                auto* m = program.main();
                if (m && m->engine() && m->engine()->grid) out << "digest " << VX_StateDump::digest(*m->engine()) << "\n";
                out << "Wrote " << path << "\n";
                out.flush();
            });
        shot = platform::ScopedListener(program.sharedStage(), id);
    }
    program.start();
    while (!program.finished()) {
        // Read before the step, so a signal is acted on between two frames, not in the middle of
        // one.
        if (exitRequested()) program.requestExit();
        host.step();
        host.pace();
    }
    if (!program.exitReason().empty()) err << "vexmoor: " << program.exitReason() << "\n";
    return program.exitCode();
}

}  // namespace shell
