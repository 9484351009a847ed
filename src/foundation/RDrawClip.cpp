/*
 * Implements the life of a drawn clip: a size is stored, the clip is marked dirty, and the drawing
 * happens later, once the gate is open and a stage is there. setSize only records; draw decides
 * whether to lay out now or wait for the added-to-stage notice, and handleDraw clears the dirty
 * flag. The static helpers turn vector parts into bitmaps, either at one pixel to a unit or at the
 * density that deviceScale measures. Clips share one scratch container, so one drawing must end
 * before the next begins.
 */
#include "foundation/RDrawClip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/display/Stage.hpp"

namespace EventType = platform::EventType;

// Inside this constructor the virtual calls reach the base versions, where the reference size is
// 0, so the scale factors stay at 1 until a subclass runs init again.
RDrawClip::RDrawClip() {
    init();
    setDrawListener();
}

RDrawClip::~RDrawClip() = default;

std::uint32_t RDrawClip::toPixels(double v) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0. The upper
    // bound is checked before the cast because converting an out-of-range double is undefined. A
    // size of 12.9 gives 12.
    if (!(v > 0)) return 0;
    if (v >= 2147483647.0) return 2147483647u;
    return static_cast<std::uint32_t>(v);
}

void RDrawClip::recomputeScales() {
    // A reference size of 0 has no scale factors: they keep their value.
    if (origWidth() != 0) myScaleX = double(myWidth) / origWidth();
    if (origHeight() != 0) myScaleY = double(myHeight) / origHeight();
}

void RDrawClip::init() {
    // The displayed size is read before the scale is reset, because it includes that scale: art
    // 100 wide stretched by 1.5 is recorded as 150 and then shown at scale 1.
    myWidth = toPixels(width());
    myHeight = toPixels(height());
    recomputeScales();
    scaleX = scaleY = 1;
    needsRedraw = true;
}

void RDrawClip::initAtReferenceSize() {
    myWidth = origWidth();
    myHeight = origHeight();
    myScaleX = myScaleY = 1;
    scaleX = scaleY = 1;
    needsRedraw = true;
}

void RDrawClip::setDrawListener() {
    // One subscription at a time: a second would overwrite the stored id, and the first could no
    // longer be removed.
    if (drawListener_) return;
    drawListener_ = addEventListener(EventType::AddedToStage, [this](platform::Event& e) {
        if (e.target != this) return;
        // The subscription goes before the drawing, since draw may need to wait again on a stage
        // of size 0. In the other order setDrawListener would see the old id and do nothing, and
        // the drop would then end the waiting.
        dropDrawListener();
        draw();
    });
}

void RDrawClip::dropDrawListener() {
    if (drawListener_) removeEventListener(drawListener_);
    drawListener_ = 0;
}

void RDrawClip::setZDraw(bool open) {
    // Passing false does not close an open gate. A dirty clip still goes through draw, which
    // checks the gate itself.
    _zDraw = _zDraw || open;
    if (needsRedraw) draw();
}

void RDrawClip::setSize(double w, double h) {
    std::uint32_t nw = toPixels(w), nh = toPixels(h);
    if (nw == myWidth && nh == myHeight) return;
    myWidth = nw, myHeight = nh;
    recomputeScales();
    needsRedraw = true;
}

void RDrawClip::setSizeByWidth(double w) {
    if (origWidth() == 0 || origHeight() == 0)
        throw std::logic_error("RDrawClip Error: You must override origWidth and origHeight accessor to use setSizeByWidth.");
    std::uint32_t nw = toPixels(w);
    // The height follows from the reference ratio: for a 100 x 50 reference, a width of 150.8
    // becomes 150 and the height 150 / 100 * 50 = 75. If the width is unchanged, the height is
    // left alone even when it does not fit the ratio.
    if (nw != myWidth) setSize(nw, double(nw) / origWidth() * origHeight());
}

void RDrawClip::setSizeByHeight(double h) {
    if (origWidth() == 0 || origHeight() == 0)
        throw std::logic_error("RDrawClip Error: You must override origWidth and origHeight accessor to use setSizeByHeight.");
    std::uint32_t nh = toPixels(h);
    if (nh != myHeight) setSize(double(nh) / origHeight() * origWidth(), nh);
}

// The scratch container is emptied first, even when nothing gets drawn. On a usable stage with the
// gate closed, the clip simply stays dirty and setZDraw draws it later; without a usable stage it
// subscribes and waits.
void RDrawClip::draw() {
    RM::removeAllChildren(drawContainer().get());
    platform::Stage* s = stage();
    if (s && s->stageWidth() > 0 && s->stageHeight() > 0) {
        if (needsRedraw && _zDraw) {
            dropDrawListener();
            handleDraw();
        }
    } else if (needsRedraw) {
        setDrawListener();
    }
}

void RDrawClip::forceDraw() {
    RM::removeAllChildren(drawContainer().get());
    dropDrawListener();
    handleDraw();
}

void RDrawClip::handleDraw() {
    needsRedraw = false;
    // Halves round upwards, also below zero: -2.5 becomes -2, where std::round would give -3.
    x = std::floor(x + 0.5);
    y = std::floor(y + 0.5);
    convertToBitmap();
}

// The subscription ends first, so that a released clip cannot be drawn by a late notice.
// isDestructed keeps redrawForScale away, and the released mark makes a later RM::destruct return
// at once.
void RDrawClip::destruct() {
    dropDrawListener();
    RM::dispose(this);
    isDestructed = true;
    markReleased();
}

std::shared_ptr<platform::BitmapData> RDrawClip::snapClip(const platform::DisplayObject& obj) {
    platform::Rectangle b = obj.getBounds(&obj);
    int w = int(b.width + 0.5), h = int(b.height + 0.5);
    if (w <= 0 || h <= 0) return platform::BitmapData::create(0, 0, true, 0);
    auto bd = platform::BitmapData::create(w, h, true, 0);
    // Shifts the art so that the top left corner of its bounds falls on pixel (0, 0); anything at
    // negative coordinates would otherwise be cut off.
    bd->draw(obj, platform::Matrix::translation(-b.x, -b.y), nullptr, false);
    return bd;
}

namespace {
// The device box of a picture `units` wide at `density`, never empty when the picture is not.
int devicePixels(int units, double density) { return std::max(units > 0 ? 1 : 0, int(std::lround(units * density))); }

// Shows `data` (made w x h device pixels for a w x h unit box) at exactly w x h units.
void showAt(platform::Bitmap& shown, const std::shared_ptr<platform::BitmapData>& data, int w, int h) {
    shown.setBitmapData(data);
    // The scale undoes the density: 150 pixels for 100 units are shown at 100 / 150. Empty data
    // keeps scale 1 and avoids a division by 0.
    shown.scaleX = data->width() > 0 ? double(w) / data->width() : 1;
    shown.scaleY = data->height() > 0 ? double(h) / data->height() : 1;
    // Shrunk back from finer pixels, the picture is sampled smoothly; at one to one it keeps its own choice.
    if (data->width() != w || data->height() != h) shown.setSmoothing(true);
}
}  // namespace

std::shared_ptr<platform::BitmapData> RDrawClip::snapClipAt(const platform::DisplayObject& obj, double density,
                                                            platform::Bitmap& shown) {
    const platform::Rectangle b = obj.getBounds(&obj);
    const int w = int(b.width + 0.5), h = int(b.height + 0.5);
    const int dw = devicePixels(w, density), dh = devicePixels(h, density);
    // If either side is empty, both become 0, so 50 x 0 units do not give a bitmap with a width
    // and no height.
    auto bd = platform::BitmapData::create(w > 0 && h > 0 ? dw : 0, w > 0 && h > 0 ? dh : 0, true, 0);
    if (w > 0 && h > 0) {
        // The unit box maps onto the device box, so that every part lands where snapClip puts it.
        const double kx = double(dw) / w, ky = double(dh) / h;
        bd->draw(obj, platform::Matrix{kx, 0, 0, ky, -b.x * kx, -b.y * ky}, nullptr, density != 1);
    }
    showAt(shown, bd, w, h);
    return bd;
}

std::shared_ptr<platform::BitmapData> RDrawClip::flattenAt(const platform::DisplayObject& parts, unsigned w,
                                                           unsigned h, double density, platform::Bitmap& shown) {
    const int dw = devicePixels(int(w), density), dh = devicePixels(int(h), density);
    auto bd = platform::BitmapData::create(dw, dh, true, 0);
    // Nothing is shifted here, so parts above or left of the origin are cut off. The size check
    // also keeps w and h from being 0 in the divisions.
    if (dw > 0 && dh > 0) bd->draw(parts, platform::Matrix{double(dw) / w, 0, 0, double(dh) / h, 0, 0}, nullptr, true);
    showAt(shown, bd, int(w), int(h));
    return bd;
}

double RDrawClip::deviceScale() const {
    // Bounded: a tiny or huge stage must not make a picture of absurd size.
    constexpr double kLeast = 1, kMost = 4, kProbe = 100;
    const platform::Stage* s = stage();
    if (!s) return kLeast;
    // Maps a vertical line of 100 units to the stage and measures its length, so rotation does not
    // matter and only the vertical scale counts. If it covers 130 and the content scale is 1.2, k
    // is 1.56, which rounds to 1.5.
    const platform::Point a = localToGlobal({0, 0}), b = localToGlobal({0, kProbe});
    const double k = std::hypot(b.x - a.x, b.y - a.y) / kProbe * s->contentScale();
    if (!(k > 0) || !std::isfinite(k)) return kLeast;
    // Whole quarters, so that a drift of a hair does not draw everything again.
    return std::clamp(std::round(k * 4) / 4, kLeast, kMost);
}

void RDrawClip::redrawForScale(platform::DisplayObject& root) {
    // A hidden object ends the walk for its whole subtree; clips in it keep their old density
    // until a walk finds them visible.
    if (!root.visible) return;
    // The drawing itself has to store its density in drawnScale_; otherwise the clip differs again
    // on the next walk and is redrawn each time.
    if (auto* clip = dynamic_cast<RDrawClip*>(&root); clip && clip->followsDensity() && !clip->isDestructed &&
                                                      clip->_zDraw && clip->deviceScale() != clip->drawnScale_) {
        clip->needsRedraw = true;
        clip->draw();
    }
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&root)) {
        // A redraw may replace a clip's own children: walk a copy.
        const auto children = box->children();
        for (const auto& child : children) redrawForScale(*child);
    }
}

void RDrawClip::tintClip(platform::DisplayObject* obj, std::uint32_t colour, double amount) {
    Utils::tintClip(obj, colour, amount);
}

// Made at first use and shared by all clips. As draw and forceDraw empty it, a drawing started in
// the middle of another would take away the outer one's parts.
const std::shared_ptr<platform::Sprite>& RDrawClip::drawContainer() {
    static const std::shared_ptr<platform::Sprite> container = [] {
        auto c = std::make_shared<platform::Sprite>();
        c->name = "drawContainer";
        return c;
    }();
    return container;
}

std::string RDrawClip::describe() const { return name.empty() ? "[object RDrawClip]" : "[object RDrawClip " + name + "]"; }
