#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Zeph_TouchComboBox.hpp"

// A swatch drawn in code: a rounded square inside transparent margins, tinted to its colour.
class Zeph_ColorField : public platform::Sprite {
public:
    Zeph_ColorField();
};

// A combo box whose entries are colour swatches.
class Zeph_TouchColorPicker : public Zeph_TouchComboBox {
public:
    explicit Zeph_TouchColorPicker(double width = kAuthoredWidth, double height = kAuthoredHeight);

    std::vector<std::uint32_t> colors() const { return colors_; }
    void setColors(std::vector<std::uint32_t> colours);
    std::uint32_t selectedColor() const;
    void setSelectedColor(std::uint32_t colour);
    void setSelectedIndex(int index) override;
    void draw() override;
    const std::shared_ptr<Zeph_ColorField>& colorField() const { return colorField_; }

private:
    void tintField();
    std::vector<std::uint32_t> colors_;
    std::shared_ptr<Zeph_ColorField> colorField_;
};
