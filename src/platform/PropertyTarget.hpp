#pragma once

#include <string_view>

namespace platform {

// An object whose numeric properties can be read and written by name, so that
// frame-counted tweens can animate "x", "alpha", "rotation", ... of anything.
class PropertyTarget {
public:
    virtual ~PropertyTarget() = default;

    // False when the object has no numeric property of that name.
    virtual bool getNumber(std::string_view name, double& out) const = 0;
    // False when the property does not exist or is read-only.
    virtual bool setNumber(std::string_view name, double value) = 0;
};

}  // namespace platform
