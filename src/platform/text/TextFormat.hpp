#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The look of a run of text. Sizes are in pixels.
struct TextFormat {
    std::string font = "Arial";
    double size = 12;
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string align = "left";  // "left", "center", "right", "justify"
    double letterSpacing = 0;
    bool operator==(const TextFormat&) const = default;
};

// One named style of a style sheet; unset fields leave the format as it is.
struct TextStyle {
    std::optional<std::string> fontFamily;
    std::optional<double> fontSize;
    std::optional<std::uint32_t> color;
    std::optional<std::string> textAlign;
    std::optional<bool> bold;       // fontWeight "bold" / "normal"
    std::optional<bool> italic;     // fontStyle "italic" / "normal"
    std::optional<bool> underline;  // textDecoration "underline" / "none"
    std::optional<double> letterSpacing;
    bool operator==(const TextStyle&) const = default;
};

// Named text styles for HTML text: tag names ("p", "a", "a:hover", custom tags
// such as "title") and class names (".warning", used by class='warning').
class StyleSheet {
public:
    void setStyle(std::string_view name, const TextStyle& style) { styles_[lower(name)] = style; ++revision_; }
    // Sets a style from CSS-like properties ("fontFamily", "fontSize", "color"
    // as "#RRGGBB", "textAlign", "fontWeight", "fontStyle", "textDecoration",
    // "letterSpacing"); unknown properties and malformed values are ignored.
    void setStyleProperties(std::string_view name, const std::map<std::string, std::string>& props);
    const TextStyle* getStyle(std::string_view name) const {
        auto it = styles_.find(lower(name));
        return it == styles_.end() ? nullptr : &it->second;
    }
    bool empty() const { return styles_.empty(); }
    std::uint64_t revision() const { return revision_; }
    void clear() { styles_.clear(); ++revision_; }

    static std::string lower(std::string_view s);
    // Applies a style's set fields onto a format.
    static void apply(const TextStyle& style, TextFormat& format);

private:
    std::map<std::string, TextStyle> styles_;
    std::uint64_t revision_ = 1;
};

// Maps font names used by the art and texts ("Arial", "Trebuchet MS", ...) to
// the freely licensed fonts the program ships with (DejaVu).
class FontTable {
public:
    // The installed family used for a requested name; unknown names get the sans font.
    static std::string resolve(std::string_view requested);
};

}  // namespace platform
