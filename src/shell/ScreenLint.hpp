#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Geometry.hpp"

namespace platform {
class DisplayObject;
class Stage;
}  // namespace platform

namespace shell {

// A piece a screen places from its layout, with the stage rectangle the layout gives it.
struct LaidOutPiece {
    std::string name;
    std::weak_ptr<const platform::DisplayObject> object;
    platform::Rectangle expected;
};

// What a player would call broken on the stage as it stands, read from the display tree,
// one finding a line: a shown text cut by its box or running over the frame, button face
// or pane it stands in, a control partly off the stage, a button label touching the
// face's border, and a laid-out piece drawn at another size than its layout gives it.
// Texts flattened into a piece's bitmap are read from what the bitmap kept of them.
class ScreenLint {
public:
    // How far, in stage pixels, a glyph may reach past an edge before it counts.
    static constexpr double kTolerance = 0.75;
    // A laid-out piece may differ from its rectangle by this much, or this share of a side.
    static constexpr double kSizeSlack = 3;
    static constexpr double kSizeShare = 0.1;
    // A button face's border, as a share of its shorter side (3 of the 72 it is drawn at).
    static constexpr double kFaceRimShare = 3.0 / 72.0;

    using Pieces = std::function<std::vector<LaidOutPiece>()>;
    // The label a stage's user gives a control of its own (empty: none).
    using ControlLabel = std::function<std::string(const platform::DisplayObject&)>;

    static std::vector<std::string> check(const platform::Stage& stage, const Pieces& pieces = {},
                                          const ControlLabel& controlLabel = {});
};

}  // namespace shell
