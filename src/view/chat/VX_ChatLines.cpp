#include "view/chat/VX_ChatLines.hpp"

#include "platform/text/HtmlText.hpp"
#include "vx/services/VX_Text.hpp"

namespace {

constexpr std::string_view kNameEnd = ": </b></font>";
constexpr std::string_view kTeamTag = ">[T";
constexpr std::string_view kLineEnd = "<br>";
constexpr const char* kWhite = "\"#FFFFFF\"";

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// The entities a sender's escaping wrote are read back once, so that escaping again shows
// the typed characters exactly.
using platform::decodeEntities;

std::string safe(std::string_view text) { return vxtext::htmlEscape(decodeEntities(text)); }

// The typed part of a line built by a sender: after the name, without the closing break.
std::string bodyOf(std::string_view line) {
    const auto at = line.find(kNameEnd);
    std::string_view body = at == std::string_view::npos ? line : line.substr(at + kNameEnd.size());
    if (body.size() >= kLineEnd.size() && body.substr(body.size() - kLineEnd.size()) == kLineEnd)
        body.remove_suffix(kLineEnd.size());
    return std::string(body);
}

}  // namespace

namespace VX_ChatLines {

std::string filterMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string sendLine(const std::string& colour, const std::string& name, std::string_view typed, bool toTeam,
                     int team) {
    const std::string tag = toTeam ? "[T" + std::to_string(team) + "] " : "";
    return "<font color=" + colour + ">" + "<b>" + tag + name + ": </b>" + "</font>" + filterMessage(typed) +
           "<br>";
}

Received receive(std::string_view text, std::string_view type, const std::string& sender,
                 const std::string& senderColour, int ownTeam) {
    Received r;
    if (type == "public") {
        // The server client hands the line over escaped as a whole: the sender's markup is
        // read back here only to find the team tag and the body, and the line is rebuilt.
        const std::string raw = decodeEntities(text);
        std::string tag;
        if (const auto at = raw.find(kTeamTag); at != std::string::npos) {
            const std::size_t digit = at + kTeamTag.size();
            const int team = digit < raw.size() && raw[digit] >= '0' && raw[digit] <= '9' ? raw[digit] - '0' : -1;
            if (team != ownTeam) return r;
            tag = "[T" + std::to_string(team) + "] ";
        }
        r.shown = true;
        r.html = "<font color=" + (senderColour.empty() ? std::string(kWhite) : senderColour) + "><b>" + tag +
                 safe(sender) + ": </b></font>" + vxtext::htmlEscape(bodyOf(raw)) + "<br>";
    } else if (type == "admin") {
        r.shown = true;
        r.html = "<font color='#CCCCCC'><b>Administrator: </b></font>" + safe(text);
    } else if (type == "moderator") {
        r.shown = true;
        r.html = "<font color='#CCCCCC'><b>Moderator " + safe(sender) + ": </b></font>" + safe(text);
    } else if (type == "private") {
        r.shown = true;
        r.privateMessage = true;
        r.html = "<b><font color='#009900'>[ PM > " + safe(sender) + " ]:</font></b> " + safe(text);
    } else if (type == "system") {
        r.shown = true;
        r.html = "<b>" + safe(text) + "</b>";
    }
    return r;
}

std::string overlayHtml(std::string_view line) {
    std::string out(line);
    replaceAll(out, "<b>", "<font size = '18'>");
    replaceAll(out, "</b>", "</font>");
    return out;
}

std::string toWhoLabel(bool teamChat) {
    return teamChat ? "<font size = '42'>Team:</font>" : "<font size = '42'>To All:</font>";
}

}  // namespace VX_ChatLines
