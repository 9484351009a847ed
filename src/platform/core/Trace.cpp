/*
 * Passes each line to the installed sink, or to stderr when there is none and quiet is off. One
 * mutex covers both choosing and calling the sink.
 */
#include "platform/core/Trace.hpp"

#include <iostream>
#include <mutex>

namespace platform {
namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
bool& quiet() {
    static bool q = false;
    return q;
}
// The network threads trace too: one line at a time, whatever the sink.
std::recursive_mutex& traceMutex() {
    // Recursive, because a sink that calls trace() takes the lock again on its own thread.
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void trace(std::string_view line) {
    std::lock_guard lock(traceMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    if (!quiet()) std::cerr << line << '\n';
}

TraceSink setTraceSink(TraceSink s) {
    std::lock_guard lock(traceMutex());
    TraceSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

void setTraceQuiet(bool q) { quiet() = q; }

TraceCapture::TraceCapture() {
    previous_ = setTraceSink([this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

// Nested captures must end in reverse order, since each puts back the sink it found.
TraceCapture::~TraceCapture() { setTraceSink(std::move(previous_)); }

}  // namespace platform
