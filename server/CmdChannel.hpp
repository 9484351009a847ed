#pragma once

#include "core/FlatRecord.hpp"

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

// The commands of a "cmd" text read with the clients' codec: each entry of a command list
// ("<c>" + command + "</c>" repeated) or the text itself. Nothing when a client could read the
// text otherwise than the server: a key twice or a second "=" in a pair, text outside or
// inside the list's entries, an entry not closed.
std::optional<std::vector<platform::FlatRecord>> readCommandText(std::string_view text);
// The first host-only command type among the commands, or empty.
std::string firstHostOnlyCommand(const std::vector<platform::FlatRecord>& commands);

// The room ids of a summary request "cT=rV~rIds=3,8,9" (pairs in any order),
// or nothing when the text is not one. At most `maxIds` ids are taken.
std::optional<std::vector<int>> parseSummaryRequest(std::string_view text, std::size_t maxIds);

// Parses a decimal non-negative int that fits; nothing otherwise.
std::optional<int> parseId(std::string_view text);

}  // namespace vxserver
