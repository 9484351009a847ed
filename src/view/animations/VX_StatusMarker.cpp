/*
 * Turns a life change or a word into a styled text field, snapshots that field into a bitmap and
 * animates the bitmap alone. Both constructors go through build(), which leaves the bitmap
 * invisible at its starting height; nothing moves until start() is called. start() queues the way
 * in and a timer for the way out, and the end of the last tween destructs the marker. The
 * callbacks hold a weak reference, so a marker that is released early is not touched again.
 */
#include "view/animations/VX_StatusMarker.hpp"

#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/text/TextField.hpp"
#include "vx/gridObjects/VX_Space.hpp"

using namespace platform;

namespace {
// Words are lifted to this height inside the scratch sprite, but the bitmap's own y comes from
// kStartY.
constexpr double kWordY = 15;
constexpr double kStartY = 32;
constexpr double kLeaveY = -32;
constexpr std::uint32_t kLossColour = 0xFF4040;  // the art's own colour when it has none
constexpr double kBoxGutters = 4;  // a text field keeps 2 pixels between its box and its text on each side
}  // namespace

// Zero counts as a gain, so 0 gives "+0"; a loss such as -3 brings its own minus sign from
// to_string.
std::string VX_StatusMarker::textOf(int change) { return change >= 0 ? "+" + std::to_string(change) : std::to_string(change); }

VX_StatusMarker::VX_StatusMarker(int change) {
    build(textOf(change), false, change >= 0);
}

VX_StatusMarker::VX_StatusMarker(const std::string& word) { build(word, true, false); }

void VX_StatusMarker::build(const std::string& text, bool word, bool gain) {
    name = "VX_StatusMarker";
    mouseEnabled = false;
    mouseChildren = false;
    text_ = text;
    auto artClip = ArtLibrary::instance().tryCreate("VX_StatusMarker");
    auto* holder = dynamic_cast<DisplayObjectContainer*>(artClip.get());
    auto field = holder ? std::dynamic_pointer_cast<TextField>(holder->getChildByName("statusText")) : nullptr;
    if (!field) {
        field = std::make_shared<TextField>();
        TextFormat f;
        f.font = "DejaVu Sans Bold";
        f.bold = true;
        f.size = 22;
        f.color = kLossColour;
        field->setDefaultTextFormat(f);
        field->setWidth(VX_Space::spaceSize);
        field->setHeight(32);
    }
    TextFormat f = field->defaultTextFormat();
    if (word) {
        f.size = WORD_SIZE;
        f.color = WORD_COLOUR;
    } else if (gain) {
        f.color = GAIN_COLOUR;
    }
    // Read after the choice above, so for a loss it is the colour the field came with.
    colour_ = f.color;
    f.align = "center";
    field->setDefaultTextFormat(f);
    field->setText(text);
    // A word wider than the art's box would be cut ("MIS"): the box widens about its middle.
    const double needed = std::ceil(field->textWidth()) + kBoxGutters;
    // With a box 40 wide and text 51.2 wide, needed is 52 + 4 = 56, so x moves 8 to the left and
    // the middle stays put.
    if (needed > field->width()) {
        field->x -= (needed - field->width()) / 2;
        field->setWidth(needed);
    }
    if (word) {
        field->setHeight(field->textHeight());
        field->y = kWordY;
    }
    auto scratch = std::make_shared<Sprite>();
    // The field leaves the art clip first, so that the snapshot holds the text without the rest of
    // the art.
    field->removeFromParent();
    scratch->addChild(field);
    // Where the snapshot's pixels start, taken while the field still stands in the scratch.
    const Rectangle b = scratch->getBounds(scratch.get());
    bitmap_ = std::make_shared<Bitmap>(RDrawClip::snapClip(*scratch), true);
    RM::destruct(field);
    RM::destruct(artClip);
    bitmap_->x = b.x;
    bitmap_->y = kStartY;
    bitmap_->alpha = 0;
    addChild(bitmap_);
}

// Full opacity comes at frame 5 and y reaches 0 at frame 10; the marker then stands until frame 35
// and is gone at 45.
void VX_StatusMarker::start() {
    processes_.push_back(Animate::changeMyPropToOverTime(bitmap_, "y", 0, RISE_FRAMES));
    processes_.push_back(Animate::changeMyPropToOverTime(bitmap_, "alpha", 1, FADE_IN_FRAMES));
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    processes_.push_back(Animate::onFramesElapsed(HOLD_FRAMES, [this, weak] {
        if (!weak.lock()) return;
        processes_.push_back(Animate::changeMyPropToOverTime(bitmap_, "y", kLeaveY, LEAVE_FRAMES));
        processes_.push_back(Animate::changeMyPropToOverTime(bitmap_, "alpha", 0, LEAVE_FRAMES, [weak] {
            if (auto self = weak.lock()) RM::destruct(self);
        }));
    }));
}

void VX_StatusMarker::destruct() {
    // Ending inside its own tween: the marker stays valid until the frame ends.
    RM::deferRelease(weak_from_this().lock());
    // Stops the hold timer as well as the tweens, so that no way out starts on a bitmap given up
    // below.
    Animate::killProcessArray(processes_);
    if (bitmap_) {
        if (bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
        RM::destruct(bitmap_);
    }
}
