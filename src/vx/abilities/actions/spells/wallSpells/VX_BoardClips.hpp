#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"

class VX_GridObject;

// The spells' pictures on the board, by art name: one-shot effect clips that leave
// after their length, clips that stay while an effect lasts, and the floating status
// word. None of them decides anything; headless they are plain display objects.
class VX_BoardClips {
public:
    VX_BoardClips() = delete;

    // Lengths of the one-shot effect clips, in frames.
    static constexpr int MANIPULATION_FLASH_FRAMES = 31;
    static constexpr int RECOVERY_ANIMATION_FRAMES = 55;
    static constexpr int MANIPULATION_ANIMATION_FRAMES = 60;
    // A status marker rises, holds and fades out over this many frames.
    static constexpr int STATUS_MARKER_FRAMES = 45;

    // Centres a one-shot clip on the square in "animationsLayer" while the engine
    // animates; it detaches itself after its length. Nothing without animations.
    static void playEffectClip(const std::string& art, const VX_GridObject& square, int lengthFrames);
    // Puts a clip at the square's corner in the named layer whether or not the engine
    // animates, and returns it: its holder takes it off with removeClip.
    static std::shared_ptr<platform::DisplayObject> placeClip(const std::string& art,
                                                              const VX_GridObject& square,
                                                              const std::string& layerName);
    static void removeClip(const std::shared_ptr<platform::DisplayObject>& clip);
    // A floating word ("Resists") over the square in "indicatorLayer" while animating.
    static void showStatusMarker(const std::string& text, const VX_GridObject& square);
};
