/*
 * Plays a text script against a stage as a user would, one command a line, and reads back what the
 * stage shows. A script passes from runFile through run to runLine, which splits a line into words
 * and picks the command by the first. Input commands hand touches, keys or text to the stage and
 * then tick the shared frame clock, so the program answers before the next line runs. Labels are
 * looked up by walking the display tree afresh for each command, so no control is remembered
 * between lines. The first line that fails ends the run, and an empty hook is allowed for wherever
 * one is used.
 */
#include "shell/ScriptDriver.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "foundation/RTButton.hpp"
#include "foundation/Utils.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_TouchListCell.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Stage.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextField.hpp"

namespace shell {

namespace {

using platform::DisplayObject;
using platform::DisplayObjectContainer;

// Touch ids the driver's fingers use, apart from anything a device would report.
constexpr int kTapFinger = 9001;
constexpr int kSecondFinger = 9002;
// Moves a drag or pinch is split into, one frame each.
constexpr int kGestureSteps = 8;
// Half the distance between the two fingers of a pinch at its start, in pixels.
constexpr double kPinchHalfSpan = 40;
// Bounds both parseStageSize and the resize command; the usage text of resize spells the number
// out and has to change with it.
constexpr int kMaxStageSide = 16384;
constexpr std::size_t kMaxLineLength = 4096;

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Splits a line into words; a word in double quotes may hold spaces, and \" or \\ inside it.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // A quote opens a quoted word only at the word's start: ab"c d" gives the two words ab"c and
    // d". An empty pair of quotes still counts as a word, so a command can tell an empty argument
    // from a missing one.
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // The character after a backslash is taken as it stands, whichever it is, so \n
                // gives a plain n. A backslash that ends the line is kept as text, and the line
                // then fails as unclosed.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(word);
    }
    return true;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast on the way in.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Accepts a text only when the whole of it is one finite number: reading must succeed and also
// reach the end, so "12" and "-1.5" pass while "12px" fails.
bool toNumber(const std::string& text, double& out) {
    if (text.empty() || text.size() > 32) return false;
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.eof() && std::isfinite(out);
}

// Reads an unsigned whole number of at most nine digits; 999999999 still fits an int, so stoi
// cannot overflow. A sign, a point or a space is refused. A number above max is refused too, but
// out has been written by then, so callers must go by the result and not by out.
bool toCount(const std::string& text, int& out, int max) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    out = std::stoi(text);
    return out <= max;
}

// Shown on screen: on the stage, itself and every ancestor visible and not transparent.
bool shown(const DisplayObject& node) {
    // One hidden or fully transparent ancestor is enough to hide the node, so the walk goes all
    // the way up. Callers also rely on the last check: a node that passes has a stage to measure
    // its bounds against.
    for (const DisplayObject* n = &node; n; n = n->parent())
        if (!n->visible || n->alpha <= 0) return false;
    return node.stage() != nullptr;
}

// Turns a label into the one-line form a script can write: line breaks become spaces, so a label
// of two lines, New and Game, is matched as "New Game".
std::string plainLabel(const std::string& html) {
    std::string plain = platform::htmlToPlainText(html);
    for (char& c : plain)
        if (c == '\n') c = ' ';
    return trim(plain);
}

struct NamedKey {
    const char* name;
    int code;
};
// Names stand in upper case because key() compares them with the upper-cased word of the script.
// Several names may share a code.
const NamedKey kKeys[] = {
    {"ENTER", platform::KeyCode::Enter},     {"RETURN", platform::KeyCode::Enter},
    {"ESC", platform::KeyCode::Escape},      {"ESCAPE", platform::KeyCode::Escape},
    {"END", platform::KeyCode::End},         {"HOME", platform::KeyCode::Home},
    {"TAB", platform::KeyCode::Tab},         {"SPACE", platform::KeyCode::Space},
    {"BACKSPACE", platform::KeyCode::Backspace}, {"DELETE", platform::KeyCode::Delete},
    {"LEFT", platform::KeyCode::Left},       {"RIGHT", platform::KeyCode::Right},
    {"UP", platform::KeyCode::Up},           {"DOWN", platform::KeyCode::Down},
    {"PAGEUP", platform::KeyCode::PageUp},   {"PGUP", platform::KeyCode::PageUp},
    {"PAGEDOWN", platform::KeyCode::PageDown}, {"PGDN", platform::KeyCode::PageDown},
    {"MENU", platform::KeyCode::Menu},
};

}  // namespace

// What findControl hands to tapLabel. The pointer does not own the object, so it has to be used
// before the next frame is ticked, as a frame may change the display tree.
struct ScriptDriver::Control {
    const DisplayObject* object = nullptr;
    std::string linkCode;  // set for a text link: what "event:" carries
};

// Reads a size such as 800x480: the text is cut at the first x, and both halves must be whole
// numbers from 1 to kMaxStageSide. 800x480x2 fails because its second half, 480x2, is not all
// digits. Width and height are written only when both halves are good.
bool parseStageSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!toCount(text.substr(0, x), w, kMaxStageSide) || !toCount(text.substr(x + 1), h, kMaxStageSide)) return false;
    if (w < 1 || h < 1) return false;
    width = w, height = h;
    return true;
}

ScriptDriver::ScriptDriver(std::shared_ptr<platform::Stage> stage, Hooks hooks, std::ostream& out)
    : stage_(std::move(stage)), hooks_(std::move(hooks)), out_(out), renderer_(std::make_unique<platform::Renderer>()) {}

ScriptDriver::~ScriptDriver() = default;

// Asks before each tick, not just once, whether the program has ended, so a long wait never ticks
// a program past its end.
void ScriptDriver::tickFrames(int n) {
    auto& clock = platform::FrameClock::instance();
    for (int i = 0; i < n; ++i) {
        if (hooks_.finished && hooks_.finished()) return;
        clock.tick();
    }
}

// Returns 2 when the script cannot be read, which keeps that apart from the 1 that run returns for
// a failing line. Binary reading may leave a carriage return at a line's end; runLine trims it
// off.
int ScriptDriver::runFile(const std::string& path, std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot read the script\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return run(text.str(), path, err);
}

int ScriptDriver::run(const std::string& scriptText, const std::string& sourceName, std::ostream& err) {
    std::istringstream in(scriptText);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error message is the line's
        // place in the script.
        ++number;
        std::string error;
        if (!runLine(line, error)) {
            err << sourceName << ":" << number << ": " << error << "\n";
            return 1;
        }
        // A program that ends during the script is a success: the remaining lines are skipped and
        // the result is 0.
        if (hooks_.finished && hooks_.finished()) break;
    }
    return 0;
}

bool ScriptDriver::runLine(const std::string& rawLine, std::string& error) {
    // The length is taken before trimming, so spaces at either end count towards the limit.
    if (rawLine.size() > kMaxLineLength) {
        error = "line longer than " + std::to_string(kMaxLineLength) + " characters";
        return false;
    }
    const std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    std::vector<std::string> w;
    // Splitting comes before the command is known, so its quoting rules bind free text as well: a
    // type line with a word that opens a quote and never closes it is refused. The trimmed line is
    // not empty here, so there is at least one word and w[0] exists.
    if (!splitWords(line, w, error)) return false;
    const std::string& verb = w[0];
    const std::size_t args = w.size() - 1;
    auto wrongArgs = [&](const char* usage) {
        error = std::string("expected: ") + usage;
        return false;
    };
    // Four slots serve drag, which takes the most numbers; a command with more would need a larger
    // array.
    double n[4] = {0, 0, 0, 0};
    auto numbers = [&](std::size_t count) {
        if (args != count) return false;
        for (std::size_t i = 0; i < count; ++i)
            if (!toNumber(w[i + 1], n[i])) return false;
        return true;
    };

    if (verb == "tap" || verb == "tap?") {
        // Two numbers make a point; a single argument is taken as a label even when it is a
        // number, so tap 10 looks for a control labelled 10. The optional form takes a label only.
        if (verb == "tap" && args == 2 && numbers(2)) return tapPoint(n[0], n[1]);
        if (args != 1) return wrongArgs("tap X Y | tap \"Label\" | tap? \"Label\"");
        return tapLabel(w[1], verb == "tap?", error);
    }
    if (verb == "point" || verb == "point?") {
        double x = 0, y = 0;
        if (args != 0) return wrongArgs("point | point?");
        // With the question mark, a missing hook or nothing to point at passes without any input;
        // wrong arguments still fail. The target command below follows the same rule.
        if (!hooks_.pointed || !hooks_.pointed(x, y)) {
            if (verb == "point?") return true;
            error = "nothing is pointed at";
            return false;
        }
        return tapPoint(x, y);
    }
    if (verb == "target" || verb == "target?") {
        int index = 0;
        double x = 0, y = 0;
        // toCount lets 0 through, so the lower bound needs its own check; kMaxFrames serves here
        // only as an upper limit for the index.
        if (args != 1 || !toCount(w[1], index, kMaxFrames) || index < 1) return wrongArgs("target N | target? N (from 1)");
        if (!hooks_.target || !hooks_.target(index, x, y)) {
            if (verb == "target?") return true;
            error = "no target " + w[1] + " is offered";
            return false;
        }
        return tapPoint(x, y);
    }
    if (verb == "key") {
        if (args != 1) return wrongArgs("key NAME");
        return key(w[1], error);
    }
    if (verb == "type") {
        // The rest of the line as it stands, or one quoted word.
        std::string text = trim(line.substr(4));
        // Quotes are taken off only when they hold the whole argument: type "a b" sends a b, while
        // type "a" b sends the text with its quotes.
        if (text.size() >= 2 && text.front() == '"' && args == 1) text = w[1];
        if (text.empty()) return wrongArgs("type TEXT");
        stage_->textInput(text);
        tickFrames(kFramesAfterInput);
        return true;
    }
    if (verb == "drag") {
        if (!numbers(4)) return wrongArgs("drag X1 Y1 X2 Y2");
        stage_->touchBegin(kTapFinger, n[0], n[1]);
        tickFrames(1);
        for (int i = 1; i <= kGestureSteps; ++i) {
            // The steps are equal and the last lands exactly on the end point: a drag from x 0 to
            // x 80 moves to 10, 20 and so on up to 80. Each move gets a frame of its own, so the
            // program sees a movement and not one jump.
            const double t = double(i) / kGestureSteps;
            stage_->touchMove(kTapFinger, n[0] + (n[2] - n[0]) * t, n[1] + (n[3] - n[1]) * t);
            tickFrames(1);
        }
        stage_->touchEnd(kTapFinger, n[2], n[3]);
        tickFrames(kFramesAfterInput);
        return true;
    }
    if (verb == "pinch") {
        if (!numbers(3) || n[2] <= 0) return wrongArgs("pinch X Y FACTOR (FACTOR above 0)");
        stage_->touchBegin(kTapFinger, n[0] - kPinchHalfSpan, n[1]);
        stage_->touchBegin(kSecondFinger, n[0] + kPinchHalfSpan, n[1]);
        tickFrames(1);
        double half = kPinchHalfSpan;
        for (int i = 1; i <= kGestureSteps; ++i) {
            // Goes evenly from the starting half span to that span times the factor: factor 2
            // gives 45, 50 and so on up to 80, so the fingers end twice as far apart. A factor
            // above 0 keeps half above 0, so the fingers never cross. The last value is kept for
            // lifting them where they stopped.
            half = kPinchHalfSpan * (1 + (n[2] - 1) * double(i) / kGestureSteps);
            stage_->touchMove(kTapFinger, n[0] - half, n[1]);
            stage_->touchMove(kSecondFinger, n[0] + half, n[1]);
            tickFrames(1);
        }
        stage_->touchEnd(kSecondFinger, n[0] + half, n[1]);
        stage_->touchEnd(kTapFinger, n[0] - half, n[1]);
        tickFrames(kFramesAfterInput);
        return true;
    }
    if (verb == "wheel") {
        if (!numbers(3) || n[2] != std::floor(n[2])) return wrongArgs("wheel X Y N (N whole steps)");
        // The pointer is brought to the place first, so that what lies under it is current when
        // the wheel turns.
        stage_->pointerMove(n[0], n[1]);
        stage_->wheel(n[0], n[1], static_cast<int>(n[2]));
        tickFrames(kFramesAfterInput);
        return true;
    }
    if (verb == "wait") {
        int frames = 0;
        if (args != 1 || !toCount(w[1], frames, kMaxFrames)) return wrongArgs("wait N (frames, 0 to 1000000)");
        tickFrames(frames);
        return true;
    }
    if (verb == "until") {
        int frames = 0;
        if (args != 2 || !toCount(w[2], frames, kMaxFrames)) return wrongArgs("until \"TEXT\" N");
        // Finds the text as a part of any one listed text, with case counting; words spread over
        // two lines of a text field do not match together.
        auto seen = [&] {
            for (const auto& t : visibleTexts())
                if (t.find(w[1]) != std::string::npos) return true;
            return false;
        };
        // The screen is looked at before the first tick, so a count of 0 tests it as it stands,
        // and a count of 3 allows up to three ticks and four looks.
        for (int i = 0; !seen(); ++i) {
            // A program that has ended shows nothing more: the run stops here.
            if (hooks_.finished && hooks_.finished()) return true;
            if (i >= frames) {
                error = "\"" + w[1] + "\" not shown within " + std::to_string(frames) + " frames";
                return false;
            }
            tickFrames(1);
        }
        return true;
    }
    if (verb == "settle") {
        int frames = 0;
        if (args != 1 || !toCount(w[1], frames, kMaxFrames)) return wrongArgs("settle N (frames, 0 to 1000000)");
        // Works like until, with the hook as the test; without a settled hook there is nothing to
        // wait for and the line passes at once.
        for (int i = 0; hooks_.settled && !hooks_.settled(); ++i) {
            if (hooks_.finished && hooks_.finished()) return true;
            if (i >= frames) {
                error = "the screen still moves after " + std::to_string(frames) + " frames";
                return false;
            }
            tickFrames(1);
        }
        return true;
    }
    if (verb == "touchpoints") {
        int count = 0;
        if (args != 1 || !toCount(w[1], count, kMaxTouchPoints)) return wrongArgs("touchpoints N (0 to 10)");
        stage_->setMaxTouchPoints(count);
        return true;
    }
    if (verb == "commands") {
        if (args != 1) return wrongArgs("commands FILE");
        if (!hooks_.commandList) {
            error = "this run has no command list";
            return false;
        }
        std::ofstream file(w[1], std::ios::binary);
        file << hooks_.commandList();
        // One check is enough for a file that would not open as well: its stream is already in a
        // failed state, and writing to it does nothing.
        if (!file) {
            error = "cannot write " + w[1];
            return false;
        }
        return true;
    }
    if (verb == "resize") {
        int width = 0, height = 0;
        if (args != 2 || !toCount(w[1], width, kMaxStageSide) || !toCount(w[2], height, kMaxStageSide))
            return wrongArgs("resize W H (0 to 16384)");
        // The stage has its new size before the hook is told, and the frames come last, so
        // whatever the hook lays out anew is run through them. A side of 0 is accepted here;
        // screenshot refuses such a stage.
        stage_->setSize(width, height);
        if (hooks_.resized) hooks_.resized(width, height);
        tickFrames(kFramesAfterInput);
        return true;
    }
    if (verb == "screenshot") {
        if (args != 1) return wrongArgs("screenshot FILE");
        return screenshot(w[1], error);
    }
    if (verb == "texts") {
        if (args != 0) return wrongArgs("texts");
        for (const auto& t : visibleTexts()) out_ << t << "\n";
        // A reader of the pipe sees what was shown as soon as it was listed.
        out_.flush();
        return true;
    }
    if (verb == "digest" || verb == "layout") {
        if (args != 0) return wrongArgs(verb.c_str());
        const auto& hook = verb == "digest" ? hooks_.digest : hooks_.layout;
        if (!hook) {
            error = "nothing here has a " + verb;
            return false;
        }
        out_ << hook();
        if (verb == "digest") out_ << "\n";
        return true;
    }
    if (verb == "lint" || verb == "lint?") {
        if (args != 0) return wrongArgs("lint | lint?");
        const auto findings = ScreenLint::check(*stage_, hooks_.pieces, hooks_.controlLabel);
        // The form with the question mark prints what it finds and always passes; the plain form
        // makes any finding a failure and puts the whole list into the error, one finding to a
        // line.
        if (verb == "lint?") {
            for (const auto& f : findings) out_ << "lint: " << f << "\n";
            return true;
        }
        if (findings.empty()) return true;
        error = "lint found " + std::to_string(findings.size()) + (findings.size() == 1 ? " fault:" : " faults:");
        for (const auto& f : findings) error += "\n  " + f;
        return false;
    }
    if (verb == "kill") {
        if (args != 0) return wrongArgs("kill");
        // Ending through _Exit writes out no buffers, so output from earlier lines would be lost
        // without this flush.
        out_.flush();
        // Ends the process at once, as a kill -9 would: no exit road, no flush of anything.
        if (hooks_.kill) hooks_.kill();
        else std::_Exit(kKilledStatus);
        return true;
    }
    error = "unknown command \"" + verb + "\"";
    return false;
}

// Press and release fall in the same frame, with no tick between them, and the program gets its
// frames afterwards. The result is always true, which lets commands return it as their own.
bool ScriptDriver::tapPoint(double x, double y) {
    stage_->pointerMove(x, y);
    stage_->touchBegin(kTapFinger, x, y);
    stage_->touchEnd(kTapFinger, x, y);
    tickFrames(kFramesAfterInput);
    return true;
}

bool ScriptDriver::tapLabel(const std::string& label, bool optional, std::string& error) {
    Control c;
    if (!findControl(label, c)) {
        if (optional) return true;
        error = "no visible control \"" + label + "\"";
        return false;
    }
    // A link's control carries the bounds of the whole text field, so a tap at their centre could
    // miss the link; the event is sent to the field directly instead. The cast is needed because
    // the tree is searched through const references.
    if (!c.linkCode.empty()) {
        // A link is followed as a click on its text would be.
        platform::TextEvent link(platform::EventType::Link, true);
        link.text = c.linkCode;
        const_cast<DisplayObject*>(c.object)->dispatchEvent(link);
        tickFrames(kFramesAfterInput);
        return true;
    }
    const platform::Rectangle r = c.object->getBounds(stage_.get());
    // Taps the middle of the control's box on the stage: a box at 100,40 of 60x20 is tapped at
    // 130,50.
    return tapPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// Lists controls in tree order, a parent before its children and earlier siblings first;
// findControl takes the first match, so this order decides between equal labels. Text fields,
// check boxes and list rows end the walk there, so nothing inside them is listed, while buttons
// and combo boxes are searched further.
std::vector<VisibleControl> visibleControls(const DisplayObject& root, const ControlLabel& controlLabel) {
    std::vector<VisibleControl> found;
    int fields = 0, boxes = 0;
    auto add = [&](const DisplayObject& node, std::string label, std::string linkCode) {
        // Needs a node that is on a stage; each caller asks shown() first, which makes sure of it.
        const platform::Rectangle r = node.getBounds(node.stage());
        found.push_back({&node, node.name, std::move(label), std::move(linkCode), r.x, r.y, r.width, r.height});
    };
    std::function<void(const DisplayObject&)> visit = [&](const DisplayObject& node) {
        if (!node.visible) return;
        if (dynamic_cast<const VX_TextInputField*>(&node)) {
            // Text fields and check boxes show no label of their own: each is known by its place
            // among its kind.
            if (shown(node)) add(node, "field " + std::to_string(++fields), "");
            return;
        }
        if (dynamic_cast<const Zeph_TouchCheckBox*>(&node)) {
            if (shown(node)) add(node, "check box " + std::to_string(++boxes), "");
            return;
        }
        if (auto* row = dynamic_cast<const Zeph_TouchListCell*>(&node)) {
            // A row of columns shows its cells, " | " between them.
            if (!shown(node)) return;
            // The row's own label comes first; the texts found under the row are joined only when
            // that label is missing or blank.
            std::string text = row->label() ? plainLabel(row->label()->text()) : std::string();
            if (text.empty())
                for (const auto& cell : visibleTexts(node)) text += (text.empty() ? "" : " | ") + cell;
            add(node, text, "");
            return;
        }
        if (auto* combo = dynamic_cast<const Zeph_TouchComboBox*>(&node); combo && shown(node))
            add(node, combo->selectedItem() ? combo->selectedLabel() : combo->prompt(), "");
        if (dynamic_cast<const RTButton*>(&node)) {
            if (shown(node)) {
                // The label from the hook wins over the one the button shows. A button with
                // neither is still listed with an empty label, so it can be found by its name.
                std::string own = controlLabel ? controlLabel(node) : std::string();
                auto* touch = dynamic_cast<const VX_TouchButton*>(&node);
                add(node, !own.empty() || !touch ? own : plainLabel(touch->label()), "");
            }
        } else if (auto* text = dynamic_cast<const platform::TextField*>(&node)) {
            // Each link whose address starts with "event:" becomes a control of its own on the
            // same field: its label is the linked words, its code what follows the prefix. A field
            // with two such links is listed twice, and other links are left out.
            if (text->isHtml() && shown(node)) {
                constexpr std::string_view kPrefix = "event:";
                for (const auto& p : platform::htmlToParagraphs(text->htmlText(), text->defaultTextFormat()))
                    for (const auto& l : p.links)
                        if (l.href.rfind(kPrefix, 0) == 0)
                            add(node, trim(p.plain.substr(l.start, l.end - l.start)), l.href.substr(kPrefix.size()));
            }
        } else if (controlLabel && shown(node)) {
            if (std::string own = controlLabel(node); !own.empty()) add(node, own, "");
        }
        if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
            for (const auto& child : box->children()) visit(*child);
    };
    visit(root);
    return found;
}

bool ScriptDriver::findControl(const std::string& label, Control& found) const {
    // A button answers to its field name, the label its user gives it, or the label it shows.
    for (const auto& c : visibleControls(*stage_, hooks_.controlLabel)) {
        // For a link the object is the text around it, so neither the object's name nor a button
        // label may match; only the linked words count.
        auto* touch = c.linkCode.empty() ? dynamic_cast<const VX_TouchButton*>(c.object) : nullptr;
        if (c.label == label || (c.linkCode.empty() && c.name == label) || (touch && plainLabel(touch->label()) == label)) {
            found.object = c.object;
            found.linkCode = c.linkCode;
            return true;
        }
    }
    return false;
}

// The namespace is spelled out because inside the class the plain name would find this member and
// not the free function.
std::vector<std::string> ScriptDriver::visibleTexts() const { return shell::visibleTexts(*stage_, hooks_.controlLabel); }

namespace {
// Goes by the node and what is below it, without looking at ancestors or asking for a stage.
// Nothing removes duplicates: a button's label can appear once for the button and again for the
// text field that draws it.
void collectTexts(const DisplayObject& node, const ControlLabel& controlLabel, std::vector<std::string>& texts) {
    if (!node.visible || node.alpha <= 0) return;
    std::string own = controlLabel ? controlLabel(node) : std::string();
    if (own.empty())
        if (auto* touch = dynamic_cast<const VX_TouchButton*>(&node)) own = plainLabel(touch->label());
    if (!own.empty()) texts.push_back(own);
    if (auto* text = dynamic_cast<const platform::TextField*>(&node)) {
        // A text of several lines gives one entry for each line, trimmed, with blank lines
        // dropped.
        std::istringstream lines(text->text());
        std::string l;
        while (std::getline(lines, l)) {
            l = trim(l);
            if (!l.empty()) texts.push_back(l);
        }
    }
    if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (const auto& child : box->children()) collectTexts(*child, controlLabel, texts);
}
}  // namespace

std::vector<std::string> visibleTexts(const platform::DisplayObject& root, const ControlLabel& controlLabel) {
    std::vector<std::string> texts;
    collectTexts(root, controlLabel, texts);
    return texts;
}

// Writes the texts first, then a line for each control with x, y, width, height, a 1 or 0 for
// enabled, the name and the label, as in: control 10 20 100 30 1 ok|OK. Only a disabled button
// gets 0; controls of other kinds always get 1.
void writeScreenReport(const DisplayObject& root, std::ostream& out, const ControlLabel& controlLabel) {
    for (const auto& text : visibleTexts(root, controlLabel)) out << "text " << text << "\n";
    for (const auto& c : visibleControls(root, controlLabel)) {
        auto* button = dynamic_cast<const RTButton*>(c.object);
        out << "control " << std::lround(c.x) << " " << std::lround(c.y) << " " << std::lround(c.width) << " "
            << std::lround(c.height) << " " << (button && !button->isEnabled() ? 0 : 1) << " " << c.name << "|" << c.label
            << "\n";
    }
}

bool ScriptDriver::key(const std::string& spec, std::string& error) {
    bool ctrl = false, shift = false, alt = false;
    std::string name = spec;
    // Takes modifiers off the front one at a time, so ctrl+shift+a leaves a. A plus sign with
    // nothing after it is not a separator, which keeps + usable as a key: ctrl++ is Ctrl with +.
    // An unknown modifier stays in the name, which is then looked up whole.
    for (std::size_t plus; name.size() > 1 && (plus = name.find('+')) != std::string::npos && plus + 1 < name.size();) {
        std::string mod = upper(name.substr(0, plus));
        if (mod == "SHIFT") shift = true;
        else if (mod == "CTRL" || mod == "CONTROL") ctrl = true;
        else if (mod == "ALT") alt = true;
        else break;
        name = name.substr(plus + 1);
    }
    const std::string up = upper(name);
    int code = -1;
    std::uint32_t charCode = 0;
    for (const auto& k : kKeys)
        if (up == k.name) code = k.code;
    if (code < 0 && name.size() == 1) {
        code = Utils::keyCodeOf(name);
        // Only single characters carry a character code; named and function keys send 0. Shift
        // merely upper-cases a letter: shift+a sends 65 where a sends 97, but shift+1 still sends
        // the code of 1.
        charCode = static_cast<unsigned char>(shift ? up[0] : name[0]);
    } else if (code < 0 && up.size() >= 2 && up[0] == 'F') {
        code = Utils::keyCodeOf(up);
    }
    if (code < 0) {
        error = "unknown key \"" + spec + "\"";
        return false;
    }
    // Down and up go out together before any frame is ticked, with the same modifiers on both.
    stage_->keyDown(code, charCode, ctrl, shift, alt);
    stage_->keyUp(code, charCode, ctrl, shift, alt);
    tickFrames(kFramesAfterInput);
    return true;
}

bool ScriptDriver::screenshot(const std::string& path, std::string& error) {
    // The resize command can leave a side at 0, and such a stage has no pixels to write.
    if (stage_->stageWidth() <= 0 || stage_->stageHeight() <= 0) {
        error = "the stage has no size to take a screenshot of";
        return false;
    }
    // Draws the stage as it stands now, without ticking, so taking a picture does not move the
    // program on.
    renderer_->renderStage(*stage_);
    if (!platform::saveImagePng(renderer_->frame(), path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace shell
