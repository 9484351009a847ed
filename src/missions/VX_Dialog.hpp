#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "missions/VX_DialogLayout.hpp"

class VX_ProfilePane;

// The story and hint box of a tutorial mission: HTML text under an optional speaker's
// header, up to three choices, an optional portrait at its left and an optional picture
// above it. It stands at the bottom of the screen, or at the top while the board shows
// something in its lower half, and slides into place.
class VX_Dialog : public platform::DisplayObjectContainer {
public:
    static constexpr int duration = 15;
    static constexpr const char* fontTag = "<font size = '34'>";
    using Choice = std::pair<std::string, std::function<void()>>;

    VX_Dialog();

    void setDialogText(const std::string& text, const std::string& header = "", bool styled = true);
    // Up to three choices, the first set leftmost; none leaves no choices. Does not redraw.
    void setChoices(const std::vector<Choice>& choices = {});
    bool choicesEnabled() const;
    void setChoicesEnabled(bool on);
    void redraw(bool slide = true);
    void changeDialogPosition(const std::string& position);
    void useInterfaceWidth() { screenWidthMode_ = false; }
    void useScreenWidth() { screenWidthMode_ = true; }
    bool screenWidthMode() const { return screenWidthMode_; }
    void resizeDialog(unsigned screenWidth, unsigned interfaceWidth, unsigned itemSize, unsigned interfaceX,
                      unsigned dialogY, unsigned maxHeight);
    void setArt(const std::string& art, std::uint32_t color = 0);
    void showProfile(bool shown) { profileShown_ = shown; }
    void attachImage(std::shared_ptr<platform::DisplayObject> picture, const std::string& align = "left");
    void attachRDrawClip(std::shared_ptr<platform::DisplayObject> clip, const std::string& align = "center",
                         bool blackBacking = true, bool autoSize = false);
    void removeImage();
    void destruct() override;

    // The stage height and small-screen flag the pictures are sized for.
    int stageHeight = 480;
    bool smallScreen = false;
    std::string dialogPosition = "bottom";

    // Read by tests and the mission.
    const std::string& text() const { return text_; }
    const vxdialog::Result& placed() const { return placed_; }
    const std::shared_ptr<platform::DisplayObject>& image() const { return img_; }
    const std::string& imageAlign() const { return imageAlign_; }
    bool sliding() const;
    int choiceButtonHeight() const { return choiceButtonHeight_; }
    int minChoiceButtonWidth() const { return minChoiceButtonWidth_; }
    int profilePaneSize() const { return profilePaneSize_; }
    const std::array<std::shared_ptr<VX_TouchButton>, 3>& choiceButtons() const { return choiceButtons_; }
    const std::vector<std::shared_ptr<VX_TouchButton>>& activeChoices() const { return activeChoices_; }

    std::shared_ptr<platform::Sprite> panelGroup = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Shape> pane = std::make_shared<platform::Shape>();
    std::shared_ptr<platform::Shape> topBar = std::make_shared<platform::Shape>();
    std::shared_ptr<platform::TextField> dialogTextField;
    std::shared_ptr<VX_ProfilePane> profilePane;

private:
    void stopSlides();
    std::array<std::shared_ptr<VX_TouchButton>, 3> choiceButtons_;
    std::vector<std::shared_ptr<VX_TouchButton>> activeChoices_;
    std::shared_ptr<platform::DisplayObject> img_;
    std::shared_ptr<platform::Shape> backing_ = std::make_shared<platform::Shape>();
    std::string imageAlign_ = "left";
    bool imageIsDrawn_ = false, blackBacking_ = true, autoSize_ = false;
    double imageWidth_ = 0, imageHeight_ = 0;
    std::string text_;
    bool screenWidthMode_ = true;
    bool profileShown_ = false;
    int screenWidth_ = 800, interfaceWidth_ = 564, interfaceX_ = 0, defaultY_ = 0, maxHeight_ = 0;
    int choiceButtonHeight_ = 50, minChoiceButtonWidth_ = 80, profilePaneSize_ = 110;
    double textScale_ = 1;
    vxdialog::Result placed_;
    std::vector<AnimateProcessPtr> animations_;
};
