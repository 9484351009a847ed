#pragma once

#include <string>
#include <string_view>

// The one place where text that came from outside this client (other players, the
// server) becomes markup. Names, room names and variables are plain text; chat bodies
// arrive escaped by their sender and the server, so their entities are read first and
// everything is escaped again, which keeps a typed "<b>" visible as text whatever the
// sender did. News keeps a short list of tags and only http(s) links, so no received
// text can carry an "event:" link.
class VX_OutsideText {
public:
    VX_OutsideText() = delete;

    // Plain text as markup text: & < > " ' escaped.
    static std::string escape(std::string_view plain);
    // A chat body (escaped form) as markup text.
    static std::string chat(std::string_view escapedText);
    // A news item: <b> <i> <u> <br> <p> <font color size> and <a href="http(s)://...">
    // kept (attributes rebuilt), every other tag shown as text.
    static std::string news(std::string_view html);
    // What this client sends as chat: "<" and ">" as entities.
    static std::string filterMessage(std::string_view typed);
};
