#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace shell {

// The largest replay file read (64 MiB); a larger one is refused unread.
constexpr std::size_t kMaxReplayFileBytes = 64u << 20;

struct ReplayOptions {
    std::string file;
    bool html = false;
    bool state = false;
    bool digest = false;
    // Runs it with the figures' clips, spell animations and markers, headless, frames
    // ticked as fast as the machine allows; fails when the animation counters differ.
    bool animate = false;
};

// Turns a replay file (the "<c>...</c>" form, or one command text per line) into
// the command-list text; on damage fills `error` naming the entry.
std::string readReplayList(const std::string& content, std::string& error);

// `vexmoor replay FILE`: runs the command list headless, without animations (or with
// them, --animate), and prints the game log (plain or as written), the state dump or
// its digest.
// Returns the process exit status.
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

// Loads the bundles beside the executable into the shared registry and makes their art
// available, with the drawn view's hooks; returns the load error, empty on success.
std::string loadGameArt();

}  // namespace shell
