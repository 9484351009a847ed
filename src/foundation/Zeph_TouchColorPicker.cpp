/*
 * Makes a combo box choose among colours by giving each list item a tinted swatch and showing the
 * chosen colour in a swatch of its own. Items and colors_ share one order, so the selected index
 * finds the colour directly.
 */
#include "foundation/Zeph_TouchColorPicker.hpp"

#include <algorithm>

#include "foundation/Utils.hpp"

Zeph_ColorField::Zeph_ColorField() {
    name = "Zeph_ColorField";
    graphics().beginFill(0xFFFFFF, 0);  // the swatch's authored bounds
    graphics().drawRect(0, 0, Zeph_TouchComboBox::kAuthoredWidth, Zeph_TouchComboBox::kAuthoredHeight);
    graphics().beginFill(0xFFFFFF);
    graphics().drawRoundRect(8, 7, Zeph_TouchComboBox::kAuthoredWidth - 40, Zeph_TouchComboBox::kAuthoredHeight - 14, 6);
    graphics().endFill();
    mouseEnabled = false;
}

Zeph_TouchColorPicker::Zeph_TouchColorPicker(double width, double height) : Zeph_TouchComboBox(width, height) {
    colorField_ = std::make_shared<Zeph_ColorField>();
    colorField_->name = "colorField";
    addChildAt(colorField_, 1);
    tintField();
    draw();
}

void Zeph_TouchColorPicker::draw() {
    Zeph_TouchComboBox::draw();
    if (!colorField_) return;  // the base constructor draws before the swatch exists
    colorField_->setWidth(width_);
    colorField_->setHeight(height_);
}

void Zeph_TouchColorPicker::setColors(std::vector<std::uint32_t> colours) {
    colors_ = std::move(colours);
    auto items = std::make_shared<platform::ItemList>();
    for (std::uint32_t colour : colors_) {
        // Each item needs its own swatch, since a display object can have only one parent.
        auto swatch = std::make_shared<Zeph_ColorField>();
        Utils::tintClip(swatch.get(), colour, 1);
        auto item = platform::ListItem::make("");
        item->source = swatch;
        items->addItem(item);
    }
    setDataProvider(items);
    resizeDropdown();
}

std::uint32_t Zeph_TouchColorPicker::selectedColor() const {
    const int i = selectedIndex();
    // With no valid selection the result is 0, which is also black; selectedIndex() tells the two
    // apart.
    return i >= 0 && i < int(colors_.size()) ? colors_[std::size_t(i)] : 0;
}

void Zeph_TouchColorPicker::setSelectedColor(std::uint32_t colour) {
    // Finds the first match, so a repeated colour selects its earliest entry; an unknown one
    // leaves the selection alone.
    auto it = std::find(colors_.begin(), colors_.end(), colour);
    if (it == colors_.end()) return;
    setSelectedIndex(int(it - colors_.begin()));
}

void Zeph_TouchColorPicker::setSelectedIndex(int index) {
    Zeph_TouchComboBox::setSelectedIndex(index);
    // Must follow the base call, because the tint is read from the new index.
    tintField();
}

void Zeph_TouchColorPicker::tintField() {
    if (colorField_) Utils::tintClip(colorField_.get(), selectedColor(), 1);
}
