/*
 * Builds the icon and number of a card counter and lets the deck rewrite the number.
 */
#include "view/ui/VX_InDeck.hpp"

#include "view/VX_HudArt.hpp"

VX_CardCounter::VX_CardCounter(const std::string& icon) {
    vxhud::ensureArtRegistered();
    cardIcon = std::make_shared<VX_IconContainer>(icon);
    cardIcon->setSize(24, 24);
    counter = vxhud::textField(16, 0xFFFFFF, true);
    counter->name = "counter";
    // The icon is 24 wide, which leaves a gap of 4.
    counter->x = 28;
    counter->setText("0");
    addChild(cardIcon);
    addChild(counter);
}

void VX_CardCounter::setCount(const std::string& text, std::uint32_t color) {
    color_ = color;
    auto f = counter->defaultTextFormat();
    f.color = color;
    // The colour is set before the text so that the new text takes it.
    counter->setDefaultTextFormat(f);
    counter->setText(text);
}
