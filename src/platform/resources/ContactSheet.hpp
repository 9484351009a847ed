#pragma once

#include <string>
#include <vector>

namespace platform {

class ResourceRegistry;

// Renders the art of the loaded bundles into one PNG for review, without a window: every
// unit figure on several labels in a team colour, the portraits, every icon with its name,
// the tilesets with walls and zone markers, marks, effect clips and particles, the dice and
// the heads-up pieces. Returns an empty text on success, else what went wrong.
std::string writeContactSheet(const ResourceRegistry& registry, const std::string& pngPath);

// Lays screenshots (PNG files) out on one sheet for review, each scaled to a cell of the
// sheet's columns with its file name under it, in the order given. Returns an empty text
// on success, else what went wrong.
std::string writeScreenshotSheet(const std::vector<std::string>& pngPaths, const std::string& sheetPath);

}  // namespace platform
