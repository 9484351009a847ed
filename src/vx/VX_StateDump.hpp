#pragma once

#include <string>

#include <nlohmann/json.hpp>

class VX_Engine;

// The canonical dump of a battle's state, for comparing two runs: only what the
// commands decide (never clock readings), keys sorted, no blanks.
class VX_StateDump {
public:
    VX_StateDump() = delete;
    static nlohmann::json dump(const VX_Engine& engine);
    static std::string text(const VX_Engine& engine);
    static std::string digest(const VX_Engine& engine);
};
