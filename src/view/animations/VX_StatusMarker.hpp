#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"

// A number or a word floating over a unit's square: "+2" in green for life regained,
// "-3" in the art's colour for life lost, or a word ("MISS", "Resists", "Immune") in
// white. It is drawn once into a bitmap, rises in, holds, rises out and releases itself
// 45 frames after it was made.
class VX_StatusMarker : public platform::Sprite {
public:
    static constexpr int RISE_FRAMES = 10;
    static constexpr int FADE_IN_FRAMES = 5;
    static constexpr int HOLD_FRAMES = 35;
    static constexpr int LEAVE_FRAMES = 10;
    static constexpr std::uint32_t GAIN_COLOUR = 0x00FF00;
    static constexpr std::uint32_t WORD_COLOUR = 0xFFFFFF;
    static constexpr double WORD_SIZE = 30;

    // The shown text of a life change.
    static std::string textOf(int change);

    explicit VX_StatusMarker(int change);
    explicit VX_StatusMarker(const std::string& word);
    // Starts the rise; call once it stands on its layer.
    void start();
    void destruct() override;

    const std::string& shownText() const { return text_; }
    std::uint32_t shownColour() const { return colour_; }
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }

private:
    void build(const std::string& text, bool word, bool gain);
    std::string text_;
    std::uint32_t colour_ = 0;
    std::shared_ptr<platform::Bitmap> bitmap_;
    std::vector<AnimateProcessPtr> processes_;
};
