#include "shell/ScreenLint.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "foundation/RTButton.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_Slider.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_UIComponent.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextField.hpp"

namespace shell {

namespace {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Rectangle;

// The longest piece of a text a finding quotes.
constexpr std::size_t kQuoteLength = 40;

std::string quote(const std::string& text) {
    std::string one;
    for (char c : text) one += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    while (!one.empty() && one.back() == ' ') one.pop_back();
    if (one.size() > kQuoteLength) {
        std::size_t cut = kQuoteLength;
        while (cut > 0 && (static_cast<unsigned char>(one[cut]) & 0xC0) == 0x80) --cut;
        one = one.substr(0, cut) + "...";
    }
    return "\"" + one + "\"";
}

std::string trimmed(const std::string& text) {
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    return text.substr(a, b - a);
}

std::string where(const Rectangle& r) {
    std::ostringstream s;
    s << "at " << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.width) << "x"
      << std::lround(r.height);
    return s.str();
}

// How far `inner` reaches out of `outer` on its worst side (0 when inside).
double overreach(const Rectangle& inner, const Rectangle& outer) {
    return std::max({outer.x - inner.x, inner.right() - outer.right(), outer.y - inner.y, inner.bottom() - outer.bottom(), 0.0});
}

bool isControl(const DisplayObject& node, const ScreenLint::ControlLabel& controlLabel) {
    if (dynamic_cast<const RTButton*>(&node) || dynamic_cast<const VX_TextInputField*>(&node) ||
        dynamic_cast<const Zeph_Slider*>(&node) || dynamic_cast<const Zeph_TouchCheckBox*>(&node) ||
        dynamic_cast<const Zeph_TouchComboBox*>(&node) || dynamic_cast<const Zeph_UIComponent*>(&node))
        return true;
    if (auto* field = dynamic_cast<const platform::TextField*>(&node))
        return field->type() == platform::TextField::Type::Input;
    return controlLabel && !controlLabel(node).empty();
}

std::string controlName(const DisplayObject& node, const ScreenLint::ControlLabel& controlLabel) {
    std::string label = controlLabel ? controlLabel(node) : std::string();
    if (label.empty())
        if (auto* touch = dynamic_cast<const VX_TouchButton*>(&node)) label = platform::htmlToPlainText(touch->label());
    if (label.empty()) label = node.name;
    if (label.empty()) label = node.describe();
    return quote(label);
}

// A rectangle through a matrix as if the matrix did not turn it: its centre goes where the
// matrix takes it, its sides are scaled by the matrix's scale on each axis.
Rectangle unturned(const platform::Matrix& m, const Rectangle& r) {
    const platform::Point centre = m.apply(platform::Point{r.x + r.width / 2, r.y + r.height / 2});
    const double w = r.width * std::hypot(m.a, m.b), h = r.height * std::hypot(m.c, m.d);
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

// What a node and its children draw, on the stage: the pixels of bitmaps that are not
// transparent, the glyphs of texts, the vector drawing of shapes; hidden parts left out.
// With `sizeOnly`, a turned part counts by its own size, not by the box its turn sweeps.
Rectangle drawnBounds(const DisplayObject& node, const platform::Stage& stage, bool sizeOnly = false) {
    if (!node.visible || node.alpha <= 0 || node.isMask()) return {};
    const platform::Matrix m = node.concatenatedMatrix();
    Rectangle own;
    if (auto* bitmap = dynamic_cast<const platform::Bitmap*>(&node)) {
        if (const auto& data = bitmap->bitmapData(); data && !data->disposed()) {
            const auto& c = data->coverage();
            const Rectangle pixels{double(c.x0), double(c.y0), double(c.x1 - c.x0), double(c.y1 - c.y0)};
            if (c.x1 > c.x0 && c.y1 > c.y0) own = sizeOnly ? unturned(m, pixels) : m.apply(pixels);
        }
    } else if (auto* field = dynamic_cast<const platform::TextField*>(&node)) {
        own = m.apply(field->background || field->border ? field->contentBounds() : field->shownInk());
    } else if (!node.contentBounds().isEmpty()) {
        own = m.apply(node.contentBounds());
    }
    if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (const auto& child : box->children()) own = own.united(drawnBounds(*child, stage, sizeOnly));
    if (auto mask = node.mask(); mask && !own.isEmpty()) own = own.intersected(mask->getBounds(&stage));
    return own;
}

// Whether a drawn piece shows something of its own behind its texts (a face, a pane, a
// card): only such a piece is a frame its texts must keep inside. A bare holder of a line
// of text is not.
bool drawsBackdrop(const RDrawClip& clip) {
    if (!clip.contentBounds().isEmpty()) return true;
    for (const auto& child : clip.children()) {
        if (!child->visible || child->alpha <= 0 || child->isMask()) continue;
        if (auto* bitmap = dynamic_cast<const platform::Bitmap*>(child.get())) {
            const auto& data = bitmap->bitmapData();
            if (data && !data->disposed() && data->coverage().x1 > data->coverage().x0) return true;
        } else if (!dynamic_cast<const platform::TextField*>(child.get()) && !child->contentBounds().isEmpty()) {
            return true;
        }
    }
    return false;
}

// What a piece draws behind its texts, on the stage: every drawn part under it but the texts.
Rectangle backdropOnStage(const DisplayObject& node) {
    if (!node.visible || node.alpha <= 0 || node.isMask() || dynamic_cast<const platform::TextField*>(&node))
        return {};
    Rectangle own;
    if (const Rectangle c = node.contentBounds(); !c.isEmpty()) own = node.concatenatedMatrix().apply(c);
    if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
        for (const auto& child : box->children()) own = own.united(backdropOnStage(*child));
    return own;
}

// A shown text: its box and drawn glyphs on the stage, and what stands around it.
struct ShownText {
    std::string text;
    Rectangle box, ink;
    bool cut = false;
};

class Linter {
public:
    Linter(const platform::Stage& stage, const ScreenLint::ControlLabel& controlLabel)
        : stage_(stage), controlLabel_(controlLabel),
          stageRect_{0, 0, double(stage.stageWidth()), double(stage.stageHeight())} {}

    void visit(const DisplayObject& node, const Rectangle& clip, const RDrawClip* frame) {
        if (!node.visible || node.alpha <= 0 || node.isMask()) return;
        Rectangle seen = clip;
        if (auto m = node.mask()) seen = seen.intersected(m->getBounds(&stage_));
        if (seen.isEmpty()) return;
        if (auto* drawn = dynamic_cast<const RDrawClip*>(&node);
            drawn && drawn->drawWidth() > 0 && drawn->drawHeight() > 0 && drawsBackdrop(*drawn))
            frame = drawn;
        if (isControl(node, controlLabel_)) checkControl(node, seen);
        if (auto* field = dynamic_cast<const platform::TextField*>(&node)) {
            if (!field->text().empty()) {
                const platform::Matrix m = field->concatenatedMatrix();
                checkText({field->text(), m.apply(field->contentBounds()), m.apply(field->shownInk()), field->fit().cut()},
                          seen, frame);
            }
        } else if (auto* bitmap = dynamic_cast<const platform::Bitmap*>(&node); bitmap && bitmap->bitmapData()) {
            const platform::Matrix m = bitmap->concatenatedMatrix();
            for (const auto& t : bitmap->bitmapData()->bakedTexts)
                checkText({t.text, m.apply(t.box), m.apply(t.ink), t.cut}, seen, frame);
        }
        if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
            for (const auto& child : box->children()) visit(*child, seen, frame);
    }

    void checkPieces(const ScreenLint::Pieces& pieces) {
        if (!pieces) return;
        for (const auto& p : pieces()) {
            auto object = p.object.lock();
            if (!object || !shown(*object)) continue;
            const Rectangle drawn = drawnBounds(*object, stage_, true);
            auto off = [&p](double got, double want) {
                return std::abs(got - want) > std::max(ScreenLint::kSizeSlack, p.slack * want);
            };
            if (off(drawn.width, p.expected.width) || off(drawn.height, p.expected.height)) {
                std::ostringstream s;
                s << "piece " << p.name << " is drawn " << std::lround(drawn.width) << "x" << std::lround(drawn.height)
                  << ", its layout gives it " << std::lround(p.expected.width) << "x" << std::lround(p.expected.height)
                  << " (" << where(drawn) << ")";
                findings.push_back(s.str());
            }
        }
    }

    const Rectangle& stageRect() const { return stageRect_; }
    std::vector<std::string> findings;

private:
    bool shown(const DisplayObject& node) const {
        for (const DisplayObject* n = &node; n; n = n->parent())
            if (!n->visible || n->alpha <= 0) return false;
        return node.stage() == &stage_;
    }

    void checkControl(const DisplayObject& node, const Rectangle& clip) {
        const Rectangle bounds = drawnBounds(node, stage_);
        const Rectangle seen = bounds.intersected(clip);
        // Wholly off the stage is put away (a closed pane), not misplaced.
        if (seen.intersected(stageRect_).isEmpty()) return;
        if (overreach(seen, stageRect_) > ScreenLint::kControlSlack)
            findings.push_back("control " + controlName(node, controlLabel_) + " lies partly outside the stage (" +
                               where(bounds) + ")");
    }

    void checkText(const ShownText& t, const Rectangle& clip, const RDrawClip* frame) {
        const Rectangle visible = t.box.intersected(clip).intersected(stageRect_);
        if (visible.isEmpty()) return;
        if (t.cut) findings.push_back("text " + quote(t.text) + " is cut by its box (" + where(t.box) + ")");
        if (t.ink.isEmpty()) return;
        if (overreach(t.ink.intersected(clip), stageRect_) > ScreenLint::kTolerance)
            findings.push_back("text " + quote(t.text) + " is cut by the stage's edge (" + where(t.ink) + ")");
        if (!frame) return;
        const Rectangle face = frame->getBounds(frame).isEmpty()
                                   ? Rectangle{}
                                   : frame->concatenatedMatrix().apply(
                                         Rectangle{0, 0, double(frame->drawWidth()), double(frame->drawHeight())});
        const Rectangle ink = t.ink.intersected(clip);
        if (face.isEmpty() || ink.isEmpty()) return;
        if (dynamic_cast<const RTButton*>(frame)) {
            // A badge or caption that stands mostly off the face is not its label, nor is
            // the number of a standard button's valor or count badge.
            const double cx = ink.x + ink.width / 2, cy = ink.y + ink.height / 2;
            if (!face.contains(cx, cy)) return;
            if (auto* touch = dynamic_cast<const VX_TouchButton*>(frame);
                touch && trimmed(platform::htmlToPlainText(touch->label())) != trimmed(t.text))
                return;
            const double rim = ScreenLint::kFaceRimShare * std::min(face.width, face.height);
            const Rectangle inside{face.x + rim, face.y + rim, face.width - 2 * rim, face.height - 2 * rim};
            bool touches = overreach(ink, inside) > ScreenLint::kTolerance;
            // The standard button's face has rounded corners: its own rule says what stays inside.
            if (dynamic_cast<const VX_TouchButton*>(frame))
                touches = !VX_TouchButton::labelInsideFace(frame->concatenatedMatrix().inverted().apply(ink),
                                                           frame->drawWidth(), frame->drawHeight());
            if (touches)
                findings.push_back("button " + controlName(*frame, controlLabel_) + ": its label " + quote(t.text) +
                                   " touches its border (" + where(face) + ")");
            return;
        }
        // A piece sized in other units than pixels (a board in squares) still draws its backdrop
        // where its texts stand: the face is as large as what it shows behind them.
        if (overreach(ink, face) > ScreenLint::kTolerance && overreach(ink, backdropOf(*frame)) > ScreenLint::kTolerance)
            findings.push_back("text " + quote(t.text) + " runs over its frame " + frame->describe() + " (" + where(face) +
                               ")");
    }

    const Rectangle& backdropOf(const RDrawClip& frame) {
        auto found = backdrops_.find(&frame);
        if (found == backdrops_.end()) found = backdrops_.emplace(&frame, backdropOnStage(frame)).first;
        return found->second;
    }

    const platform::Stage& stage_;
    const ScreenLint::ControlLabel& controlLabel_;
    Rectangle stageRect_;
    std::map<const RDrawClip*, Rectangle> backdrops_;
};

}  // namespace

std::vector<std::string> ScreenLint::check(const platform::Stage& stage, const Pieces& pieces,
                                           const ControlLabel& controlLabel) {
    Linter linter(stage, controlLabel);
    // A plane far larger than any stage: only masks narrow what is seen before the stage's edges.
    constexpr double kPlane = 1e7;
    const Rectangle plane{-kPlane, -kPlane, 2 * kPlane, 2 * kPlane};
    for (const auto& child : stage.children()) linter.visit(*child, plane, nullptr);
    linter.checkPieces(pieces);
    return linter.findings;
}

}  // namespace shell
