#include "platform/core/Trace.hpp"

#include <iostream>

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
}  // namespace

void trace(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    if (!quiet()) std::cerr << line << '\n';
}

TraceSink setTraceSink(TraceSink s) {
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

TraceCapture::~TraceCapture() { setTraceSink(std::move(previous_)); }

}  // namespace platform
