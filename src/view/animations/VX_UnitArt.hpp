#pragma once

#include <memory>
#include <string>

#include "platform/resources/ClipData.hpp"

// What the unit art's clips hold, read from the loaded bundles: a label clip's length
// and the frame on which it fires an event. The art is the one source of these frames.
namespace VX_UnitArt {

// The clip of a figure's label ("waterElemental", "Attack"), or null when the bundles
// hold none.
std::shared_ptr<const platform::ClipData> labelClip(const std::string& art, const std::string& label);
// Frames of the label's clip; 0 without one.
int length(const std::string& art, const std::string& label);
// The first frame whose script fires the event (a figure handler's name); 0 for none.
int eventFrame(const std::string& art, const std::string& label, const std::string& event);
// The first frame whose script plays the sound; 0 for none.
int soundFrame(const std::string& art, const std::string& label, const std::string& sound);

}  // namespace VX_UnitArt
