#pragma once

#include <memory>
#include <string_view>

#include "platform/display/ArtLibrary.hpp"
#include "platform/text/TextField.hpp"

// Placeholder art drawn in code for the named art the drawn clips and buttons
// use ("VX_TouchButton_VectorAssets", "VX_NotifyCount", "VX_ValorReq",
// "VX_Profile_RedBar", "confirm_icon", ...). Each is registered in the
// platform's ArtLibrary only when no resource bundle has registered that name,
// so bundle art always wins. Layout art is a container whose parts are found
// by their child names (for the button: "labelText", "tile" holding "iconSlot",
// "orange", "blue"). The standard button takes its shared art set once, at its
// first use, so bundles register their art before the first button is made.
class FoundationArt {
public:
    FoundationArt() = delete;
    // Registers every placeholder whose name is still free; cheap to call again.
    static void ensureRegistered();
    // ensureRegistered, then ArtLibrary::create.
    static std::shared_ptr<platform::DisplayObject> create(std::string_view name);
    // A named child of a layout art piece, as the given type (null when absent).
    template <class T>
    static std::shared_ptr<T> part(const platform::DisplayObject& art, std::string_view name) {
        auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&art);
        return c ? std::dynamic_pointer_cast<T>(c->getChildByName(name)) : nullptr;
    }
};
