#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ArtLibrary;
class BitmapData;
class DisplayObject;
class MovieClip;
class ResourceRegistry;

// What a clip's frame scripts call outside the display tree. The game sets them: the
// unit figure answers events and team colour, the sound service plays sounds. Unset
// hooks do nothing, so a clip shown outside any figure fires into nothing.
struct ClipScriptHooks {
    std::function<void(const std::string& event, MovieClip& clip)> fireEvent;
    std::function<void(const std::string& sound, MovieClip& clip)> playSound;
    std::function<void(MovieClip& clip)> setTeamColor;
    std::function<void(const std::string& operation, MovieClip& clip)> call;

    static ClipScriptHooks& shared();
};

// Makes every art symbol of the registry available by name in the art library: vector
// art becomes a bitmap drawn from its SVG, clip data a MovieClip with its parts, labels
// and frame scripts. A clip that names a class is made as the class the registry holds
// under that name (the engine's own figure class, registered before the bundles), or
// as a plain clip when no code registered one. Returns how many names were added.
int registerBundleArt(const ResourceRegistry& registry, ArtLibrary& library);

// The pixels of a vector symbol at `scale` times its authored size; null when the name
// holds no readable SVG.
std::shared_ptr<BitmapData> rasterizeVectorArt(const ResourceRegistry& registry, const std::string& name,
                                               double scale = 1.0);

// The pixels of an SVG text drawn to exactly width x height (each axis stretched on its
// own); null when the text is no readable SVG or a side is not positive.
std::shared_ptr<BitmapData> rasterizeSvgText(const std::string& svgText, int width, int height);

}  // namespace platform
