#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "shell/ScreenLint.hpp"

namespace platform {
class DisplayObject;
class Stage;
class Renderer;
}  // namespace platform

namespace shell {

// Options of a headless scripted run: `--headless --size WxH --dpi N --script FILE`.
struct ScriptOptions {
    int width = 800;
    int height = 480;
    int dpi = 96;
    std::string script;
};

// Reads "WxH" (both 1 to 16384); false when malformed.
bool parseStageSize(const std::string& text, int& width, int& height);

// The label a stage's user gives a control of its own (empty: none).
using ControlLabel = std::function<std::string(const platform::DisplayObject&)>;

// Every visible text under root, one entry a line, in tree order: button labels (or what
// controlLabel names) and the lines of text fields.
std::vector<std::string> visibleTexts(const platform::DisplayObject& root, const ControlLabel& controlLabel = {});

// A control a tap can reach: a shown button (its field name and label) or a text link (the
// link's text and its "event:" code), with its bounds on the stage.
struct VisibleControl {
    const platform::DisplayObject* object = nullptr;
    std::string name;
    std::string label;
    std::string linkCode;
    double x = 0, y = 0, width = 0, height = 0;
};
// Every such control under root, in tree order.
std::vector<VisibleControl> visibleControls(const platform::DisplayObject& root, const ControlLabel& controlLabel = {});
// Every visible text as "text LINE", then every control as "control X Y W H ENABLED NAME|LABEL"
// (ENABLED 1 or 0): what a window test reads to find what to click.
void writeScreenReport(const platform::DisplayObject& root, std::ostream& out, const ControlLabel& controlLabel = {});

// Plays a script of player actions against a stage, frame by frame, headless. It knows
// nothing of what the stage shows: its user supplies the digest and layout texts and
// may add controls that carry a label of their own.
//
// Lines (blank lines and lines starting with "#" are skipped):
//   tap X Y | tap "Label" | tap? "Label" | key NAME | type TEXT | drag X1 Y1 X2 Y2
//   pinch X Y FACTOR | wheel X Y N | wait N | until "TEXT" N | settle N | resize W H
//   screenshot FILE | texts | digest | layout | touchpoints N | commands FILE | point | point? | target N | target? N
//   lint | lint? | kill
//   (a "?" form does nothing when there is nothing to tap)
class ScriptDriver {
public:
    struct Hooks {
        // The state digest printed by "digest"; empty hook: the line fails.
        std::function<std::string()> digest;
        // The layout figures printed by "layout"; empty hook: the line fails.
        std::function<std::string()> layout;
        // Called after "resize" has set the stage size (the stage's resize event has run).
        std::function<void(int width, int height)> resized;
        // The label of a control the default rules do not know (empty: none).
        ControlLabel controlLabel;
        // "point": the stage point of what a running tutorial mission points at; false: none.
        std::function<bool(double& x, double& y)> pointed;
        // "target N": the stage point of the Nth target the active action offers; false: none.
        std::function<bool(int index, double& x, double& y)> target;
        // The running battle's command list, written by "commands FILE"; empty hook: the line fails.
        std::function<std::string()> commandList;
        // "kill": ends the run at once; empty hook: the process exits with kKilledStatus.
        std::function<void()> kill;
        // True once the program has ended itself (its own Exit): the run stops there, with
        // the lines after it left unrun and no more frames ticked.
        std::function<bool()> finished;
        // "settle": whether the screen shown stands still (its entrance over); empty hook: always.
        std::function<bool()> settled;
        // "lint": the pieces the screen shown now places from its layout (empty: none).
        ScreenLint::Pieces pieces;
    };
    static constexpr int kKilledStatus = 137;

    ScriptDriver(std::shared_ptr<platform::Stage> stage, Hooks hooks, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs every line; stops at the first that fails and writes
    // "<source>:<line>: <message>" to err. Returns 0, or 1 when a line failed.
    int run(const std::string& scriptText, const std::string& sourceName, std::ostream& err);
    // Runs one line; false with a message when it fails.
    bool runLine(const std::string& line, std::string& error);
    // Reads the file and runs it; 2 when the file cannot be read.
    int runFile(const std::string& path, std::ostream& err);

    // Every visible text on the stage, one entry a line, in tree order.
    std::vector<std::string> visibleTexts() const;
    // Ticks the frame clock n times.
    void tickFrames(int n);

    // Frames ticked after every input line, so what it started is drawn and settled.
    static constexpr int kFramesAfterInput = 1;
    // The largest count a "wait" or "until" may ask for.
    static constexpr int kMaxFrames = 1000000;
    // The most touch points "touchpoints" gives the stage.
    static constexpr int kMaxTouchPoints = 10;

private:
    struct Control;
    bool findControl(const std::string& label, Control& found) const;
    bool tapPoint(double x, double y);
    bool tapLabel(const std::string& label, bool optional, std::string& error);
    bool key(const std::string& name, std::string& error);
    bool screenshot(const std::string& path, std::string& error);

    std::shared_ptr<platform::Stage> stage_;
    Hooks hooks_;
    std::ostream& out_;
    std::unique_ptr<platform::Renderer> renderer_;
};

}  // namespace shell
