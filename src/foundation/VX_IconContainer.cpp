/*
 * Turns a named piece of icon art into a single bitmap child. Changing the name only asks for a
 * redraw; the conversion step then creates the art, fits it, snapshots it through the scratch
 * container and throws the art away, so that just the bitmap stays on display.
 */
#include "foundation/VX_IconContainer.hpp"

#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"

VX_IconContainer::VX_IconContainer(const std::string& icon) {
    initAtReferenceSize();
    removeChildren();
    if (!icon.empty()) {
        myIconClassName = icon;
        _zDraw = true;
    }
}

void VX_IconContainer::setIcon(const std::string& name) {
    if (name == myIconClassName) return;
    myIconClassName = name;
    previewDraw();
}

void VX_IconContainer::enable() {
    _isEnabled = true;
    showEnabledState();
}

void VX_IconContainer::convertToBitmap() {
    if (myIconClassName.empty() || !bitmap) return;  // nothing drawn; the old bitmap stays
    const auto& scratch = drawContainer();
    auto art = FoundationArt::create(myIconClassName);
    // Icons of any authored size fill the container's square.
    if (art->width() > 0 && art->height() > 0) {
        art->setWidth(myWidth);
        art->setHeight(myHeight);
    } else {
        // Art that measures zero has no size to stretch, so it takes the container's own scale
        // instead.
        art->scaleX = myScaleX;
        art->scaleY = myScaleY;
    }
    scratch->addChild(art);
    // The old pixels are released before the new snapshot replaces the only reference used here.
    if (bitmap->bitmapData()) bitmap->bitmapData()->dispose();
    bitmap->setBitmapData(snapClip(*scratch));
    bitmap->setSmoothing(true);
    RM::removeAllChildren(scratch.get());
    RM::destruct(art);
    removeChildren();
    bitmap->x = bitmap->y = 0;
    addChild(bitmap);
}

void VX_IconContainer::destruct() {
    bitmap = RM::destruct(bitmap);
    RTButton::destruct();
}
