#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/RTButton.hpp"
#include "vx/services/VX_ViewPieces.hpp"
#include "platform/text/TextField.hpp"

// The button of one spell-deck card: a card frame in its school's colour with the spell's
// icon on it, a glow while toggled on and a live hot-key label.
class VX_SpellButton : public VX_SpellButtonPiece {
public:
    VX_SpellButton(const std::string& icon = "", std::uint32_t tintColor = 0);

    // The school's colour (the spell's tint colour); any other school is white.
    static std::uint32_t schoolColor(const std::string& school);

    std::string label() const { return labelText->text(); }
    // The label is live: it is placed again at once, without a redraw.
    void setLabel(const std::string& html);
    const std::string& icon() const { return icon_; }
    void setIcon(const std::string& name);
    const std::string& spellSchool() const { return school_; }
    void setSpellSchool(const std::string& school);
    std::uint32_t tintColor() const { return tintColor_; }

    void toggleOn() override;
    void toggleOff() override;
    void toggleMe() { toggledOn_ ? toggleOff() : toggleOn(); }
    bool isToggledOn() const { return toggledOn_; }
    bool selected() const { return toggledOn_; }
    void setSelected(bool on) { on ? toggleOn() : toggleOff(); }
    bool glowShown() const;

    // The flattened card; the spell bar dims a card by tinting it.
    std::shared_ptr<platform::Bitmap> spellBM = std::make_shared<platform::Bitmap>(nullptr, true);
    std::shared_ptr<platform::TextField> labelText;
    const std::shared_ptr<platform::DisplayObject>& glow() const { return glow_; }
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 70; }
    std::uint32_t origHeight() const override { return 70; }
    void handleDraw() override;
    void showUpState() override { place(0); }
    void showDownState() override { place(1); }

private:
    void place(double offset);
    void placeLabel();
    std::string icon_;
    std::string school_;
    std::uint32_t tintColor_ = 0;
    bool toggledOn_ = false;
    std::shared_ptr<platform::DisplayObject> glow_;
    double glowX_ = 0, glowY_ = 0, labelX_ = 0, labelY_ = 0;
};
