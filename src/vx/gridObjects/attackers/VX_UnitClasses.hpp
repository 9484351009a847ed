#pragma once

#include <memory>
#include <string>

class VX_UnitApi;

// Builds the roster's unit classes by their qualified names.
class VX_UnitClasses {
public:
    VX_UnitClasses() = delete;
    // A new unit of that class, or null for a name the roster does not hold.
    static std::shared_ptr<VX_UnitApi> create(const std::string& qualifiedName);
};
