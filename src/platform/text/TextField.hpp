#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"
#include "platform/text/HtmlText.hpp"
#include "platform/text/TextFormat.hpp"

namespace platform {

struct TextLayoutState;

// A text box with plain or HTML text, laid out with Pango. Its width and
// height set the box (they do not scale). HTML links "event:..." dispatch a
// "link" TextEvent with the text after "event:" when clicked. Input fields
// take typed text while they have the stage focus.
class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Left, Center, Right };
    enum class Type { Dynamic, Input };

    TextField();
    ~TextField() override;

    // Plain text (HTML tags are shown as typed). Reading gives the plain text
    // also after htmlText was set.
    std::string text() const;
    void setText(const std::string& text);
    std::string htmlText() const { return html_ ? source_ : escapeMarkup(source_); }
    void setHtmlText(const std::string& html);
    void appendText(const std::string& text);
    bool isHtml() const { return html_; }
    int length() const;  // characters

    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& f);
    // Sets the format of the whole text (and the default for new text).
    void setTextFormat(const TextFormat& f) { setDefaultTextFormat(f); }
    const std::shared_ptr<StyleSheet>& styleSheet() const { return styleSheet_; }
    void setStyleSheet(std::shared_ptr<StyleSheet> sheet);

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool multiline() const { return multiline_; }
    void setMultiline(bool on);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool condenseWhite() const { return condenseWhite_; }
    void setCondenseWhite(bool on);

    bool background = false;
    std::uint32_t backgroundColor = 0xFFFFFF;
    bool border = false;
    std::uint32_t borderColor = 0x000000;
    bool selectable = true;
    bool mouseWheelEnabled = true;
    // Kept for the art's settings; rendering always uses the installed fonts.
    bool embedFonts = false;
    bool advancedAntiAlias = false;
    // Colour of a link under the pointer (0xRRGGBB), or -1 for the "a:hover" style.
    std::int64_t linkHoverColor = -1;

    // Box size; with autoSize they follow the text. A negative or non-finite side is
    // refused, a side beyond kMaxBoxSide is cut to it.
    static constexpr double kMaxBoxSide = 100000;
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    // Text size in pixels without the 2-pixel gutter on each side.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;

    // How the laid-out text fits the box, as a player sees it: how far the drawn glyphs
    // reach past the box's edges (it clips them there), and whether wrapping broke a word
    // between two lines. Past the foot counts only at the first line of a scrolled text.
    struct Fit {
        double overRight = 0, overLeft = 0, overBottom = 0, overTop = 0;
        bool brokenWord = false;
        bool cut(double tolerance = 0.5) const {
            return brokenWord || overRight > tolerance || overLeft > tolerance || overBottom > tolerance ||
                   overTop > tolerance;
        }
    };
    Fit fit() const;
    // Where the drawn glyphs of the lines shown stand, in the field's coordinates and within
    // its box (empty for no text).
    Rectangle shownInk() const;
    // A text a player scrolls through (a log, a chat): its lines may run past the box's foot.
    bool scrolls = false;
    // Vertical scroll in lines, 1-based.
    int scrollV() const { return scrollV_; }
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;

    // Input fields.
    Type type() const { return type_; }
    void setType(Type t);
    // Allowed characters: "A-Za-z0-9", "^" excludes what follows, "\\" escapes; empty: all.
    const std::string& restrict() const { return restrict_; }
    void setRestrict(const std::string& r);
    int maxChars = 0;  // 0: no limit
    bool displayAsPassword = false;
    bool needsSoftKeyboard = false;
    int caretIndex() const { return caret_; }  // in characters
    void setCaretIndex(int index);
    // Filters typed text through restrict and maxChars and inserts it at the caret.
    void typeText(const std::string& utf8);
    // Editing keys: backspace, delete, arrows, home, end, enter.
    void typeKey(int keyCode);
    bool allowsChar(std::uint32_t codePoint) const;

    // The "event:" link at a local point, or empty text.
    std::string linkAt(double localX, double localY) const;
    // Index of the link under the pointer, -1 for none (drawn in the hover colour).
    int hoveredLink() const { return hoveredLink_; }

    Rectangle contentBounds() const override;
    bool hitContent(Point local, bool shapeFlag) const override;
    bool isInteractive() const override { return true; }
    void clearContent() override { setText(""); }
    std::uint64_t contentSignature() const override;
    std::string describe() const override { return name.empty() ? "[object TextField]" : "[object TextField " + name + "]"; }

    // For the renderer.
    TextLayoutState& layoutState() const;
    bool showsCaret() const;

private:
    void changed();
    void onMouseMove(Event& e);
    void onClick(Event& e);

    std::string source_;  // HTML or plain, as set
    bool html_ = false;
    TextFormat format_;
    std::shared_ptr<StyleSheet> styleSheet_;
    bool wordWrap_ = false, multiline_ = false, condenseWhite_ = false;
    AutoSize autoSize_ = AutoSize::None;
    double boxWidth_ = 100, boxHeight_ = 100;
    int scrollV_ = 1;
    Type type_ = Type::Dynamic;
    std::string restrict_;
    int caret_ = 0;
    int hoveredLink_ = -1;
    std::uint64_t revision_ = 1;
    mutable std::unique_ptr<TextLayoutState> layout_;
};

}  // namespace platform
