/*
 * Turns a message into one bitmap inside a box and animates the box's scale through grow, hold and
 * shrink. setNotificationText stops any running sequence, has the picture drawn anew and starts
 * the first stage; each later stage is started by the callback of the one before. All stages put
 * their processes in processes_, so one kill stops whichever is running. The callbacks hold the
 * notice weakly and do nothing once it is gone.
 */
#include "view/VX_Notification.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "view/VX_HudArt.hpp"

using namespace platform;

VX_Notification::VX_Notification() {
    initAtReferenceSize();
    _zDraw = true;
    mouseEnabled = false;
    mouseChildren = false;
    messageField = vxhud::textField(30, vxhud::PARCHMENT, false, vxhud::SERIF, "center");
    messageField->name = "messageField";
    messageField->setAutoSize(TextField::AutoSize::None);
    messageField->setMultiline(true);
    messageField->setWordWrap(true);
    messageField->setWidth(origWidth() - 20);
    messageField->setHeight(origHeight() - 10);
    box_->addChild(bitmap_);
    addChild(box_);
}

void VX_Notification::setNotificationText(const std::string& html) {
    Animate::killProcessArray(processes_);
    messageField->setHtmlText(html);
    previewDraw();
    if (auto layer = layer_.lock()) layer->addChild(std::static_pointer_cast<DisplayObject>(shared_from_this()));
    forceDraw();
    box_->scaleX = box_->scaleY = SMALL_SCALE;
    std::weak_ptr<VX_Notification> weak = std::static_pointer_cast<VX_Notification>(shared_from_this());
    processes_.push_back(Animate::changeMyPropToOverTime(box_, "scaleX", 1, GROW_FRAMES));
    // Both axes take the same number of frames, so only this tween carries the callback and the
    // hold starts once. Growing 10, holding 30 and shrinking 10 frames makes about 50 in all.
    processes_.push_back(Animate::changeMyPropToOverTime(box_, "scaleY", 1, GROW_FRAMES, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->processes_.push_back(Animate::onFramesElapsed(HOLD_FRAMES, [weak] {
            if (auto me = weak.lock()) me->shrink();
        }));
    }));
}

void VX_Notification::shrink() {
    std::weak_ptr<VX_Notification> weak = std::static_pointer_cast<VX_Notification>(shared_from_this());
    processes_.push_back(Animate::changeMyPropToOverTime(box_, "scaleX", SMALL_SCALE, GROW_FRAMES));
    processes_.push_back(Animate::changeMyPropToOverTime(box_, "scaleY", SMALL_SCALE, GROW_FRAMES, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // running() reads this list, so emptying it marks the sequence as over.
        self->processes_.clear();
        self->removeFromParent();
        // Off the screen until the next notice, which draws its picture anew.
        self->bitmap_->clearContent();
        self->previewDraw();
    }));
}

void VX_Notification::handleDraw() {
    const double W = myWidth, H = myHeight;
    // The smaller scale keeps the letters undistorted when width and height scale differently.
    const double s = std::min(myScaleX, myScaleY);
    auto scratch = std::make_shared<Sprite>();
    auto back = vxhud::panel(W, H, 14 * s);
    back->alpha = 0.92;
    scratch->addChild(back);
    messageField->scaleX = messageField->scaleY = s;
    messageField->x = 10 * s;
    // Centres the text, then lifts it slightly: with H 105, s 1 and text 35 high, y is 33. Text
    // taller than the panel starts at 0.
    messageField->y = std::max(0.0, (H - messageField->textHeight() * s) / 2 - 2 * s);
    scratch->addChild(messageField);
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight));
    messageField->removeFromParent();
    // Puts the picture's middle on the box's origin, so the tween grows it from the centre.
    bitmap_->x = -std::floor(W / 2);
    bitmap_->y = -std::floor(H / 2);
    RDrawClip::handleDraw();
}

void VX_Notification::destruct() {
    if (isDestructed) return;
    Animate::killProcessArray(processes_);
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}
