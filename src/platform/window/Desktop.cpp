/*
 * Sends each desktop request to one process-wide backend, the headless one until install puts
 * another in its place. The calls are static and hold no window, so they also work before one
 * opens and after it closes. openWebPage checks the address before the backend sees it.
 */
#include "platform/window/Desktop.hpp"

#include <algorithm>
#include <cctype>

#include "platform/core/Trace.hpp"

namespace platform {

namespace {

// The longest address handed to the browser; longer ones are refused.
constexpr std::size_t kMaxUrlLength = 2048;

class HeadlessDesktop : public Desktop::Backend {
public:
    bool keepAwake(bool on) override {
        trace(on ? "Desktop: keep awake (headless: nothing to hold off)"
                 : "Desktop: normal idle mode (headless: nothing to release)");
        return true;
    }
    bool openUrl(const std::string& url) override {
        trace("Desktop: web page " + url + " (headless: no browser)");
        return true;
    }
    bool hasScreenKeyboard() const override { return false; }
};

// Returned by reference so that install can replace the pointer in place; built on first use.
std::shared_ptr<Desktop::Backend>& installed() {
    static std::shared_ptr<Desktop::Backend> b = Desktop::headless();
    return b;
}

bool& keptAwakeFlag() {
    static bool on = false;
    return on;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

}  // namespace

bool isWebAddress(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and count as control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`';
    });
}

bool Desktop::keepAwake(bool on) {
    // Set before the backend answers: keptAwake tells what was asked, even when it was refused.
    keptAwakeFlag() = on;
    if (installed()->keepAwake(on)) return true;
    trace(on ? "Desktop: keep-awake refused" : "Desktop: normal idle mode refused");
    return false;
}

bool Desktop::openWebPage(const std::string& url) {
    if (!isWebAddress(url)) {
        trace("Desktop: refused to open \"" + url.substr(0, 80) + "\": not an http(s) address");
        return false;
    }
    return installed()->openUrl(url);
}

bool Desktop::hasScreenKeyboard() { return installed()->hasScreenKeyboard(); }

bool Desktop::keptAwake() { return keptAwakeFlag(); }

std::shared_ptr<Desktop::Backend> Desktop::install(std::shared_ptr<Backend> backend) {
    auto old = installed();
    installed() = backend ? std::move(backend) : headless();
    return old;
}

std::shared_ptr<Desktop::Backend> Desktop::headless() { return std::make_shared<HeadlessDesktop>(); }

}  // namespace platform
