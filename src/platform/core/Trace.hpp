#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The one developer trace of the program (the game log is separate); any thread may
// trace, one line at a time. Lines go to stderr unless a sink is installed; tests
// install one to read what was traced.
void trace(std::string_view line);

using TraceSink = std::function<void(std::string_view)>;
// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
TraceSink setTraceSink(TraceSink sink);
// Silences the default stderr output (headless tools that print their own results).
void setTraceQuiet(bool quiet);

// Collects trace lines while alive, for tests.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    const std::string& text() const { return text_; }  // every line, each ending in '\n'
    bool contains(std::string_view part) const { return text_.find(part) != std::string::npos; }

private:
    std::string text_;
    TraceSink previous_;
};

}  // namespace platform
