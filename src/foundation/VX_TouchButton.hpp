#pragma once

#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "platform/text/TextField.hpp"

// The standard button: an HTML label, an optional icon tile, an orange face
// and a blue (toggled) face, optional count and valor badges, dimmed when
// disabled. Every standard button draws with one shared set of art parts.
class VX_TouchButton : public RTButton {
public:
    VX_TouchButton(const std::string& label = "", const std::string& icon = "", bool requiresValor = false,
                   unsigned valorAmount = 0);

    const std::string& label() const { return myLabel; }
    void setLabel(const std::string& html);
    const std::string& icon() const { return myIconClassName; }
    void setIcon(const std::string& name);
    bool selected() const { return myIsToggledOn; }
    void setSelected(bool on);
    bool requiresValor() const { return _requiresValor; }
    void setRequiresValor(bool on);
    unsigned valorAmount() const { return _valorAmount; }
    void setValorAmount(unsigned v);
    unsigned notifyCount() const { return _notifyCount; }
    void setNotifyCount(unsigned n);
    // Sets the label and redraws at once.
    void changeLabel(const std::string& html);
    bool isToggledOn() const { return myIsToggledOn; }
    void toggleMe();
    void toggleOff();
    void toggleOn();
    // Sizes the button to hold the HTML on one line; neither sets the label nor draws.
    void setWidthToHTMLText(const std::string& html, unsigned height, unsigned minimumWidth = 1);
    // Whether a label's drawn glyphs (a box in the button's pixels) stay inside a face drawn
    // w x h: off its rim and out of its rounded corners.
    static bool labelInsideFace(const platform::Rectangle& ink, double w, double h);
    // The scale the label was last drawn at, and a cap on it (0: none), so that a row of
    // buttons can show its labels at one size.
    double labelScale() const { return labelScale_; }
    void setMaxLabelScale(double cap);
    void destruct() override;

    const std::string& stateShowing() const { return stateShowing_; }
    // The bitmap shown now (orange or blue face).
    std::shared_ptr<platform::Bitmap> shownBitmap() const;
    const std::shared_ptr<platform::Bitmap>& orangeBitmap() const { return orangeBM; }
    const std::shared_ptr<platform::Bitmap>& blueBitmap() const { return blueBM; }

    // The shared art set, with its parts "labelText", "tile" (holding "iconSlot"), "orange", "blue".
    static const std::shared_ptr<platform::DisplayObjectContainer>& vA();
    static std::shared_ptr<platform::TextField> sharedLabel();
    // One of the shared parts "orange", "blue", "tile" (anything else: the label).
    static std::shared_ptr<platform::DisplayObject> sharedPart(const char* name);

protected:
    std::uint32_t origWidth() const override { return kReference; }
    std::uint32_t origHeight() const override { return kReference; }
    void handleDraw() override;
    void convertToBitmap() override;
    bool followsDensity() const override { return true; }
    void showDisabledState() override;
    void showUpState() override;
    void showDownState() override;

private:
    static constexpr std::uint32_t kReference = 72;
    void updateState();
    void keepLabelOnFace(platform::TextField& label, double room, double W, double H);

    std::string myLabel;
    std::string myIconClassName;
    bool myIsToggledOn = false;
    std::string stateShowing_ = "up";
    bool _requiresValor = false;
    unsigned _valorAmount = 0;
    unsigned _notifyCount = 0;
    std::shared_ptr<platform::Bitmap> orangeBM = std::make_shared<platform::Bitmap>();
    std::shared_ptr<platform::Bitmap> blueBM = std::make_shared<platform::Bitmap>();
    std::shared_ptr<platform::DisplayObject> valorReq;
    double labelScale_ = 0;
    double maxLabelScale_ = 0;
};
