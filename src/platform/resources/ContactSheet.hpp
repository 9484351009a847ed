#pragma once

#include <string>

namespace platform {

class ResourceRegistry;

// Renders the art of the loaded bundles into one PNG for review, without a window: every
// unit figure on several labels in a team colour, the portraits, every icon with its name,
// the tilesets with walls and zone markers, marks, effect clips and particles, the dice and
// the heads-up pieces. Returns an empty text on success, else what went wrong.
std::string writeContactSheet(const ResourceRegistry& registry, const std::string& pngPath);

}  // namespace platform
