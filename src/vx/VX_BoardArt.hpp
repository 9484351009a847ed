#pragma once

#include <memory>
#include <string>

#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"

// The board's art by name: display objects from the art library (a visible
// placeholder when a name is missing) and their pixels at a given size.
class VX_BoardArt {
public:
    VX_BoardArt() = delete;

    // A new instance of the named art.
    static std::shared_ptr<platform::DisplayObject> create(const std::string& name);
    // A fresh copy of the named art's pixels, width x height: the art as authored
    // from its origin, or with stretch its bounds scaled to fill the size.
    static std::shared_ptr<platform::BitmapData> pixels(const std::string& name, int width, int height,
                                                        bool stretch);
    // The art's own child of that name as a container (made and added when missing).
    static std::shared_ptr<platform::DisplayObjectContainer> part(platform::DisplayObject& art,
                                                                  const std::string& partName);
    // Forgets the pixels drawn so far (art registered later is then drawn anew).
    static void clearCache();
};
