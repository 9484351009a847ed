#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/TextFormat.hpp"

namespace platform {

// A link inside one paragraph: byte range of the paragraph's plain text.
struct HtmlLink {
    std::size_t start = 0, end = 0;
    std::string href;
    int index = 0;  // counted over the whole text, for hover
};

// One paragraph of converted HTML: Pango markup, the same text without markup,
// its alignment and its links.
struct HtmlParagraph {
    std::string markup;
    std::string plain;
    std::string align = "left";
    std::vector<HtmlLink> links;
};

struct HtmlOptions {
    const StyleSheet* styleSheet = nullptr;
    int hoveredLink = -1;              // this link is drawn in the hover colour
    std::int64_t linkHoverColor = -1;  // 0xRRGGBB, or -1: the "a:hover" style or none
    bool condenseWhite = false;
};

// Converts the HTML subset of text fields (<font color size face letterspacing>,
// <b>, <i>, <u>, <br>, <p align class>, <span class>, <a href>, style-sheet tags,
// entities) into paragraphs of Pango markup. Unknown tags are dropped with
// their content kept; malformed markup never fails.
std::vector<HtmlParagraph> htmlToParagraphs(std::string_view html, const TextFormat& base, const HtmlOptions& options = {});
// The text of HTML without tags (entities decoded, <br> and paragraphs as "\n").
std::string htmlToPlainText(std::string_view html);
// Escapes text for Pango markup.
std::string escapeMarkup(std::string_view text);
// Decodes one entity body ("amp", "#65", "#x41"); false when unknown.
bool decodeEntity(std::string_view body, std::string& out);
// Text with its entities read once; an "&" that starts no known entity stays as it is, and a
// code point no text may hold reads as U+FFFD. An entity of a non-breaking space becomes `nbsp`.
std::string decodeEntities(std::string_view text, std::string_view nbsp = "\xC2\xA0");
// Parses "#RRGGBB", "0xRRGGBB" or "RRGGBB"; false when malformed.
bool parseHtmlColor(std::string_view text, std::uint32_t& out);

}  // namespace platform
