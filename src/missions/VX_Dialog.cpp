/*
 * Builds the dialog from stored content and geometry. The setters and attach methods only record
 * text, choices and picture; redraw measures them, hands an Input to vxdialog::compute, and
 * rebuilds the child lists from the Result. Callers therefore follow content changes with redraw,
 * while resizeDialog and changeDialogPosition call it themselves. Running slides are kept in
 * animations_ and stopped before a new layout or destruction.
 */
#include "missions/VX_Dialog.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/Animate.hpp"
#include "foundation/RDrawClip.hpp"
#include "foundation/RM.hpp"
#include "platform/core/Easing.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {
constexpr double kTextSize = 22;
constexpr double kTopBarHeight = 6;
// Item size at which the text has scale 1; an item size of 35 halves it.
constexpr double kReferenceItem = 70;
constexpr double kBackingAlpha = 128.0 / 255.0;
constexpr int kLeastChoiceHeight = 40;
}  // namespace

VX_Dialog::VX_Dialog() {
    name = "dialogBox";
    mouseEnabled = false;
    panelGroup->mouseEnabled = false;
    pane->mouseEnabled = false;
    topBar->mouseEnabled = false;
    backing_->mouseEnabled = false;
    dialogTextField = vxhud::textField(kTextSize, vxhud::PARCHMENT, false, vxhud::SERIF);
    dialogTextField->name = "dialogTextField";
    // Wrapping makes the field's height depend on the width that redraw gives it.
    dialogTextField->setWordWrap(true);
    dialogTextField->setMultiline(true);
    profilePane = std::make_shared<VX_ProfilePane>();
    profilePane->mouseEnabled = false;
    // These buttons are made once and reused by setChoices, so the array's size is the limit on
    // choices.
    for (std::size_t i = 0; i < choiceButtons_.size(); ++i) {
        choiceButtons_[i] = std::make_shared<VX_TouchButton>();
        choiceButtons_[i]->name = "choice" + std::to_string(i + 1) + "Button";
        choiceButtons_[i]->setSize(minChoiceButtonWidth_, choiceButtonHeight_);
    }
    addChild(panelGroup);
}

void VX_Dialog::setDialogText(const std::string& text, const std::string& header, bool styled) {
    std::string html = text;
    if (!header.empty())
        html = (styled ? "<font size = '24' color = '#FF9933'>" + header + "</font><br>" : header + "<br>") + text;
    // The field changes at once, but the pane keeps its old height until the next redraw.
    text_ = html;
    dialogTextField->setHtmlText(html);
}

void VX_Dialog::setChoices(const std::vector<Choice>& choices) {
    activeChoices_.clear();
    for (std::size_t i = 0; i < choices.size() && i < choiceButtons_.size(); ++i) {
        // An empty label skips its button without shifting the others: labels "Yes", "", "No" use
        // the first and third buttons.
        if (choices[i].first.empty()) continue;
        auto& b = choiceButtons_[i];
        b->changeLabel(std::string(fontTag) + choices[i].first + "</font>");
        // Copied into the handler, because the caller's vector may be gone when the button is
        // clicked.
        auto fn = choices[i].second;
        b->setOnClick([fn] {
            if (fn) fn();
        });
        // Inserted at the front because the layout places buttons from the right edge leftward;
        // reversing the list leaves the first choice leftmost.
        activeChoices_.insert(activeChoices_.begin(), b);
    }
}

// The first button answers for all, as setChoicesEnabled switches them together.
bool VX_Dialog::choicesEnabled() const { return choiceButtons_[0]->isEnabled(); }

void VX_Dialog::setChoicesEnabled(bool on) {
    for (auto& b : choiceButtons_) on ? b->enable() : b->disable();
}

void VX_Dialog::resizeDialog(unsigned screenWidth, unsigned interfaceWidth, unsigned itemSize, unsigned interfaceX,
                             unsigned dialogY, unsigned maxHeight) {
    interfaceX_ = static_cast<int>(interfaceX);
    defaultY_ = static_cast<int>(dialogY);
    screenWidth_ = static_cast<int>(screenWidth);
    interfaceWidth_ = static_cast<int>(interfaceWidth);
    maxHeight_ = static_cast<int>(maxHeight);
    // An item size of 48 gives 34, which is raised to 40 below, with a least width of 72.
    choiceButtonHeight_ = static_cast<int>(50.0 / 70.0 * itemSize);
    if (choiceButtonHeight_ < kLeastChoiceHeight) {
        choiceButtonHeight_ = kLeastChoiceHeight;
        minChoiceButtonWidth_ = static_cast<int>(1.5 * itemSize);
    }
    for (auto& b : choiceButtons_) {
        // Keeps a width the button already has; the least width serves only when that is zero.
        b->setSize(b->drawWidth() > 0 ? b->drawWidth() : minChoiceButtonWidth_, choiceButtonHeight_);
        b->forceDraw();
    }
    profilePaneSize_ = static_cast<int>(110.0 / 70.0 * itemSize);
    // An item size of 0 would shrink the text to nothing, so it falls back to scale 1.
    textScale_ = itemSize > 0 ? itemSize / kReferenceItem : 1;
    dialogTextField->scaleX = dialogTextField->scaleY = textScale_;
    redraw(false);
}

void VX_Dialog::setArt(const std::string& art, std::uint32_t color) { profilePane->addArt(art, color); }

void VX_Dialog::attachImage(std::shared_ptr<platform::DisplayObject> picture, const std::string& align) {
    // Must come before the new alignment is stored, since it may change imageAlign_. A null
    // picture thus just removes the old one.
    removeImage();
    if (!picture) return;
    img_ = std::move(picture);
    img_->mouseEnabled = false;
    if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(img_.get())) c->mouseChildren = false;
    imageAlign_ = align;
    imageIsDrawn_ = false;
    // Stores the unscaled size, from which redraw derives the scale: a picture 200 wide at scale 2
    // is kept as 100, and a layout width of 150 then gives scale 1.5. A zero scale counts as 1 to
    // avoid dividing by zero.
    imageWidth_ = img_->width() / (img_->scaleX != 0 ? img_->scaleX : 1);
    imageHeight_ = img_->height() / (img_->scaleY != 0 ? img_->scaleY : 1);
}

void VX_Dialog::attachRDrawClip(std::shared_ptr<platform::DisplayObject> clip, const std::string& align,
                                bool blackBacking, bool autoSize) {
    removeImage();
    if (!clip) return;
    img_ = std::move(clip);
    imageAlign_ = align;
    imageIsDrawn_ = true;
    blackBacking_ = blackBacking;
    autoSize_ = autoSize;
    // An RDrawClip reports its draw size and is later resized and redrawn; another kind of object
    // is measured by its display size and scaled instead.
    auto* d = dynamic_cast<RDrawClip*>(img_.get());
    imageWidth_ = d ? d->drawWidth() : img_->width();
    imageHeight_ = d ? d->drawHeight() : img_->height();
}

void VX_Dialog::removeImage() {
    if (img_) RM::removeFromDisplay(img_.get());
    img_.reset();
    imageWidth_ = imageHeight_ = 0;
    if (imageAlign_ == "center") imageAlign_ = "left";
}

bool VX_Dialog::sliding() const {
    return std::any_of(animations_.begin(), animations_.end(), [](const auto& a) { return a && a->isActive(); });
}

void VX_Dialog::stopSlides() { Animate::killProcessArray(animations_); }

void VX_Dialog::changeDialogPosition(const std::string& position) {
    // Asking for the current position again neither redraws nor restarts the slide.
    if (position == dialogPosition) return;
    dialogPosition = position;
    redraw(true);
}

void VX_Dialog::redraw(bool slide) {
    // A slide left running would go on writing the old target over the new positions.
    stopSlides();
    // The text's width decides its height: set it before the layout reads the height.
    vxdialog::Input in;
    in.screenWidth = screenWidth_;
    in.interfaceWidth = interfaceWidth_;
    in.interfaceX = interfaceX_;
    in.defaultY = defaultY_;
    in.maxHeight = maxHeight_;
    in.stageHeight = stageHeight;
    in.screenWidthMode = screenWidthMode_;
    in.position = dialogPosition;
    in.smallScreen = smallScreen;
    in.profileShown = profileShown_;
    in.profilePaneSize = profilePaneSize_;
    in.choiceButtonHeight = choiceButtonHeight_;
    const double W = screenWidthMode_ ? screenWidth_ : interfaceWidth_;
    // Must agree with the text width in vxdialog::compute, or the measured height would not fit
    // the placed text. With W 800 and a portrait of 110 it is 650.
    const double textWidth = profileShown_ ? W - 40 - profilePaneSize_ : W - 20;
    // Width and height of a scaled field are read and written as shown on the screen.
    dialogTextField->setWidth(std::max(1.0, textWidth));
    in.textHeight = dialogTextField->height();
    for (auto& b : activeChoices_) {
        // Fitted and force-drawn before the layout, which needs each button's final width; a plain
        // draw would wait if the button is off stage.
        b->setWidthToHTMLText(b->label(), static_cast<unsigned>(choiceButtonHeight_),
                              static_cast<unsigned>(minChoiceButtonWidth_));
        b->forceDraw();
        in.choiceWidths.push_back(static_cast<int>(b->drawWidth()));
    }
    if (img_) {
        in.imageAlign = imageAlign_;
        in.imageIsDrawn = imageIsDrawn_;
        in.autoSize = autoSize_;
        in.blackBacking = blackBacking_;
        in.imageWidth = imageWidth_;
        in.imageHeight = imageHeight_;
    }
    const vxdialog::Result r = vxdialog::compute(in);
    placed_ = r;
    x = r.boxX;
    y = r.boxY;
    // Children from the back: backing, picture, then the panel group.
    RM::removeAllChildren(this);
    // Detaches the previous pane too, before a new one replaces it below.
    RM::removeAllChildren(panelGroup.get());
    if (img_ && r.backingShown) {
        backing_->graphics().clear();
        backing_->graphics().beginFill(0x000000, kBackingAlpha);
        backing_->graphics().drawRect(0, 0, r.backing.width, r.backing.height);
        backing_->graphics().endFill();
        backing_->x = r.backing.x;
        backing_->y = r.backing.y;
        addChild(backing_);
    }
    if (img_) {
        // A drawn clip takes the new size and redraws itself; anything else is scaled, and only
        // from a positive stored size.
        if (auto* d = dynamic_cast<RDrawClip*>(img_.get()); d && imageIsDrawn_) {
            d->setSize(r.image.width, r.image.height);
            d->draw();
        } else if (imageWidth_ > 0 && imageHeight_ > 0) {
            img_->scaleX = r.image.width / imageWidth_;
            img_->scaleY = r.image.height / imageHeight_;
        }
        img_->x = r.image.x;
        img_->y = r.image.y;
        addChild(img_);
    }
    addChild(panelGroup);
    pane = vxhud::panel(r.width, r.paneHeight, 6, false);
    pane->name = "pane";
    // The pane is a new object on each redraw, so its mouse setting has to be repeated.
    pane->mouseEnabled = false;
    topBar->graphics().clear();
    topBar->graphics().beginFill(vxhud::GOLD);
    topBar->graphics().drawRect(0, 0, r.width, kTopBarHeight);
    topBar->graphics().endFill();
    pane->y = 0;
    // Centres the bar on the pane's edge: at the top it spans y -3 to 3.
    topBar->y = r.topBarAtTop ? -kTopBarHeight / 2 : r.paneHeight - kTopBarHeight / 2;
    panelGroup->addChild(pane);
    panelGroup->addChild(topBar);
    dialogTextField->x = r.text.x;
    dialogTextField->y = vxdialog::kTextTop;
    panelGroup->addChild(dialogTextField);
    if (profileShown_) {
        profilePane->setSize(profilePaneSize_, profilePaneSize_);
        profilePane->x = r.portrait.x;
        profilePane->y = vxdialog::kTextTop;
        panelGroup->addChild(profilePane);
        profilePane->draw();
    }
    for (std::size_t i = 0; i < activeChoices_.size(); ++i) {
        auto& b = activeChoices_[i];
        // compute returns one rectangle per width in the same order, so the index matches.
        b->x = r.choices[i].x;
        // The layout's y is in box coordinates; subtracting panelY makes it relative to the group.
        // For a text height of 60 it comes to 82.
        b->y = r.choices[i].y - r.panelY;
        // Narrowed by the layout on a narrow stage.
        if (std::lround(r.choices[i].width) < long(b->drawWidth())) b->setSize(r.choices[i].width, r.choices[i].height);
        panelGroup->addChild(b);
        b->draw();
    }
    // Step 10 or 11: at once, or sliding in.
    const double picX = img_ ? r.image.x : 0;
    if (!slide) {
        panelGroup->y = r.panelY;
        return;
    }
    // Everything already stands at its final place; the slide moves the group back to its start
    // and animates it to panelY.
    panelGroup->y = r.panelStartY;
    animations_.push_back(Animate::changeMyPropToOverTime(panelGroup, "y", r.panelY, duration, {},
                                                          platform::Easing::quadraticOut));
    // A centred picture does not slide.
    if (img_ && imageAlign_ != "center") {
        img_->x = r.imageStartX;
        animations_.push_back(
            Animate::changeMyPropToOverTime(img_, "x", picX, duration, {}, platform::Easing::quadraticOut));
    }
}

void VX_Dialog::destruct() {
    // Slides stop first, since they animate the panel group and picture destructed below.
    stopSlides();
    // This list shares its buttons with choiceButtons_, through which each is destructed once.
    activeChoices_.clear();
    for (auto& b : choiceButtons_) RM::destruct(b);
    RM::destruct(profilePane);
    if (img_) RM::destruct(img_);
    RM::destruct(backing_);
    RM::destruct(dialogTextField);
    RM::destruct(pane);
    RM::destruct(topBar);
    RM::destruct(panelGroup);
}
