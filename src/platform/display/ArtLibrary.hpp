#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.hpp"

namespace platform {

// Art looked up by name ("confirm_icon", "VX_Profile_RedBar", unit clips ...).
// The resource bundles register their classes here; code-made placeholder art
// may be registered first and is replaced by a later registration of the same
// name. A name nobody registered gives a visible placeholder (a magenta square
// with a cross) and one developer trace line per name.
class ArtLibrary {
public:
    using Factory = std::function<std::shared_ptr<DisplayObject>()>;

    static ArtLibrary& instance();

    void registerArt(std::string_view name, Factory factory);
    void unregisterArt(std::string_view name);
    bool has(std::string_view name) const;
    // A new instance of the named art, or the placeholder.
    std::shared_ptr<DisplayObject> create(std::string_view name);
    // Null when the name is not registered (no trace).
    std::shared_ptr<DisplayObject> tryCreate(std::string_view name);
    // The placeholder shown for missing art, `size` pixels square.
    static std::shared_ptr<DisplayObject> placeholder(double size = 32);

    // Forget every registration and traced name (tests).
    void resetForTests();

private:
    std::map<std::string, Factory, std::less<>> factories_;
    std::set<std::string, std::less<>> traced_;
};

}  // namespace platform
