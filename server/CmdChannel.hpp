#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxserver {

// Where a "cmd" text goes, read from its target element.
struct CmdTarget {
    bool summary = false;  // "#R..." asks for room summaries
    bool others = false;   // "#E": everybody else in the sender's room
    bool lobby = false;    // "#L": the users of the chat lobby
    std::vector<int> userIds;
};

// Parses "#E", "#L", "12,15", "#R41", "#R#L#E"; nothing for anything else.
std::optional<CmdTarget> parseCmdTarget(std::string_view target);

// The `cT` of a flat command record ("|" between pairs, "=" inside), or empty.
std::string commandType(std::string_view record);
// The commands of a command list ("<c>" + command + "</c>" repeated), or the
// text itself when it is not a list.
std::vector<std::string_view> splitCommandList(std::string_view text);
// True for commands only the game host may send.
bool isHostOnlyType(std::string_view type);
// The first host-only command type in a text, or empty.
std::string firstHostOnlyCommand(std::string_view text);

// The room ids of a summary request "cT=rV~rIds=3,8,9" (pairs in any order),
// or nothing when the text is not one. At most `maxIds` ids are taken.
std::optional<std::vector<int>> parseSummaryRequest(std::string_view text, std::size_t maxIds);

// Parses a decimal non-negative int that fits; nothing otherwise.
std::optional<int> parseId(std::string_view text);

}  // namespace vxserver
