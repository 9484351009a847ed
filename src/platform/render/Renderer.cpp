#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

#include "platform/display/MovieClip.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/render/CairoDraw.hpp"
#include "platform/text/TextField.hpp"

namespace platform {

namespace {

// The cached bitmap of one object with filters, a colour transform or cacheAsBitmap.
struct NodeCache : RenderCacheBase {
    std::uint64_t innerSig = 0;      // this frame's signature of content and children
    std::uint64_t surfaceSig = 0;    // the signature the surface was drawn with
    cairo_surface_t* surface = nullptr;
    Matrix linear;                   // device matrix it was drawn with (translation ignored)
    double fx = 0, fy = 0;           // fractional device translation it was drawn with
    int offX = 0, offY = 0;          // surface origin relative to floor(translation)
    bool clipped = false;
    ~NodeCache() override {
        if (surface) cairo_surface_destroy(surface);
    }
};

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
inline std::uint64_t mixD(std::uint64_t h, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return mix(h, bits);
}

bool needsCache(const DisplayObject& n) {
    return !n.filters().empty() || !n.colorTransform.isAlphaOnly() || n.cacheAsBitmap();
}

NodeCache* cacheOf(const DisplayObject& n) {
    auto* c = dynamic_cast<NodeCache*>(n.renderCache());
    if (!c) {
        n.setRenderCache(std::make_unique<NodeCache>());
        c = static_cast<NodeCache*>(n.renderCache());
    }
    return c;
}

std::uint64_t signature(const DisplayObject& n);

std::uint64_t innerSignature(const DisplayObject& n) {
    std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(&n), n.contentSignature());
    const ColorTransform& ct = n.colorTransform;
    if (!ct.isIdentity())
        for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                         ct.greenOffset, ct.blueOffset, ct.alphaOffset})
            h = mixD(h, v);
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&n))
        for (const auto& child : c->children()) h = mix(h, signature(*child));
    if (auto m = n.mask()) {
        h = mix(h, signature(*m));
        Matrix mm = m->concatenatedMatrix();
        h = mixD(mixD(mixD(mixD(mixD(mixD(h, mm.a), mm.b), mm.c), mm.d), mm.tx), mm.ty);
    }
    return h;
}

std::uint64_t signature(const DisplayObject& n) {
    std::uint64_t inner = innerSignature(n);
    if (needsCache(n)) cacheOf(n)->innerSig = inner;
    std::uint64_t h = inner;
    h = mixD(mixD(mixD(mixD(h, n.x), n.y), n.scaleX), n.scaleY);
    h = mixD(mixD(mixD(h, n.rotation()), n.shear()), n.alpha);
    return mix(h, (n.visible ? 1u : 2u) + (n.isMask() ? 4u : 0u));
}

struct Ctx {
    cairo_t* cr;
    Matrix baseFromGlobal;  // device coordinates from stage (root) coordinates
    bool smoothing = false;
};

void drawNode(const Ctx& ctx, const DisplayObject& n, const Matrix& m, bool asMask);

void drawBitmap(const Ctx& ctx, const Bitmap& b, const Matrix& m, double alpha) {
    const auto& bd = b.bitmapData();
    if (!bd || bd->disposed()) return;
    Matrix mm = m;
    bool unscaled = m.b == 0 && m.c == 0 && std::abs(m.a) == 1 && std::abs(m.d) == 1;
    if (b.pixelSnapping && unscaled) mm.tx = std::round(mm.tx), mm.ty = std::round(mm.ty);
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    detail::setMatrix(cr, mm);
    cairo_surface_t* s = detail::wrapSurface(*bd);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_t* pat = cairo_get_source(cr);
    bool smooth = (b.smoothing() || ctx.smoothing) && !unscaled;
    cairo_pattern_set_filter(pat, smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, bd->width(), bd->height());
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

// Own content, then children.
void drawContent(const Ctx& ctx, const DisplayObject& n, const Matrix& m, double alpha) {
    cairo_t* cr = ctx.cr;
    if (auto* s = dynamic_cast<const Sprite*>(&n); s && !s->graphics().empty()) {
        cairo_save(cr);
        detail::setMatrix(cr, m);
        detail::paintGraphics(cr, s->graphics(), alpha);
        cairo_restore(cr);
    } else if (auto* sh = dynamic_cast<const Shape*>(&n); sh && !sh->graphics().empty()) {
        cairo_save(cr);
        detail::setMatrix(cr, m);
        detail::paintGraphics(cr, sh->graphics(), alpha);
        cairo_restore(cr);
    } else if (auto* b = dynamic_cast<const Bitmap*>(&n)) {
        drawBitmap(ctx, *b, m, alpha);
    } else if (auto* t = dynamic_cast<const TextField*>(&n)) {
        detail::drawTextField(cr, *t, m, alpha);
    }
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&n))
        for (const auto& child : c->children()) drawNode(ctx, *child, m * child->localMatrix(), false);
}

bool simpleLeaf(const DisplayObject& n) {
    if (dynamic_cast<const Bitmap*>(&n) || dynamic_cast<const TextField*>(&n)) return true;
    if (auto* sh = dynamic_cast<const Shape*>(&n)) return sh->graphics().items().size() <= 1;
    return false;
}

// Limits cairo groups to the object's own device area (groups default to the whole target).
bool clipToDeviceBounds(cairo_t* cr, const DisplayObject& n, const Matrix& m, int pad) {
    Rectangle lb = n.getBounds(nullptr);
    if (lb.isEmpty()) return false;
    Rectangle db = m.apply(lb);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, std::floor(db.x) - pad, std::floor(db.y) - pad, std::ceil(db.width) + 2 + 2 * pad,
                    std::ceil(db.height) + 2 + 2 * pad);
    cairo_clip(cr);
    return true;
}

void drawMaskedOrFaded(const Ctx& ctx, const DisplayObject& n, const Matrix& m, double alpha) {
    cairo_t* cr = ctx.cr;
    std::shared_ptr<DisplayObject> mask = n.mask();
    bool group = mask || (alpha < 1 && !simpleLeaf(n));
    if (!group) return drawContent(ctx, n, m, alpha);
    if (!clipToDeviceBounds(cr, n, m, 0)) return;
    if (mask) {
        cairo_push_group(cr);
        drawContent(ctx, n, m, 1);
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        drawNode(ctx, *mask, ctx.baseFromGlobal * mask->concatenatedMatrix(), true);
        cairo_pattern_t* maskPat = cairo_pop_group(cr);
        if (alpha < 1) cairo_push_group(cr);
        cairo_identity_matrix(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, maskPat);
        if (alpha < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(maskPat);
    } else {
        cairo_push_group(cr);
        drawContent(ctx, n, m, 1);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void drawCached(const Ctx& ctx, const DisplayObject& n, const Matrix& m, double alpha) {
    cairo_t* cr = ctx.cr;
    NodeCache* nc = cacheOf(n);
    Rectangle lb = n.getBounds(nullptr);
    if (lb.isEmpty()) return;
    int pad = detail::filterPadding(n.filters());
    Rectangle db = m.apply(lb);
    Rectangle want{db.x - pad, db.y - pad, db.width + 2.0 * pad, db.height + 2.0 * pad};
    double x1, y1, x2, y2;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    Rectangle clip{x1 - pad, y1 - pad, x2 - x1 + 2.0 * pad, y2 - y1 + 2.0 * pad};
    Rectangle vis = want.intersected(clip);
    if (vis.isEmpty()) return;
    bool clipped = !(vis == want);
    double flx = std::floor(m.tx), fly = std::floor(m.ty);
    double fx = m.tx - flx, fy = m.ty - fly;
    bool valid = nc->surface && nc->surfaceSig == nc->innerSig && nc->linear.sameLinear(m) && nc->fx == fx &&
                 nc->fy == fy && !clipped && !nc->clipped;
    if (!valid) {
        int ox = int(std::floor(vis.x)), oy = int(std::floor(vis.y));
        int w = std::min(int(std::ceil(vis.right())) - ox, BitmapData::kMaxSide);
        int h = std::min(int(std::ceil(vis.bottom())) - oy, BitmapData::kMaxSide);
        if (w <= 0 || h <= 0) return;
        if (nc->surface) cairo_surface_destroy(nc->surface);
        nc->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* sub = cairo_create(nc->surface);
        Matrix shift = Matrix::translation(-ox, -oy);
        Ctx subCtx{sub, shift * ctx.baseFromGlobal, ctx.smoothing};
        drawMaskedOrFaded(subCtx, n, shift * m, 1);
        cairo_destroy(sub);
        cairo_surface_flush(nc->surface);
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(nc->surface));
        int count = w * h;
        if (!n.colorTransform.isIdentity()) detail::applyColorTransform(px, count, n.colorTransform);
        for (const auto& f : n.filters()) {
            if (auto* cm = std::get_if<ColorMatrixFilter>(&f)) detail::applyColorMatrix(px, count, *cm);
            else if (auto* g = std::get_if<GlowFilter>(&f)) detail::applyGlow(px, w, h, *g);
        }
        cairo_surface_mark_dirty(nc->surface);
        nc->surfaceSig = nc->innerSig;
        nc->linear = m;
        nc->fx = fx, nc->fy = fy;
        nc->offX = ox - int(flx), nc->offY = oy - int(fly);
        nc->clipped = clipped;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, nc->surface, flx + nc->offX, fly + nc->offY);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawNode(const Ctx& ctx, const DisplayObject& n, const Matrix& m, bool asMask) {
    if (asMask) {  // a mask draws its shape whatever its own visibility
        drawContent(ctx, n, m, 1);
        return;
    }
    if (!n.visible || n.isMask()) return;
    const ColorTransform& ct = n.colorTransform;
    if (needsCache(n)) {
        if (n.alpha > 0) drawCached(ctx, n, m, std::min(1.0, n.alpha));
        return;
    }
    double a = n.alpha * ct.alphaMultiplier;
    if (a <= 0) return;
    drawMaskedOrFaded(ctx, n, m, std::min(1.0, a));
}

}  // namespace

Renderer::Renderer() : frame_(std::make_shared<BitmapData>(0, 0, false)) {}
Renderer::~Renderer() = default;

bool Renderer::renderStage(const Stage& stage) {
    double scale = stage.contentScale();
    int w = int(std::lround(stage.stageWidth() * scale)), h = int(std::lround(stage.stageHeight() * scale));
    if (w <= 0 || h <= 0 || w > BitmapData::kMaxSide || h > BitmapData::kMaxSide) {
        if (!frame_->disposed()) frame_ = std::make_shared<BitmapData>(0, 0, false);
        lastSignature_ = 0;
        ++framesSkipped_;
        return false;
    }
    std::uint64_t sig = mix(mixD(mix(signature(stage), std::uint64_t(w) << 32 | std::uint64_t(h)), scale), stage.color);
    if (sig == lastSignature_ && frame_->width() == w && frame_->height() == h) {
        ++framesSkipped_;
        return false;
    }
    lastSignature_ = sig;
    if (frame_->width() != w || frame_->height() != h) frame_ = std::make_shared<BitmapData>(w, h, false, 0xFF000000);
    cairo_surface_t* s = detail::wrapSurface(*frame_);
    cairo_t* cr = cairo_create(s);
    std::uint32_t c = stage.color;
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    cairo_paint(cr);
    Matrix base = Matrix::scaling(scale, scale);
    Ctx ctx{cr, base * stage.localMatrix().inverted()};
    drawContent(ctx, stage, base, 1);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    frame_->touch();
    ++framesDrawn_;
    return true;
}

void Renderer::drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct,
                        bool smoothing) {
    if (target.disposed()) return;
    signature(source);
    bool transform = ct && !ct->isIdentity();
    std::shared_ptr<BitmapData> layer = transform ? BitmapData::create(target.width(), target.height(), true, 0) : nullptr;
    BitmapData& into = transform ? *layer : target;
    cairo_surface_t* s = detail::wrapSurface(into);
    cairo_t* cr = cairo_create(s);
    Ctx ctx{cr, matrix * source.concatenatedMatrix().inverted(), smoothing};
    drawContent(ctx, source, matrix, 1);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    if (transform) {
        detail::applyColorTransform(layer->data(), layer->width() * layer->height(), *ct);
        target.copyPixels(*layer, layer->rect(), {0, 0}, true);
    }
    target.touch();
}

std::shared_ptr<BitmapData> renderToImage(const DisplayObject& root, int width, int height, std::uint32_t background) {
    auto img = BitmapData::create(width, height, false, 0xFF000000 | background);
    if (img->disposed()) return img;
    signature(root);
    cairo_surface_t* s = detail::wrapSurface(*img);
    cairo_t* cr = cairo_create(s);
    Matrix m = root.localMatrix();
    Ctx ctx{cr, m * root.concatenatedMatrix().inverted()};
    drawNode(ctx, root, m, false);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    img->touch();
    return img;
}

void BitmapData::draw(const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct, bool smoothing) {
    Renderer::drawInto(*this, source, matrix, ct, smoothing);
}

}  // namespace platform
