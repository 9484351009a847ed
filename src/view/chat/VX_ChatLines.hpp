#pragma once

#include <string>
#include <string_view>

// The HTML lines of the in-game chat: what this client sends, and how an arriving room
// message is shown. A received line is rebuilt here from the sender's name and the body,
// both escaped, so nothing another client wrote can carry markup or links.
namespace VX_ChatLines {

// Typed text made safe for the line: every "<" and ">" becomes an entity.
std::string filterMessage(std::string_view text);

// The line this client sends: colour is the attribute value with its quotes.
std::string sendLine(const std::string& colour, const std::string& name, std::string_view typed, bool toTeam,
                     int team);

// One arriving room message as the chat shows it; shown is false for a line that is not
// for this client (another team's line, an unknown type).
struct Received {
    bool shown = false;
    bool privateMessage = false;
    std::string html;
};
// `senderColour` is the sending player's colour (with its quotes) or empty for none.
Received receive(std::string_view text, std::string_view type, const std::string& sender,
                 const std::string& senderColour, int ownTeam);

// The overlay shows the log's bold parts larger.
std::string overlayHtml(std::string_view line);

// The to-who button's label.
std::string toWhoLabel(bool teamChat);

}  // namespace VX_ChatLines
