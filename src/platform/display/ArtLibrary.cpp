/*
 * Maps art names to factories and runs the matching factory for each request. Creation falls back
 * to a drawn placeholder when no object comes out, and remembers the names already traced so that
 * each is reported once.
 */
#include "platform/display/ArtLibrary.hpp"

#include "platform/core/Trace.hpp"
#include "platform/display/Shape.hpp"

namespace platform {

namespace {
constexpr std::uint32_t kPlaceholderFill = 0xFF00FF;
constexpr std::uint32_t kPlaceholderLine = 0x000000;
}  // namespace

ArtLibrary& ArtLibrary::instance() {
    static ArtLibrary lib;
    return lib;
}

void ArtLibrary::registerArt(std::string_view name, Factory factory) {
    // An ignored call leaves an earlier registration of the name in place.
    if (name.empty() || !factory) return;
    factories_[std::string(name)] = std::move(factory);
}

void ArtLibrary::unregisterArt(std::string_view name) {
    // The transparent comparator finds the entry from the view itself, and erasing by iterator
    // needs no temporary string.
    if (auto it = factories_.find(name); it != factories_.end()) factories_.erase(it);
}

bool ArtLibrary::has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::shared_ptr<DisplayObject> ArtLibrary::tryCreate(std::string_view name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) return nullptr;
    return it->second();
}

std::shared_ptr<DisplayObject> ArtLibrary::create(std::string_view name) {
    // A registered factory that returns null also ends at the placeholder, although has() is true
    // for its name.
    if (auto made = tryCreate(name)) return made;
    if (traced_.insert(std::string(name)).second)
        trace("ArtLibrary: no art named \"" + std::string(name) + "\"; showing a placeholder");
    auto p = placeholder();
    // Carrying the requested name lets getChildByName find the placeholder like the real art.
    p->name = std::string(name);
    return p;
}

std::shared_ptr<DisplayObject> ArtLibrary::placeholder(double size) {
    auto s = std::make_shared<Sprite>();
    Graphics& g = s->graphics();
    g.lineStyle(1, kPlaceholderLine);
    g.beginFill(kPlaceholderFill);
    g.drawRect(0, 0, size, size);
    g.endFill();
    g.moveTo(0, 0);
    g.lineTo(size, size);
    g.moveTo(size, 0);
    g.lineTo(0, size);
    return s;
}

void ArtLibrary::resetForTests() {
    factories_.clear();
    traced_.clear();
}

}  // namespace platform
