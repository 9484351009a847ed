#pragma once

#include <memory>
#include <string>

#include "foundation/RDrawClip.hpp"
#include "platform/text/TextField.hpp"

// The text input of every form: a drawn background pane (one bitmap) under a
// live input field; it asks for the soft keyboard whenever it gets the focus.
class VX_TextInputField : public RDrawClip {
public:
    VX_TextInputField();

    bool focusEnabled = false;

    std::string text() const { return inputField->text(); }
    void setText(const std::string& t) { inputField->setText(t); }
    const std::string& restrict() const { return inputField->restrict(); }
    void setRestrict(const std::string& r) { inputField->setRestrict(r); }
    int maxChars() const { return inputField->maxChars; }
    void setMaxChars(int n) { inputField->maxChars = n; }
    bool multiline() const { return inputField->multiline(); }
    void setMultiline(bool on);
    bool displayAsPassword() const { return inputField->displayAsPassword; }
    void setDisplayAsPassword(bool on);
    // Kept for holders that style it like the platform's own input; does nothing.
    void setStyle(const std::string& name, double value);
    // When on a stage, gives the keyboard focus to the input field.
    void setFocus();
    void destruct() override;

    std::shared_ptr<platform::TextField> inputField = std::make_shared<platform::TextField>();
    std::shared_ptr<platform::DisplayObject> inputPane;
    const std::shared_ptr<platform::Bitmap>& paneBitmap() const { return paneBM; }

protected:
    std::uint32_t origWidth() const override { return 250; }
    std::uint32_t origHeight() const override { return 40; }
    void handleDraw() override;
    void convertToBitmap() override;
    void onFocusIn(platform::Event& e);

private:
    std::shared_ptr<platform::Bitmap> paneBM = std::make_shared<platform::Bitmap>(nullptr, true);
    platform::EventListenerId focusId_ = 0, clickId_ = 0;
};
