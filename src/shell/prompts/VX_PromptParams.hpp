/*
 * Carries a prompt's settings as text and callbacks under string keys, with lookups that never
 * insert a missing key.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

// The parameter record of a prompt: named values and named callbacks (functions that
// take no argument).
struct VX_PromptParams {
    std::map<std::string, std::string> values;
    std::map<std::string, std::function<void()>> functions;

    bool has(const std::string& key) const { return values.count(key) != 0; }
    // A key stored with an empty std::function counts as absent, so true means the callback can be
    // called.
    bool hasFunction(const std::string& key) const {
        auto it = functions.find(key);
        return it != functions.end() && it->second;
    }
    std::string text(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    long number(const std::string& key, long fallback) const;
    // Returns a copy, empty for a missing key; calling an empty one throws, so test hasFunction
    // first.
    std::function<void()> function(const std::string& key) const {
        auto it = functions.find(key);
        return it == functions.end() ? std::function<void()>() : it->second;
    }
};
