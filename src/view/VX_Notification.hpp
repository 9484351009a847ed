#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

// The pop-up that announces whose turn has started: it grows over the board centre,
// holds, shrinks and leaves the display. A new message restarts it.
class VX_Notification : public RDrawClip {
public:
    static constexpr int GROW_FRAMES = 10;
    static constexpr int HOLD_FRAMES = 30;
    static constexpr double SMALL_SCALE = 0.2;

    VX_Notification();

    // The engine's pop-ups layer, where the notice shows itself (held weakly).
    void setPopUpsLayer(const std::shared_ptr<platform::DisplayObjectContainer>& layer) { layer_ = layer; }
    // Shows the pop-up with the message; the message is the rules' HTML, whose player
    // names are escaped by its writer.
    void setNotificationText(const std::string& html);

    std::shared_ptr<platform::TextField> messageField;
    // The box whose scale the pop-up tweens; it holds the message's bitmap, centred.
    const std::shared_ptr<platform::Sprite>& box() const { return box_; }
    bool running() const { return !processes_.empty(); }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 505; }
    std::uint32_t origHeight() const override { return 105; }
    void handleDraw() override;

private:
    void shrink();
    std::weak_ptr<platform::DisplayObjectContainer> layer_;
    std::shared_ptr<platform::Sprite> box_ = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
    std::vector<AnimateProcessPtr> processes_;
};
