#pragma once

#include <memory>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "shell/screens/VX_Screen.hpp"

class VX_TouchButton;
class VX_VexmoorLogo;
class VX_QuillstoneLogo;

// The title screen: leads to the single-player menu, the multiplayer path and the
// overlay menu, shows the client version and the sorceress with her torch.
class VX_LaunchScreen : public VX_Screen {
public:
    static constexpr int kFlameImages = 8;
    // Frames each flame image stays.
    static constexpr int kFlameHold = 3;
    static inline const std::string kTorchSound = "en_obj_torchfire_lp";
    static constexpr int kTorchLoops = 999;
    // The pages the version button and the two logos open in the desktop's browser.
    static inline const std::string kVersionNotesPage = "https://vexmoor.example/version-notes";
    static inline const std::string kProductPage = "https://vexmoor.example/";
    static inline const std::string kMakerPage = "https://quillstone.example/";

    VX_LaunchScreen();
    void transitionIn(bool animate = true) override;
    void transitionOut(bool animate = true) override;
    void killTransition() override;
    void destruct() override;

    std::shared_ptr<VX_TouchButton> playButton, multiplayerButton, menuButton, versionButton;
    std::shared_ptr<VX_VexmoorLogo> vexmoorLogo;
    std::shared_ptr<VX_QuillstoneLogo> quillstoneLogo;
    std::shared_ptr<platform::DisplayObjectContainer> sorceress;
    // The bitmap the flame images are drawn into (the sorceress's second child).
    std::shared_ptr<platform::Bitmap> sorceressBitmap;
    int flameIndex() const { return flameIndex_; }

private:
    void blitSorceress();
    // The parts that come in from the right, in their order.
    std::vector<std::shared_ptr<platform::DisplayObject>> rightParts() const;

    platform::EventListenerId vexmoorLogoClick_ = 0, quillstoneLogoClick_ = 0;
    double playHomeX_, multiplayerHomeX_, quillstoneHomeX_, sorceressHomeX_, menuHomeX_, versionHomeX_;
    double vexmoorHomeY_;
    std::vector<std::shared_ptr<platform::BitmapData>> flames_;
    int flameIndex_ = 0;
    int flameHold_ = 0;
    // The torch burns for as long as the title is shown: apart from the entrance, which ends.
    AnimateProcessPtr flameProcess_;
};
