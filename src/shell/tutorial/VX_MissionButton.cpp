#include "shell/tutorial/VX_MissionButton.hpp"

#include <algorithm>
#include <cmath>

#include "platform/display/Shape.hpp"
#include "view/VX_HudArt.hpp"

namespace {
constexpr double kTitleSize = 22;
constexpr double kDescriptionSize = 14;
// The texts keep this far from the frame's sides, at the reference size.
constexpr double kTextMargin = 10;
constexpr double kPictureInset = 5;
// A text field's own gutters, left and right together, in its units.
constexpr double kFieldGutters = 4;
constexpr std::uint32_t kBandColor = 0x000000;
constexpr double kBandAlpha = 0.75;
}  // namespace

VX_MissionButton::Placement VX_MissionButton::placement(bool alt) {
    return alt ? Placement{230, 176, 54, 185, 230} : Placement{326, 272, 54, 280, 326};
}

VX_MissionButton::VX_MissionButton(const std::string& image, const std::string& title, const std::string& description)
    : image_(image), title_(title), description_(description) {
    mouseChildren = false;
    addChild(snapshot_);
    RDrawClip::setSize(kWidth, kHeight);
    if (!image.empty() || !title.empty() || !description.empty()) setZDraw(true);
}

void VX_MissionButton::changed() {
    previewDraw();
    draw();
}

void VX_MissionButton::setUseAltSize(bool on) {
    if (useAltSize_ == on) return;
    useAltSize_ = on;
    // The scales are measured again against the new reference size.
    const auto w = myWidth, h = myHeight;
    myWidth = myHeight = 0;
    setSize(w, h);
    changed();
}

void VX_MissionButton::setMissionImageClass(const std::string& name) {
    image_ = name;
    changed();
}

void VX_MissionButton::setMissionTitleText(const std::string& text) {
    title_ = text;
    changed();
}

void VX_MissionButton::setMissionDescriptionText(const std::string& text) {
    description_ = text;
    changed();
}

void VX_MissionButton::handleDraw() {
    const double w = myWidth, h = myHeight;
    const double rw = origWidth(), rh = origHeight();
    const Placement p = placement(useAltSize_);
    const double fy = rh > 0 ? h / rh : 1;
    auto at = [fy](double reference) { return std::trunc(reference * fy); };
    const double borderHeight = at(p.borderHeight);
    auto parts = std::make_shared<platform::Sprite>();
    // 1. The picture, inside the frame.
    if (!image_.empty()) {
        auto picture = vxhud::art(image_);
        const double pw = std::max(0.0, w - 2 * kPictureInset), ph = std::max(0.0, borderHeight - 2 * kPictureInset);
        const double aw = picture->width(), ah = picture->height();
        // Art may come scaled already (oversampled pictures): the fit multiplies its scale.
        if (aw > 0 && ah > 0) {
            picture->scaleX *= pw / aw;
            picture->scaleY *= ph / ah;
        }
        picture->x = kPictureInset;
        picture->y = kPictureInset;
        parts->addChild(picture);
    }
    // 2. The dark band behind the title.
    auto band = vxhud::box(w, std::trunc(h * p.blackPaneHeight / rh), kBandColor, kBandAlpha);
    band->y = at(p.blackPaneTop);
    parts->addChild(band);
    // 3. The texts, scaled by the smaller scale and as wide as the button inside its frame.
    const double t = std::min(rw > 0 ? w / rw : 1, fy);
    const double margin = kTextMargin * t;
    // A title stays on its one line in the band, drawn smaller where it is too long for it.
    auto text = [&](const std::string& s, double size, bool bold, std::uint32_t color, double top, bool oneLine) {
        auto f = vxhud::textField(size, color, bold, vxhud::SERIF, "center");
        f->setAutoSize(platform::TextField::AutoSize::None);
        f->setWordWrap(!oneLine);
        f->setMultiline(!oneLine);
        const double room = std::max(1.0, w - 2 * margin);
        f->setWidth(std::round(room / t));
        f->setHeight(std::max(1.0, (h - top) / t));
        f->setText(s);
        double k = t;
        if (oneLine) {
            const double natural = (f->textWidth() + kFieldGutters) * t;
            if (natural > room) {
                k = t * room / natural;
                f->setWidth(std::round(room / k));
                // Shrunk, it keeps to the middle of the line it had.
                top += (f->textHeight() * (t - k)) / 2;
            }
            f->setHeight(std::max(1.0, (h - top) / k));
        }
        f->scaleX = f->scaleY = k;
        f->x = margin;
        f->y = top;
        parts->addChild(f);
    };
    descriptionTop_ = at(p.descriptionTop);
    titleTop_ = at(p.titleTop);
    text(description_, kDescriptionSize, false, vxhud::PARCHMENT, descriptionTop_ + 4 * fy, false);
    text(title_, kTitleSize, true, vxhud::GOLD, titleTop_, true);
    // 4. The frame on top.
    auto border = std::make_shared<platform::Shape>();
    border->graphics().lineStyle(3, vxhud::GOLD_DARK);
    border->graphics().drawRoundRect(1.5, 1.5, std::max(0.0, w - 3), std::max(0.0, borderHeight - 3), 8);
    border->graphics().lineStyle(1, vxhud::GOLD, 0.8);
    border->graphics().drawRoundRect(4, 4, std::max(0.0, w - 8), std::max(0.0, borderHeight - 8), 6);
    parts->addChild(border);
    // Made at the density it is shown at, so a fitted menu shows it sharp.
    const double k = deviceScale();
    drawnScale_ = k;
    auto old = snapshot_->bitmapData();
    flattenAt(*parts, static_cast<unsigned>(w), static_cast<unsigned>(h), k, *snapshot_);
    if (old && old != snapshot_->bitmapData()) old->dispose();
    RDrawClip::handleDraw();
}

void VX_MissionButton::destruct() {
    if (auto data = snapshot_->bitmapData()) data->dispose();
    RTButton::destruct();
}
