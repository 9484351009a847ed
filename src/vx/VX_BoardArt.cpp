/*
 * Creates board art by name and renders it to pixels, keeping small results in a cache shared by
 * all callers. The cached copy is never handed out itself, so callers may change what they get.
 */
#include "vx/VX_BoardArt.hpp"

#include <map>
#include <tuple>

#include "platform/display/ArtLibrary.hpp"

namespace {

// Pixels of small art (wall pieces) per (name, width, height, stretch): walls redraw
// often and the art never changes while the program runs. Large art (background
// tiles) is drawn afresh, so that no screen-sized pixels stay held between renders.
constexpr int kMaxCachedPixels = 128 * 128;

std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<platform::BitmapData>>& pixelCache() {
    static std::map<std::tuple<std::string, int, int, bool>, std::shared_ptr<platform::BitmapData>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<platform::DisplayObject> VX_BoardArt::create(const std::string& name) {
    auto art = platform::ArtLibrary::instance().create(name);
    if (art && art->name.empty()) art->name = name;
    return art;
}

std::shared_ptr<platform::BitmapData> VX_BoardArt::pixels(const std::string& name, int width, int height,
                                                          bool stretch) {
    if (width <= 0 || height <= 0) return platform::BitmapData::create(0, 0);
    auto key = std::make_tuple(name, width, height, stretch);
    auto& cache = pixelCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second->clone();
    auto data = platform::BitmapData::create(width, height, true, 0);
    auto art = create(name);
    if (art) {
        platform::Matrix matrix;
        // The art's top left corner is moved to the origin, then scaled to fill the size. Bounds
        // from x -10 and 20 wide, drawn 40 wide, are shifted to 0..20 and doubled to 0..40.
        // Without stretch the art keeps its own scale.
        if (stretch) {
            const platform::Rectangle bounds = art->getBounds(art.get());
            if (bounds.width > 0 && bounds.height > 0)
                matrix = platform::Matrix::scaling(width / bounds.width, height / bounds.height) *
                         platform::Matrix::translation(-bounds.x, -bounds.y);
        }
        data->draw(*art, matrix, nullptr, true);
    }
    // The limit is 16384 pixels: 128 by 128 is still cached, 200 by 100 is not and goes to the
    // caller without a copy.
    if (width * height > kMaxCachedPixels) return data;
    cache[key] = data;
    return data->clone();
}

std::shared_ptr<platform::DisplayObjectContainer> VX_BoardArt::part(platform::DisplayObject& art,
                                                                    const std::string& partName) {
    auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&art);
    if (!container) return nullptr;
    // A second call with the same name returns the same container, so parts are not doubled. A
    // child of that name that is no container is passed over and a new one is added.
    if (auto found = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(container->getChildByName(partName)))
        return found;
    auto made = std::make_shared<platform::DisplayObjectContainer>();
    made->name = partName;
    container->addChild(made);
    return made;
}

void VX_BoardArt::clearCache() { pixelCache().clear(); }
