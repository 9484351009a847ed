#include "foundation/VX_TouchButton.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/FoundationArt.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"

using namespace platform;

namespace {
constexpr double kDim = 0.5;  // the standard dimming: half black
// The shared parts, held here: each drawing takes them out of the art set.
struct SharedParts {
    std::shared_ptr<DisplayObject> orange, blue, tile;
    std::shared_ptr<TextField> label;
    std::shared_ptr<DisplayObjectContainer> iconSlot;
};
// The label's markup with every space outside a tag turned into a line break: laid out
// unwrapped, its width is the widest word's.
std::string oneWordPerLine(const std::string& html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        if (c == '>') inTag = false;
        if (c == ' ' && !inTag)
            out += "<br>";
        else
            out += c;
    }
    return out;
}

// The faces' rim, in the units of their 72 x 72 drawing: a label kept inside it is not
// drawn over the border, whatever the face is stretched to.
constexpr double kFaceRim = 3;
// The face's ends are rounded with about half its height: beside a line of text they stand
// this share of the height in from the face's box, and a label must keep inside them.
constexpr double kEndCap = 0.14;
// Beside an icon the face has one round end, which the label keeps further from.
constexpr double kIconEndCap = 0.3;
// The least scale at which a label that is too wide still stays on one line.
constexpr double kLeastOneLineShrink = 0.7;
// The faces' corner radius, in the same units.
constexpr double kFaceCorner = 18;
// Each step by which a label that still meets the face's border is drawn smaller, and the
// most steps taken.
constexpr double kShrinkStep = 0.94;
constexpr int kMaxShrinkSteps = 16;

// The icon's square inside the tile, in the tile's 72 units: 44 (an icon's own size)
// with the tile's margin of 14 around it.
constexpr double kIconSide = 44, kTileUnits = 72;

// Fits an icon to its square in the tile and centres it there, whatever units the art
// was drawn in (a bundle may draw its tile and icons larger than 72 and 44).
void placeIcon(DisplayObject& icon, const DisplayObject& tile, const DisplayObject& slot) {
    const auto t = tile.getBounds(&tile);
    const auto b = icon.getBounds(&icon);
    if (t.width <= 0 || t.height <= 0 || b.width <= 0 || b.height <= 0) return;
    const double side = std::min(t.width, t.height) * kIconSide / kTileUnits;
    const double k = side / std::max(b.width, b.height);
    icon.scaleX = icon.scaleY = k;
    icon.x = t.x + (t.width - b.width * k) / 2 - b.x * k - slot.x;
    icon.y = t.y + (t.height - b.height * k) / 2 - b.y * k - slot.y;
}

// A label too wide for its room shrinks until it fits: it may wrap between words but is
// never broken inside one, and its lines stay within the button's height. `rimLeft`,
// `rimRight` and `rimY` are the face's border at each side, which the text must not reach.
void fitLabel(TextField& label, const std::string& html, double room, double roomHeight, double s, double rimLeft,
              double rimRight, double rimY) {
    // A label stands in the middle of its room.
    if (label.defaultTextFormat().align != "center") {
        TextFormat f = label.defaultTextFormat();
        f.align = "center";
        label.setDefaultTextFormat(f);
        label.setHtmlText(html);
    }
    // The text itself keeps off the rims, with a hair to spare; the field's own gutters of 2
    // units a side come on top of that.
    // Centred in its room, the text keeps as far from both sides as the wider rim asks.
    const double avail = std::max(1.0, room - 2 * std::max(rimLeft, rimRight) - s);
    roomHeight = std::max(1.0, roomHeight - 2 * rimY);
    label.setWordWrap(false);
    const double natural = label.textWidth() * s;
    double f = 1;
    bool wrap = false;
    if (natural > avail) {
        label.setHtmlText(oneWordPerLine(html));
        const double widestWord = std::max(1.0, label.textWidth() * s);
        label.setHtmlText(html);
        const double oneLine = avail / std::max(1.0, natural);
        double wrapped = std::min(1.0, avail / widestWord);
        // Wrapped inside the room the text may take, not inside the whole face.
        label.scaleX = label.scaleY = s * wrapped;
        label.setWordWrap(true);
        label.setWidth(avail + 4 * s * wrapped);
        const double h = label.textHeight() * s * wrapped;
        if (h > roomHeight && h > 0) wrapped *= roomHeight / h;
        // A mild shrink keeps a label on its one line; a stronger one gives way to wrapping.
        wrap = oneLine < kLeastOneLineShrink && wrapped > oneLine;
        f = wrap ? wrapped : oneLine;
    }
    label.scaleX = label.scaleY = s * f;
    label.setWordWrap(true);
    // Wrapped lines are held to the text's room, so that none of them reaches the rims.
    const double box = wrap ? std::min(room, avail + 4 * s * f + s) : room;
    label.setWidth(box);
    label.x += (room - box) / 2;
}

const SharedParts& parts() {
    static SharedParts p = [] {
        const auto& art = VX_TouchButton::vA();
        SharedParts sp;
        sp.orange = art->getChildByName("orange");
        sp.blue = art->getChildByName("blue");
        sp.tile = art->getChildByName("tile");
        sp.label = std::static_pointer_cast<TextField>(art->getChildByName("labelText"));
        sp.iconSlot = std::dynamic_pointer_cast<DisplayObjectContainer>(
            std::static_pointer_cast<DisplayObjectContainer>(sp.tile)->getChildByName("iconSlot"));
        return sp;
    }();
    return p;
}
std::shared_ptr<DisplayObject> partOf(const char* name) {
    const SharedParts& p = parts();
    std::string_view n = name;
    if (n == "orange") return p.orange;
    if (n == "blue") return p.blue;
    if (n == "tile") return p.tile;
    return p.label;
}
}  // namespace

const std::shared_ptr<DisplayObjectContainer>& VX_TouchButton::vA() {
    static std::shared_ptr<DisplayObjectContainer> art = [] {
        auto made = std::dynamic_pointer_cast<DisplayObjectContainer>(FoundationArt::create("VX_TouchButton_VectorAssets"));
        if (!made) made = std::make_shared<Sprite>();
        // Placeholders for parts the art lacks, so that drawing never meets a missing part.
        for (const char* n : {"orange", "blue", "tile"})
            if (!made->getChildByName(n)) {
                auto p = ArtLibrary::placeholder(kReference);
                p->name = n;
                made->addChild(p);
            }
        if (auto tile = std::dynamic_pointer_cast<DisplayObjectContainer>(made->getChildByName("tile"));
            tile && !tile->getChildByName("iconSlot")) {
            auto slot = std::make_shared<Sprite>();
            slot->name = "iconSlot";
            tile->addChild(slot);
        }
        if (!std::dynamic_pointer_cast<TextField>(made->getChildByName("labelText"))) {
            auto t = std::make_shared<TextField>();
            t->name = "labelText";
            made->addChild(t);
        }
        auto label = std::static_pointer_cast<TextField>(made->getChildByName("labelText"));
        label->setAutoSize(TextField::AutoSize::Left);
        label->mouseEnabled = false;
        label->mouseWheelEnabled = false;
        return made;
    }();
    return art;
}

std::shared_ptr<TextField> VX_TouchButton::sharedLabel() { return parts().label; }

std::shared_ptr<DisplayObject> VX_TouchButton::sharedPart(const char* name) { return partOf(name); }

VX_TouchButton::VX_TouchButton(const std::string& label, const std::string& icon, bool requiresValor,
                               unsigned valorAmount) {
    initAtReferenceSize();
    if (!label.empty() || !icon.empty() || requiresValor || valorAmount != 0) _zDraw = true;
    if (!label.empty()) myLabel = label;
    myIconClassName = icon;
    _requiresValor = requiresValor;
    _valorAmount = valorAmount;
    addChild(blueBM);
    addChild(orangeBM);
}

void VX_TouchButton::setLabel(const std::string& html) {
    if (html == myLabel) return;
    myLabel = html;
    previewDraw();
}

void VX_TouchButton::setIcon(const std::string& name) {
    if (name == myIconClassName) return;
    myIconClassName = name;
    previewDraw();
}

void VX_TouchButton::setSelected(bool on) {
    on ? toggleOn() : toggleOff();
    previewDraw();
}

void VX_TouchButton::setRequiresValor(bool on) {
    _requiresValor = on;
    previewDraw();
}
void VX_TouchButton::setValorAmount(unsigned v) {
    _valorAmount = v;
    previewDraw();
}
void VX_TouchButton::setNotifyCount(unsigned n) {
    _notifyCount = n;
    previewDraw();
}

void VX_TouchButton::changeLabel(const std::string& html) {
    myLabel = html;
    needsRedraw = true;
    setZDraw(true);
}

void VX_TouchButton::toggleMe() { myIsToggledOn ? toggleOff() : toggleOn(); }
void VX_TouchButton::toggleOff() {
    myIsToggledOn = false;
    updateState();
}
void VX_TouchButton::toggleOn() {
    myIsToggledOn = true;
    updateState();
}

void VX_TouchButton::showUpState() {
    stateShowing_ = "up";
    updateState();
}
void VX_TouchButton::showDownState() {
    stateShowing_ = "down";
    updateState();
}
void VX_TouchButton::showDisabledState() {
    myIsToggledOn = false;
    updateState();
}

std::shared_ptr<Bitmap> VX_TouchButton::shownBitmap() const {
    if (!orangeBM || !blueBM) return nullptr;
    if (orangeBM->parent() == this) return orangeBM;
    if (blueBM->parent() == this) return blueBM;
    return nullptr;
}

void VX_TouchButton::updateState() {
    if (!orangeBM || !blueBM) return;  // released
    bool up = stateShowing_ == "up";
    const auto& face = (myIsToggledOn && up) || (!myIsToggledOn && !up) ? blueBM : orangeBM;
    const auto& other = face == blueBM ? orangeBM : blueBM;
    // The rules refresh every button after each action: a face already alone on top stays.
    if (other->parent() == this || children().empty() || children().back() != face) {
        removeChild(orangeBM.get());
        removeChild(blueBM.get());
        addChild(face);
    }
    if (!_isEnabled && !_requiresValor) Utils::tintClip(orangeBM.get(), 0, kDim);
    else orangeBM->colorTransform = ColorTransform{};
}

void VX_TouchButton::handleDraw() {
    const double W = myWidth, H = myHeight, s = myScaleY > 0 ? myScaleY : 1;
    auto label = sharedLabel();
    label->setMultiline(true);
    label->setWordWrap(true);
    label->scaleX = label->scaleY = s;
    label->setHtmlText(myLabel);
    for (const char* n : {"orange", "blue"}) {
        auto p = partOf(n);
        p->setWidth(W);
        p->setHeight(H);
    }
    auto tile = partOf("tile");
    const double side = std::min(W, H);
    tile->setWidth(side);
    tile->setHeight(side);
    const bool hasIcon = !myIconClassName.empty();
    double units = hasIcon ? std::round(W / s) - std::round(side / s) : std::round(W / s);
    label->setWidth(units * s);
    label->x = hasIcon ? side : 0;
    tile->x = myLabel.empty() ? int((W - side) / 2) : 0;
    tile->y = 0;
    if (side == W && hasIcon) {
        label->setWidth(std::round(W / s) * s);
        label->x = 0;
        label->y = W;
    } else {
        if (!myLabel.empty()) {
            // Beside an icon the label's left end is the tile; its right end is the face's round one.
            const double rim = kFaceRim * W / kReference, room = label->width();
            const double left = hasIcon ? rim : std::max(rim, kEndCap * H);
            const double right = std::max(rim, (hasIcon ? kIconEndCap : kEndCap) * H);
            fitLabel(*label, myLabel, room, H, s, left, right, kFaceRim * H / kReference);
            keepLabelOnFace(*label, room, W, H);
        }
        label->y = (H - label->height()) / 2;
    }
    labelScale_ = label->scaleY;
    RDrawClip::handleDraw();
}

bool VX_TouchButton::labelInsideFace(const platform::Rectangle& ink, double w, double h) {
    if (ink.isEmpty()) return true;
    const double rimX = kFaceRim * w / kReference, rimY = kFaceRim * h / kReference;
    constexpr double kEdge = 0.5;
    if (ink.x < rimX - kEdge || ink.y < rimY - kEdge || ink.right() > w - rimX + kEdge || ink.bottom() > h - rimY + kEdge)
        return false;
    // The corners are quarter ellipses: the face is stretched from its square drawing.
    const double rx = kFaceCorner * w / kReference, ry = kFaceCorner * h / kReference;
    const double ix = std::max(1e-9, rx - rimX), iy = std::max(1e-9, ry - rimY);
    for (double px : {ink.x, ink.right()})
        for (double py : {ink.y, ink.bottom()}) {
            const double cx = px < rx ? rx : px > w - rx ? w - rx : px;
            const double cy = py < ry ? ry : py > h - ry ? h - ry : py;
            const double dx = (px - cx) / ix, dy = (py - cy) / iy;
            if (dx * dx + dy * dy > 1 + kEdge / std::min(ix, iy)) return false;
        }
    return true;
}

void VX_TouchButton::setMaxLabelScale(double cap) {
    if (cap == maxLabelScale_) return;
    maxLabelScale_ = cap;
    previewDraw();
}

// Draws the label smaller until its glyphs keep off the face's border and corners, and no
// larger than the cap a row of buttons set.
void VX_TouchButton::keepLabelOnFace(platform::TextField& label, double room, double W, double H) {
    auto place = [&](double k) {
        label.scaleX = label.scaleY = k;
        label.setWidth(room);
        label.y = (H - label.height()) / 2;
    };
    if (maxLabelScale_ > 0 && label.scaleY > maxLabelScale_) place(maxLabelScale_);
    for (int i = 0; i < kMaxShrinkSteps; ++i) {
        const platform::Rectangle ink = label.localMatrix().apply(label.shownInk());
        if (labelInsideFace(ink, W, H)) break;
        place(label.scaleY * kShrinkStep);
    }
}

void VX_TouchButton::convertToBitmap() {
    if (!orangeBM || !blueBM) return;
    const double W = myWidth, s = myScaleY > 0 ? myScaleY : 1;
    const auto& scratch = drawContainer();
    auto orange = partOf("orange"), blue = partOf("blue"), tile = partOf("tile");
    auto label = sharedLabel();
    scratch->addChild(orange);
    scratch->addChild(blue);
    scratch->addChild(label);
    scratch->addChild(tile);

    std::shared_ptr<DisplayObject> badge;
    double bitmapY = 0;
    if (_notifyCount > 0) {
        badge = FoundationArt::create("VX_NotifyCount");
        auto assets = FoundationArt::part<DisplayObjectContainer>(*badge, "notifyAssets");
        auto countField = assets ? FoundationArt::part<TextField>(*assets, "notifyCountField") : nullptr;
        auto circle = assets ? FoundationArt::part<DisplayObject>(*assets, "notifyCircle") : nullptr;
        auto shadow = FoundationArt::part<DisplayObject>(*badge, "shadowGuide");
        if (countField && circle) {
            countField->setAutoSize(TextField::AutoSize::Left);
            countField->setText(std::to_string(_notifyCount));
            // Round for one digit; wider digits stretch it sideways only, never into a tall pill.
            circle->setWidth(std::max(circle->height(), 24 - 13.95 + countField->width()));
            countField->x = (circle->width() - countField->width()) / 2;
        }
        if (shadow && assets) shadow->setWidth(assets->width() + 2);
        badge->scaleX = badge->scaleY = s;
        badge->x = W - badge->width() / 1.65;
        badge->y = -int(badge->height() - badge->height() / 1.35);
        scratch->addChild(badge);
        bitmapY = badge->y;
    }
    if (_requiresValor) {
        valorReq = FoundationArt::create("VX_ValorReq");
        if (auto f = FoundationArt::part<TextField>(*valorReq, "valorField")) f->setText(std::to_string(_valorAmount));
        valorReq->setWidth(std::round(valorReq->width() * s));
        valorReq->setHeight(std::round(valorReq->height() * s));
        valorReq->x = W - valorReq->width() - std::floor(3 * s);
        valorReq->y = std::round(46 * s);
        scratch->addChild(valorReq);
        Utils::tintClip(orange.get(), 0, kDim);
        Utils::tintClip(tile.get(), 0, kDim);
    } else {
        orange->colorTransform = ColorTransform{};
        tile->colorTransform = ColorTransform{};
    }
    auto slot = parts().iconSlot;
    if (slot) {
        RM::removeAllChildren(slot.get());
        if (!myIconClassName.empty()) {
            auto icon = FoundationArt::create(myIconClassName);
            placeIcon(*icon, *tile, *slot);
            slot->addChild(icon);
        }
    }
    if (orangeBM->bitmapData()) orangeBM->bitmapData()->dispose();
    if (blueBM->bitmapData()) blueBM->bitmapData()->dispose();
    // The faces are made at the density they are shown at, so a fitted screen shows them sharp.
    const double k = deviceScale();
    drawnScale_ = k;
    blue->visible = false;
    snapClipAt(*scratch, k, *orangeBM);
    blue->visible = true;
    snapClipAt(*scratch, k, *blueBM);
    orangeBM->y = blueBM->y = bitmapY;
    orangeBM->x = blueBM->x = 0;

    RM::removeAllChildren(scratch.get());
    removeChildren();
    if (slot) RM::removeAllChildren(slot.get());
    valorReq = RM::destruct(valorReq);
    badge = RM::destruct(badge);
    updateState();
}

void VX_TouchButton::setWidthToHTMLText(const std::string& html, unsigned height, unsigned minimumWidth) {
    setSize(0, height);
    const double s = myScaleY > 0 ? myScaleY : 1;
    auto label = sharedLabel();
    label->scaleX = label->scaleY = s;
    label->setMultiline(false);
    label->setWordWrap(false);
    label->setHtmlText(html);
    double w = std::max<double>(std::round(label->width() + 10), minimumWidth);
    label->setWordWrap(true);
    setSize(w, height);
}

void VX_TouchButton::destruct() {
    orangeBM = RM::destruct(orangeBM);
    blueBM = RM::destruct(blueBM);
    valorReq = RM::destruct(valorReq);
    RTButton::destruct();
}
