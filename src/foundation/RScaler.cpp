/*
 * Scales a captured layout by one uniform factor. captureLayout() takes the reference part off the
 * display and records every other child's position and size; it must run again after parts are
 * added, since the constructor's own call finds no children yet. setSize() only fits the box to
 * the reference proportions and hands it to the base class, and handleDraw() later applies
 * myScaleX to the records. Each draw starts from the recorded values and not from the current
 * ones, so repeated resizing accumulates no rounding error.
 */
#include "foundation/RScaler.hpp"

#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "foundation/Zeph_UIComponent.hpp"

namespace {
// Touch controls lay themselves out at a size: they are resized and redraw at it,
// never scaled as pictures. Returns the part's size, or false for a picture.
bool sizedPart(const platform::DisplayObject& part, double& w, double& h) {
    if (auto* c = dynamic_cast<const Zeph_UIComponent*>(&part)) {
        w = c->drawWidth(), h = c->drawHeight();
        return true;
    }
    if (auto* b = dynamic_cast<const Zeph_TouchComboBox*>(&part)) {
        w = b->boxWidth(), h = b->boxHeight();
        return true;
    }
    return false;
}

// Handles the same two types as sizedPart(). A type added there but not here would be recorded as
// drawn and then never resized.
void resizePart(platform::DisplayObject& part, double w, double h) {
    if (auto* c = dynamic_cast<Zeph_UIComponent*>(&part)) {
        c->setSize(w, h);
    } else if (auto* b = dynamic_cast<Zeph_TouchComboBox*>(&part)) {
        b->setSize(w, h);
        b->draw();
    }
}
}  // namespace

RScaler::RScaler() {
    _zDraw = true;
    captureLayout();
}

void RScaler::captureLayout() {
    // The reference part leaves the display before the loop below, so it is never recorded as a
    // part. When a later capture finds no such child, the earlier reference part stays in use.
    if (auto area = getChildByName("scaleArea")) {
        scaleArea = area;
        removeChild(area.get());
    }
    init();
    origCoords.clear();
    parts_.clear();
    for (const auto& part : children()) {
        Coord c;
        c.x = part->x, c.y = part->y;
        if (auto* dc = dynamic_cast<RDrawClip*>(part.get())) {
            c.drawn = true;
            c.width = dc->drawWidth(), c.height = dc->drawHeight();
        } else if (sizedPart(*part, c.width, c.height)) {
            c.drawn = true;
        } else {
            // Other drawables have no separate draw size, so their display size is recorded.
            // Whatever is left is a plain part and also needs its authored scale.
            c.drawn = dynamic_cast<RDrawable*>(part.get()) != nullptr;
            c.width = part->width(), c.height = part->height();
            c.scaleX = part->scaleX, c.scaleY = part->scaleY;
        }
        origCoords.push_back(c);
        parts_.push_back(part);
    }
    for (const auto& part : parts_)
        if (auto* dc = dynamic_cast<RDrawClip*>(part.get())) dc->setZDraw(true);
}

std::uint32_t RScaler::origWidth() const { return scaleArea ? toPixels(scaleArea->width()) : 0; }
std::uint32_t RScaler::origHeight() const { return scaleArea ? toPixels(scaleArea->height()) : 0; }

void RScaler::setScale(double factor) { setSize(origWidth() * factor, origHeight() * factor); }

void RScaler::setSize(double w, double h) {
    const double ow = origWidth(), oh = origHeight();
    // NaN or infinite sizes stop here, before they can reach the base class.
    if (ow <= 0 || oh <= 0 || !std::isfinite(w) || !std::isfinite(h)) return;  // no reference size: no layout
    // Compared as products, so that a box of height 0 divides nothing.
    if (w * oh < ow * h) h = w * oh / ow;
    else w = h * ow / oh;
    RDrawClip::setSize(w, h);
}

void RScaler::handleDraw() {
    const double s = myScaleX;
    // origCoords is public and parts_ is not, so the loop checks both lengths in case they differ.
    for (std::size_t i = 0; i < parts_.size() && i < origCoords.size(); ++i) {
        const Coord& c = origCoords[i];
        auto& part = parts_[i];
        if (c.drawn) {
            // Drawn parts get whole pixels: a width of 33 at scale 1.5 is 49.5 and becomes 49.
            const double w = std::trunc(c.width * s), h = std::trunc(c.height * s);
            if (auto* d = dynamic_cast<RDrawable*>(part.get())) {
                d->setSize(w, h);
                d->draw();
            } else {
                resizePart(*part, w, h);
            }
        } else {
            part->scaleX = c.scaleX * s;
            part->scaleY = c.scaleY * s;
        }
        part->x = std::trunc(c.x * s);
        part->y = std::trunc(c.y * s);
    }
    RDrawClip::handleDraw();
}

void RScaler::destruct() {
    scaleArea = RM::destruct(scaleArea);
    origCoords.clear();
    parts_.clear();
    RDrawClip::destruct();
}
