#include "foundation/RDrawClip.hpp"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"

namespace EventType = platform::EventType;

RDrawClip::RDrawClip() {
    init();
    setDrawListener();
}

RDrawClip::~RDrawClip() = default;

std::uint32_t RDrawClip::toPixels(double v) {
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
    if (drawListener_) return;
    drawListener_ = addEventListener(EventType::AddedToStage, [this](platform::Event& e) {
        if (e.target != this) return;
        dropDrawListener();
        draw();
    });
}

void RDrawClip::dropDrawListener() {
    if (drawListener_) removeEventListener(drawListener_);
    drawListener_ = 0;
}

void RDrawClip::setZDraw(bool open) {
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
    if (nw != myWidth) setSize(nw, double(nw) / origWidth() * origHeight());
}

void RDrawClip::setSizeByHeight(double h) {
    if (origWidth() == 0 || origHeight() == 0)
        throw std::logic_error("RDrawClip Error: You must override origWidth and origHeight accessor to use setSizeByHeight.");
    std::uint32_t nh = toPixels(h);
    if (nh != myHeight) setSize(double(nh) / origHeight() * origWidth(), nh);
}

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
    x = std::floor(x + 0.5);
    y = std::floor(y + 0.5);
    convertToBitmap();
}

void RDrawClip::destruct() {
    dropDrawListener();
    RM::dispose(this);
    isDestructed = true;
    markReleased();
}

namespace {
// Keeps what the texts under `obj` look like in the pixels they were drawn into, so that a
// check of the screen still finds them after the piece has become one bitmap.
void bakeTexts(const platform::DisplayObject& obj, const platform::Matrix& toPixels, platform::BitmapData& into) {
    const platform::Matrix fromRoot = obj.concatenatedMatrix().inverted();
    std::function<void(const platform::DisplayObject&)> visit = [&](const platform::DisplayObject& node) {
        if (!node.visible || node.alpha <= 0) return;
        const platform::Matrix m = toPixels * fromRoot * node.concatenatedMatrix();
        if (auto* field = dynamic_cast<const platform::TextField*>(&node)) {
            if (!field->text().empty()) {
                platform::BakedText t;
                t.text = field->text();
                t.box = m.apply(field->contentBounds());
                t.ink = m.apply(field->shownInk());
                t.cut = field->fit().cut();
                into.bakedTexts.push_back(std::move(t));
            }
        } else if (auto* bitmap = dynamic_cast<const platform::Bitmap*>(&node); bitmap && bitmap->bitmapData()) {
            for (const auto& inner : bitmap->bitmapData()->bakedTexts) {
                platform::BakedText t = inner;
                t.box = m.apply(inner.box);
                t.ink = m.apply(inner.ink);
                into.bakedTexts.push_back(std::move(t));
            }
        }
        if (auto* box = dynamic_cast<const platform::DisplayObjectContainer*>(&node))
            for (const auto& child : box->children()) visit(*child);
    };
    visit(obj);
}
}  // namespace

std::shared_ptr<platform::BitmapData> RDrawClip::snapClip(const platform::DisplayObject& obj) {
    platform::Rectangle b = obj.getBounds(&obj);
    int w = int(b.width + 0.5), h = int(b.height + 0.5);
    if (w <= 0 || h <= 0) return platform::BitmapData::create(0, 0, true, 0);
    auto bd = platform::BitmapData::create(w, h, true, 0);
    bd->draw(obj, platform::Matrix::translation(-b.x, -b.y), nullptr, false);
    bakeTexts(obj, platform::Matrix::translation(-b.x, -b.y), *bd);
    return bd;
}

void RDrawClip::tintClip(platform::DisplayObject* obj, std::uint32_t colour, double amount) {
    Utils::tintClip(obj, colour, amount);
}

const std::shared_ptr<platform::Sprite>& RDrawClip::drawContainer() {
    static const std::shared_ptr<platform::Sprite> container = [] {
        auto c = std::make_shared<platform::Sprite>();
        c->name = "drawContainer";
        return c;
    }();
    return container;
}

std::string RDrawClip::describe() const { return name.empty() ? "[object RDrawClip]" : "[object RDrawClip " + name + "]"; }
