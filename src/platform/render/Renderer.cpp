#include "platform/render/Renderer.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "platform/core/Trace.hpp"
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
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;  // the pixels of the surface that are not 0
    bool clipped = false;
    // The node's own vector drawing, rasterized once for its device transform.
    cairo_surface_t* vector = nullptr;
    std::uint64_t vectorKey = 0;
    int vectorX = 0, vectorY = 0;  // surface origin relative to floor(translation)
    int vInkX0 = 0, vInkY0 = 0, vInkX1 = 0, vInkY1 = 0;
    // Where the picture is one colour throughout (a fill's inside): painted as that colour
    // alone, from a pixel of it, instead of compositing the picture's pixels there.
    int coreX0 = 0, coreY0 = 0, coreX1 = 0, coreY1 = 0;
    cairo_surface_t* coreColour = nullptr;
    bool coreOpaque = false;
    // A smoothed bitmap resampled once for its device transform.
    cairo_surface_t* scaled = nullptr;
    std::uint64_t scaledKey = 0;
    int scaledX = 0, scaledY = 0;  // surface origin relative to floor(translation)
    int sInkX0 = 0, sInkY0 = 0, sInkX1 = 0, sInkY1 = 0;
    ~NodeCache() override {
        if (surface) cairo_surface_destroy(surface);
        if (vector) cairo_surface_destroy(vector);
        if (coreColour) cairo_surface_destroy(coreColour);
        if (scaled) cairo_surface_destroy(scaled);
    }
};

// Off while a renderer draws with its noted walk switched off (Renderer::setNotedWalk): the
// walk as it was, kinds told apart by dynamic_cast and every matrix worked out again.
thread_local bool tNotedWalk = true;

class NotedWalk {
public:
    explicit NotedWalk(bool on) : was_(tNotedWalk) { tNotedWalk = on; }
    ~NotedWalk() { tNotedWalk = was_; }
    NotedWalk(const NotedWalk&) = delete;
    NotedWalk& operator=(const NotedWalk&) = delete;

private:
    bool was_;
};

// The first cache lines of a node hold most of what the walk reads of it (its transform and
// look, kind, serial, the notes of the frame, children, most of its kind's fields); asking for
// the lines of each node's whole kind gained nothing more.
constexpr int kNodeLines = 8;
constexpr int kPictureLines = 4;  // of a cairo surface, or of a text's layout
constexpr int lines(std::size_t bytes) { return int((bytes + 63) / 64); }

template <class T, NodeKind K>
const T* kindCast(const DisplayObject& n) {
    if (!tNotedWalk) return dynamic_cast<const T*>(&n);
    return n.kind() == K ? static_cast<const T*>(&n) : nullptr;
}
const Sprite* asSprite(const DisplayObject& n) { return kindCast<Sprite, NodeKind::Sprite>(n); }
const Shape* asShape(const DisplayObject& n) { return kindCast<Shape, NodeKind::Shape>(n); }
const Bitmap* asBitmap(const DisplayObject& n) { return kindCast<Bitmap, NodeKind::Bitmap>(n); }
const TextField* asText(const DisplayObject& n) { return kindCast<TextField, NodeKind::TextField>(n); }
const DisplayObjectContainer* asContainer(const DisplayObject& n) {
    if (!tNotedWalk) return dynamic_cast<const DisplayObjectContainer*>(&n);
    return n.isContainer() ? static_cast<const DisplayObjectContainer*>(&n) : nullptr;
}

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
    auto* c = static_cast<NodeCache*>(n.renderCache());  // the only kind of render cache
    if (!c) {
        n.setRenderCache(std::make_unique<NodeCache>());
        c = static_cast<NodeCache*>(n.renderCache());
    }
    return c;
}

// The objects whose mask is being walked or drawn. A mask that holds the object it masks (or
// two objects that mask each other) would lead back to it without end: there the object is
// taken as unmasked.
std::vector<const DisplayObject*>& masksInProgress() {
    thread_local std::vector<const DisplayObject*> nodes;
    return nodes;
}

std::shared_ptr<DisplayObject> maskOf(const DisplayObject& n) {
    const auto& busy = masksInProgress();
    if (std::find(busy.begin(), busy.end(), &n) != busy.end()) return nullptr;
    return n.mask();
}

class MaskInProgress {
public:
    explicit MaskInProgress(const DisplayObject& n) { masksInProgress().push_back(&n); }
    ~MaskInProgress() { masksInProgress().pop_back(); }
    MaskInProgress(const MaskInProgress&) = delete;
    MaskInProgress& operator=(const MaskInProgress&) = delete;
};

std::uint64_t signature(const DisplayObject& n);

// While set (during the signature of a node the frame's walk notes whole), gets the nodes and
// children lists the signature reads below it, which the walk does not visit, so that the next
// frame asks memory for them too.
thread_local std::vector<Renderer::TrailMark>* tSignatureTrail = nullptr;

std::uint64_t innerSignature(const DisplayObject& n) {
    std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(&n), n.contentSignature());
    const ColorTransform& ct = n.colorTransform;
    if (!ct.isIdentity())
        for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                         ct.greenOffset, ct.blueOffset, ct.alphaOffset})
            h = mixD(h, v);
    if (auto* c = asContainer(n)) {
        if (tSignatureTrail && !c->children().empty())
            tSignatureTrail->push_back(
                {c->children().data(), lines(c->children().size() * sizeof(c->children()[0]))});
        for (const auto& child : c->children()) h = mix(h, signature(*child));
    }
    if (auto m = maskOf(n)) {
        MaskInProgress walking(n);
        h = mix(h, signature(*m));
        Matrix mm = m->concatenatedMatrix();
        h = mixD(mixD(mixD(mixD(mixD(mixD(h, mm.a), mm.b), mm.c), mm.d), mm.tx), mm.ty);
    }
    return h;
}

std::uint64_t signature(const DisplayObject& n) {
    if (tSignatureTrail) tSignatureTrail->push_back({&n, kNodeLines});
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
    PixelBox area;          // the whole target: cached bitmaps are made for it, whatever the clip
    // While drawing dirty regions: the regions, and the pass whose node areas are valid.
    const std::vector<PixelBox>* regions = nullptr;
    std::uint64_t pass = 0;
    // Vector drawings as pictures of their own (the stage's frame); snapshots draw them directly.
    bool vectorPictures = false;
    // Bitmaps that turn in steps painted from their turned pictures (else at the nearest pixel).
    bool steppedTurns = true;
    // While drawing straight into the frame (not into a group or a recording): where pictures
    // at whole pixels are painted without cairo.
    const detail::DirectTarget* direct = nullptr;
};

// Whether a box misses every region being drawn again (never while drawing whole).
bool missesEveryRegion(const Ctx& ctx, const PixelBox& b) {
    return ctx.regions && std::none_of(ctx.regions->begin(), ctx.regions->end(),
                                       [&](const PixelBox& r) { return r.intersects(b); });
}

std::uint64_t nextPass() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t mixMatrix(std::uint64_t h, const Matrix& m) {
    return mixD(mixD(mixD(mixD(mixD(mixD(h, m.a), m.b), m.c), m.d), m.tx), m.ty);
}

// The device pixels a rectangle touches, widened by `pad` on every side.
PixelBox toBox(const Rectangle& r, int pad, const PixelBox& frame) {
    if (r.isEmpty()) return {};
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return frame;
    auto clampI = [](double v) { return int(std::clamp(v, -1e8, 1e8)); };
    PixelBox b{clampI(std::floor(r.x)) - pad, clampI(std::floor(r.y)) - pad, clampI(std::ceil(r.right())) + pad,
               clampI(std::ceil(r.bottom())) + pad};
    return b.intersected(frame);
}

bool hasOwnDrawing(const DisplayObject& n) {
    if (auto* s = asSprite(n)) return !s->graphics().empty();
    if (auto* sh = asShape(n)) return !sh->graphics().empty();
    if (auto* b = asBitmap(n)) return b->bitmapData() && !b->bitmapData()->disposed();
    return asText(n) != nullptr;
}

void drawNode(const Ctx& ctx, const DisplayObject& n, const Matrix& m, bool asMask, double inherited = 1);

constexpr int kMaxHalvings = 4;
constexpr double kHalveBelow = 0.5;

void drawResampled(cairo_t* cr, const BitmapData& data, Matrix mm, bool smooth, double alpha);

// A smoothed bitmap that a frame shows resampled (a figure's art at the board's scale) is
// resampled once into a picture of its own for the linear part of its device transform, kept
// while its pixels and that part stay the same, and painted at the whole pixel nearest to its
// place: a figure that moves, however far, resamples nothing, and a region drawn alone paints
// what a whole frame paints. Large ones are drawn in place, so that no screen-sized picture is
// kept twice.
constexpr double kMaxScaledPicturePixels = 640.0 * 640.0;
constexpr int kScaledPicturePad = 2;  // bilinear edges fade out over the pixel past the bitmap

Rectangle scaledPictureBounds(const BitmapData& bd, const Matrix& mm) {
    return Matrix{mm.a, mm.b, mm.c, mm.d, 0, 0}.apply(Rectangle{0, 0, double(bd.width()), double(bd.height())});
}

bool scaledPictureFits(const BitmapData& bd, const Matrix& mm) {
    const Rectangle db = scaledPictureBounds(bd, mm);
    return std::isfinite(db.x + db.y + db.width + db.height + mm.tx + mm.ty) && std::abs(mm.tx) < 1e8 &&
           std::abs(mm.ty) < 1e8 &&
           (db.width + 2 * kScaledPicturePad) * (db.height + 2 * kScaledPicturePad) <= kMaxScaledPicturePixels;
}

void drawScaledPicture(const Ctx& ctx, const Bitmap& b, const Matrix& mm, double alpha) {
    const BitmapData& bd = *b.bitmapData();
    NodeCache* nc = cacheOf(b);
    std::uint64_t key = mixMatrix(mix(mix(reinterpret_cast<std::uintptr_t>(&bd), bd.revision()), 0x736361ull),
                                  {mm.a, mm.b, mm.c, mm.d, 0, 0});
    if (!nc->scaled || nc->scaledKey != key) {
        const Rectangle db = scaledPictureBounds(bd, mm);
        const int ox = int(std::floor(db.x)) - kScaledPicturePad, oy = int(std::floor(db.y)) - kScaledPicturePad;
        const int w = int(std::ceil(db.right())) + kScaledPicturePad - ox;
        const int h = int(std::ceil(db.bottom())) + kScaledPicturePad - oy;
        if (w <= 0 || h <= 0) return;
        if (nc->scaled) cairo_surface_destroy(nc->scaled);
        nc->scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* sub = cairo_create(nc->scaled);
        drawResampled(sub, bd, Matrix{mm.a, mm.b, mm.c, mm.d, double(-ox), double(-oy)}, true, 1);
        cairo_destroy(sub);
        cairo_surface_flush(nc->scaled);
        detail::inkExtents(nc->scaled, nc->sInkX0, nc->sInkY0, nc->sInkX1, nc->sInkY1);
        nc->scaledKey = key;
        nc->scaledX = ox, nc->scaledY = oy;
    }
    if (nc->sInkX1 <= nc->sInkX0) return;
    detail::paintInkedBox(ctx.cr, nc->scaled, std::round(mm.tx) + nc->scaledX,
                          std::round(mm.ty) + nc->scaledY, nc->sInkX0, nc->sInkY0, nc->sInkX1, nc->sInkY1,
                          alpha, ctx.direct);
}

// Particles turn, grow and fade every frame; turning their art each frame costs many times
// painting it. A bitmap that turns in steps is painted from a picture of its pixels turned and
// scaled once, smoothed, to the nearest of kTurnSteps angles and of kSizeStepsPerOctave sizes
// an octave (and of steps of shear), centred on the whole pixel nearest its centre: an
// untransformed picture at a whole-pixel offset, which pixman paints on its fast path and
// which paints alike whatever the clip. The pictures are kept per pixels and step, the least
// recently painted given up past kTurnedPictureBudget bytes.
constexpr int kTurnSteps = 256;
constexpr double kSizeStepsPerOctave = 24;
constexpr double kShearSteps = 64;  // steps of the shear, per the size across
constexpr int kTurnedPicturePad = 2;
constexpr std::size_t kTurnedPictureBudget = Renderer::kTurnedPictureBudgetBytes;
constexpr double kPi = 3.14159265358979323846;

// Where the picture of one step is painted and what it is.
struct SteppedTurn {
    int turn = 0, width = 0, height = 0, shear = 0;
    bool mirrored = false;
    Matrix linear;        // the stepped linear part
    int pictureX = 0, pictureY = 0, pictureW = 0, pictureH = 0;  // the picture, relative to its centre
    int x = 0, y = 0;     // the device pixel its centre is painted at
    PixelBox box() const { return {x + pictureX, y + pictureY, x + pictureX + pictureW, y + pictureY + pictureH}; }
};

// The step of the bitmap drawn through `m`; false when there is none (a matrix that flattens
// it, a place that is not a number, or a picture past the size kept for one).
bool steppedTurn(const BitmapData& bd, const Matrix& m, SteppedTurn& st) {
    if (!(std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
          std::abs(m.tx) < 1e8 && std::abs(m.ty) < 1e8))
        return false;
    // The linear part as a turn after an upper-triangular part: first column (p, 0), second (q, r).
    const double p = std::hypot(m.a, m.b);
    if (!(p > 1e-4)) return false;
    const double cs = m.a / p, sn = m.b / p;
    const double q = cs * m.c + sn * m.d, r = -sn * m.c + cs * m.d;
    if (!(std::abs(r) > 1e-4)) return false;
    const double turns = std::atan2(m.b, m.a) / (2 * kPi);
    st.turn = int(std::lround(turns * kTurnSteps)) % kTurnSteps;
    if (st.turn < 0) st.turn += kTurnSteps;
    st.width = int(std::lround(std::log2(p) * kSizeStepsPerOctave));
    st.height = int(std::lround(std::log2(std::abs(r)) * kSizeStepsPerOctave));
    st.mirrored = r < 0;
    st.shear = int(std::lround(std::clamp(q / std::abs(r), -64.0, 64.0) * kShearSteps));
    const double angle = 2 * kPi * st.turn / kTurnSteps;
    const double ps = std::exp2(st.width / kSizeStepsPerOctave);
    const double rs = std::exp2(st.height / kSizeStepsPerOctave) * (st.mirrored ? -1 : 1);
    const double qs = st.shear / kShearSteps * std::abs(rs);
    const double c = std::cos(angle), s = std::sin(angle);
    st.linear = Matrix{c * ps, s * ps, c * qs - s * rs, s * qs + c * rs, 0, 0};
    const double hw = bd.width() / 2.0, hh = bd.height() / 2.0;
    const Rectangle e = st.linear.apply(Rectangle{-hw, -hh, double(bd.width()), double(bd.height())});
    st.pictureX = int(std::floor(e.x)) - kTurnedPicturePad;
    st.pictureY = int(std::floor(e.y)) - kTurnedPicturePad;
    st.pictureW = int(std::ceil(e.right())) + kTurnedPicturePad - st.pictureX;
    st.pictureH = int(std::ceil(e.bottom())) + kTurnedPicturePad - st.pictureY;
    if (st.pictureW <= 0 || st.pictureH <= 0 || double(st.pictureW) * st.pictureH > kMaxScaledPicturePixels)
        return false;
    const Point centre = m.apply(Point{hw, hh});
    st.x = int(std::lround(centre.x)), st.y = int(std::lround(centre.y));
    return true;
}

// The turned pictures of every renderer, by pixels and step.
class TurnedPictures {
public:
    struct Picture {
        cairo_surface_t* surface = nullptr;
        int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;
    };
    static TurnedPictures& instance() {
        static TurnedPictures pictures;
        return pictures;
    }
    // The picture of the step, made now when it is not kept; the caller holds a reference to its
    // surface (another renderer's call may give it up meanwhile) and destroys it when painted.
    Picture get(const std::shared_ptr<BitmapData>& art, const SteppedTurn& st) {
        std::lock_guard<std::mutex> lock(mutex_);
        Key key{art.get(), art->revision(), st.turn, st.width, st.height, st.shear, st.mirrored};
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.art.lock() != art) {  // other pixels at the same address
            forget(it);
            it = entries_.end();
        }
        if (it != entries_.end()) {
            lru_.splice(lru_.begin(), lru_, it->second.place);
            ++stats_.reused;
            return held(it->second.picture);
        }
        Entry e;
        e.art = art;
        e.picture.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, st.pictureW, st.pictureH);
        cairo_t* sub = cairo_create(e.picture.surface);
        const Matrix place = Matrix::translation(-st.pictureX, -st.pictureY) * st.linear *
                             Matrix::translation(-art->width() / 2.0, -art->height() / 2.0);
        drawResampled(sub, *art, place, true, 1);
        cairo_destroy(sub);
        cairo_surface_flush(e.picture.surface);
        detail::inkExtents(e.picture.surface, e.picture.inkX0, e.picture.inkY0, e.picture.inkX1, e.picture.inkY1);
        e.bytes = std::size_t(cairo_image_surface_get_stride(e.picture.surface)) * std::size_t(st.pictureH);
        ++stats_.made;
        while (!lru_.empty() && bytes_ + e.bytes > kTurnedPictureBudget) forget(entries_.find(lru_.back()));
        bytes_ += e.bytes;
        lru_.push_front(key);
        e.place = lru_.begin();
        auto [placed, fresh] = entries_.emplace(key, std::move(e));
        (void)fresh;
        return held(placed->second.picture);
    }
    Renderer::TurnedPictureStats stats() {
        std::lock_guard<std::mutex> lock(mutex_);
        Renderer::TurnedPictureStats s = stats_;
        s.kept = entries_.size();
        s.bytes = bytes_;
        return s;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        while (!entries_.empty()) forget(entries_.begin());
        stats_ = {};
    }

private:
    struct Key {
        const BitmapData* art;
        std::uint64_t revision;
        int turn, width, height, shear;
        bool mirrored;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(k.art), k.revision);
            h = mix(mix(h, std::uint64_t(std::uint32_t(k.turn)) << 32 | std::uint32_t(k.width)),
                    std::uint64_t(std::uint32_t(k.height)) << 32 | std::uint32_t(k.shear));
            return std::size_t(mix(h, k.mirrored ? 1 : 2));
        }
    };
    struct Entry {
        std::weak_ptr<BitmapData> art;
        Picture picture;
        std::size_t bytes = 0;
        std::list<Key>::iterator place;
        Entry() = default;
        Entry(Entry&& o) noexcept : art(std::move(o.art)), picture(o.picture), bytes(o.bytes), place(o.place) {
            o.picture.surface = nullptr;
        }
        Entry& operator=(Entry&&) = delete;
        ~Entry() {
            if (picture.surface) cairo_surface_destroy(picture.surface);
        }
    };
    static Picture held(Picture p) {
        cairo_surface_reference(p.surface);
        return p;
    }
    void forget(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
        bytes_ -= it->second.bytes;
        lru_.erase(it->second.place);
        entries_.erase(it);
    }
    std::mutex mutex_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::list<Key> lru_;  // most recently painted first
    std::size_t bytes_ = 0;
    Renderer::TurnedPictureStats stats_;
};

void drawTurnedPicture(const Ctx& ctx, const std::shared_ptr<BitmapData>& art, const SteppedTurn& st, double alpha) {
    const TurnedPictures::Picture pic = TurnedPictures::instance().get(art, st);
    if (pic.inkX1 <= pic.inkX0) {
        cairo_surface_destroy(pic.surface);
        return;
    }
    detail::paintInkedBox(ctx.cr, pic.surface, st.x + st.pictureX, st.y + st.pictureY, pic.inkX0, pic.inkY0,
                          pic.inkX1, pic.inkY1, alpha, ctx.direct);
    cairo_surface_destroy(pic.surface);
}

// While a frame is recorded to be painted from the bitmaps' own pixels: where the surfaces over
// them are kept until the replay (cairo copies a bitmap's pixels into a recording only once the
// surface over them goes).
thread_local std::vector<void*>* tKeptSources = nullptr;

void releaseSource(cairo_surface_t* s) {
    if (tKeptSources) tKeptSources->push_back(s);
    else cairo_surface_destroy(s);
}

void drawBitmap(const Ctx& ctx, const Bitmap& b, const Matrix& m, double alpha) {
    const auto& bd = b.bitmapData();
    if (!bd || bd->disposed()) return;
    Matrix mm = m;
    bool unscaled = m.b == 0 && m.c == 0 && std::abs(m.a) == 1 && std::abs(m.d) == 1;
    if (b.pixelSnapping && unscaled) mm.tx = std::round(mm.tx), mm.ty = std::round(mm.ty);
    cairo_t* cr = ctx.cr;
    if (mm.b == 0 && mm.c == 0 && mm.a == 1 && mm.d == 1 && mm.tx == std::round(mm.tx) && mm.ty == std::round(mm.ty)) {
        // Pixel for pixel: only the pixels that are not transparent are painted, and opaque
        // ones are copied; the result is the same as painting the whole bitmap over.
        const BitmapData::Coverage& cov = bd->coverage();
        if (cov.x1 <= cov.x0) return;
        if (detail::paintDirect(ctx.direct, bd->data(), bd->width(), bd->height(), bd->width() * 4,
                                bd->transparent(), mm.tx, mm.ty, cov.x0, cov.y0, cov.x1, cov.y1, alpha,
                                cov.opaque))
            return;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_surface_t* s = detail::wrapSurface(*bd);
        cairo_set_source_surface(cr, s, mm.tx, mm.ty);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, mm.tx + cov.x0, mm.ty + cov.y0, cov.x1 - cov.x0, cov.y1 - cov.y0);
        if (alpha >= 1) {
            if (cov.opaque) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_fill(cr);
        } else {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
        releaseSource(s);
        return;
    }
    if (b.turnsInSteps() && ctx.vectorPictures) {
        SteppedTurn st;
        if (ctx.steppedTurns && steppedTurn(*bd, mm, st)) return drawTurnedPicture(ctx, bd, st, alpha);
        // Turned every frame: at the nearest pixel, a fraction of the cost of smoothing.
        return drawResampled(cr, *bd, mm, !ctx.steppedTurns ? false : b.smoothing() && !unscaled, alpha);
    }
    const bool smooth = (b.smoothing() || ctx.smoothing) && !unscaled;
    if (smooth && ctx.vectorPictures && scaledPictureFits(*bd, mm)) return drawScaledPicture(ctx, b, mm, alpha);
    drawResampled(cr, *bd, mm, smooth, alpha);
}

// Smoothing samples bilinearly; far below the full size it samples the bitmap halved (as
// often as needed), so that every pixel drawn still averages the pixels it covers.
void drawResampled(cairo_t* cr, const BitmapData& data, Matrix mm, bool smooth, double alpha) {
    const BitmapData* src = &data;
    if (smooth) {
        double scale = std::min(std::hypot(mm.a, mm.b), std::hypot(mm.c, mm.d));
        for (int level = 0; level < kMaxHalvings && scale < kHalveBelow && src->width() > 1 && src->height() > 1;
             ++level) {
            src = &src->halfSize();
            mm = mm * Matrix::scaling(2, 2);
            scale *= 2;
        }
    }
    cairo_save(cr);
    detail::setMatrix(cr, mm);
    cairo_surface_t* s = detail::wrapSurface(*src);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_t* pat = cairo_get_source(cr);
    cairo_pattern_set_filter(pat, smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    if (smooth || alpha < 1) {
        // The bitmap's own edges bound the painting (a smoothed one fades out over its last
        // pixel). Filling its turned or scaled rectangle would composite through a mask made
        // for every such bitmap.
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_NONE);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, src->width(), src->height());
        cairo_fill(cr);
    }
    cairo_restore(cr);
    releaseSource(s);
}

// Below this a picture is painted whole: finding and painting its inside would cost more.
constexpr int kMinCoreArea = 96 * 96;

// The largest box around the picture's middle row whose pixels all have the colour of the
// middle pixel (a fill's inside), found from the middle row outwards; none when that colour
// is transparent or the box is small.
void findSolidCore(NodeCache& nc) {
    if (nc.coreColour) cairo_surface_destroy(nc.coreColour);
    nc.coreColour = nullptr;
    cairo_surface_t* img = nc.vector;
    const int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(img));
    if (!px || std::int64_t(nc.vInkX1 - nc.vInkX0) * (nc.vInkY1 - nc.vInkY0) < kMinCoreArea) return;
    const int stride = cairo_image_surface_get_stride(img) / 4;
    auto at = [&](int x, int y) { return px[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; };
    const int my = (nc.vInkY0 + nc.vInkY1) / 2, mx = (nc.vInkX0 + nc.vInkX1) / 2;
    const std::uint32_t c = at(mx, my);
    if ((c >> 24) == 0) return;
    int x0 = mx, x1 = mx + 1;
    while (x0 > 0 && at(x0 - 1, my) == c) --x0;
    while (x1 < w && at(x1, my) == c) ++x1;
    auto rowSolid = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (at(x, y) != c) return false;
        return true;
    };
    int y0 = my, y1 = my + 1;
    while (y0 > 0 && rowSolid(y0 - 1)) --y0;
    while (y1 < h && rowSolid(y1)) ++y1;
    if (std::int64_t(x1 - x0) * (y1 - y0) < kMinCoreArea) return;
    nc.coreX0 = x0, nc.coreY0 = y0, nc.coreX1 = x1, nc.coreY1 = y1;
    nc.coreOpaque = (c >> 24) == 0xFF;
    nc.coreColour = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_surface_flush(nc.coreColour);
    *reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(nc.coreColour)) = c;
    cairo_surface_mark_dirty(nc.coreColour);
}

// The parts of `outer` outside `inner`, which lies within it: the bands above and below it and
// the parts beside it, those not empty; returns how many.
int boxesAround(const PixelBox& outer, const PixelBox& inner, PixelBox (&around)[4]) {
    int n = 0;
    auto add = [&](int x0, int y0, int x1, int y1) {
        if (x1 > x0 && y1 > y0) around[n++] = {x0, y0, x1, y1};
    };
    add(outer.x0, outer.y0, outer.x1, inner.y0);
    add(outer.x0, inner.y1, outer.x1, outer.y1);
    add(outer.x0, inner.y0, inner.x0, inner.y1);
    add(inner.x1, inner.y0, outer.x1, inner.y1);
    return n;
}

// A vector drawing is rasterized into a picture of its own for its device transform (kept
// while the drawing, the transform's linear part, its fraction of a pixel and the alpha stay
// the same) and painted at a whole-pixel offset. Rasterized in place, its edge pixels would
// depend on where the clip cuts the path, and a region would differ from a whole redraw.
void drawVector(const Ctx& ctx, const DisplayObject& n, const Graphics& g, const Matrix& m, double alpha) {
    if (!ctx.vectorPictures) {
        cairo_save(ctx.cr);
        detail::setMatrix(ctx.cr, m);
        detail::paintGraphics(ctx.cr, g, alpha);
        cairo_restore(ctx.cr);
        return;
    }
    Rectangle db = m.apply(g.bounds());
    if (db.isEmpty() || !std::isfinite(db.x + db.y + db.width + db.height)) return;
    constexpr int kPad = 2;  // antialiasing and hairlines reach past the exact bounds
    const PixelBox& a = ctx.area;
    const Rectangle padded{db.x - kPad, db.y - kPad, db.width + 2.0 * kPad, db.height + 2.0 * kPad};
    Rectangle vis = padded.intersected({double(a.x0), double(a.y0), double(a.x1 - a.x0), double(a.y1 - a.y0)});
    if (vis.isEmpty()) return;
    // A small drawing is made whole even where it leaves the frame, so that sliding over the
    // frame's edge does not make it anew.
    if (padded.width * padded.height <= kMaxScaledPicturePixels) vis = padded;
    const double flx = std::floor(m.tx), fly = std::floor(m.ty);
    const int ox = int(std::floor(vis.x)), oy = int(std::floor(vis.y));
    const int w = std::min(int(std::ceil(vis.right())) - ox, BitmapData::kMaxSide);
    const int h = std::min(int(std::ceil(vis.bottom())) - oy, BitmapData::kMaxSide);
    if (w <= 0 || h <= 0) return;
    const int relX = ox - int(flx), relY = oy - int(fly);
    std::uint64_t key = mixD(mixD(mixMatrix(mix(n.contentSignature(), 0x766563ull), {m.a, m.b, m.c, m.d, 0, 0}),
                                  m.tx - flx),
                             m.ty - fly);
    key = mix(mix(mixD(key, alpha), std::uint64_t(std::uint32_t(relX)) << 32 | std::uint32_t(relY)),
              std::uint64_t(w) << 32 | std::uint64_t(h));
    NodeCache* nc = cacheOf(n);
    if (!nc->vector || nc->vectorKey != key) {
        if (nc->vector) cairo_surface_destroy(nc->vector);
        nc->vector = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* sub = cairo_create(nc->vector);
        detail::setMatrix(sub, Matrix::translation(-ox, -oy) * m);
        detail::paintGraphics(sub, g, alpha);
        cairo_destroy(sub);
        cairo_surface_flush(nc->vector);
        detail::inkExtents(nc->vector, nc->vInkX0, nc->vInkY0, nc->vInkX1, nc->vInkY1);
        findSolidCore(*nc);
        nc->vectorKey = key;
        nc->vectorX = relX, nc->vectorY = relY;
    }
    if (nc->vInkX1 <= nc->vInkX0) return;
    cairo_t* cr = ctx.cr;
    const double px = flx + nc->vectorX, py = fly + nc->vectorY;
    const PixelBox ink{nc->vInkX0, nc->vInkY0, nc->vInkX1, nc->vInkY1};
    const PixelBox core{nc->coreX0, nc->coreY0, nc->coreX1, nc->coreY1};
    // With a one-colour inside: the picture around it, then the inside as that colour alone
    // (the same pixels, without reading the picture there).
    PixelBox around[4];
    const int arounds = nc->coreColour ? boxesAround(ink, core, around) : 0;
    const bool wholePixels =
        px == std::floor(px) && py == std::floor(py) && std::abs(px) < 1e8 && std::abs(py) < 1e8;
    if (ctx.direct && wholePixels) {
        if (!nc->coreColour) {
            if (detail::paintDirect(ctx.direct, nc->vector, px, py, ink.x0, ink.y0, ink.x1, ink.y1, 1))
                return;
        } else {
            for (int i = 0; i < arounds; ++i) {
                const PixelBox& b = around[i];
                detail::paintDirect(ctx.direct, nc->vector, px, py, b.x0, b.y0, b.x1, b.y1, 1);
            }
            detail::paintDirect(ctx.direct, nc->coreColour, px, py, core.x0, core.y0, core.x1, core.y1, 1,
                                nc->coreOpaque);
            return;
        }
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, nc->vector, px, py);
    if (nc->coreColour) {
        for (int i = 0; i < arounds; ++i) {
            const PixelBox& b = around[i];
            cairo_rectangle(cr, px + b.x0, py + b.y0, b.x1 - b.x0, b.y1 - b.y0);
        }
        cairo_fill(cr);
        cairo_set_source_surface(cr, nc->coreColour, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (nc->coreOpaque) cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(cr, px + core.x0, py + core.y0, core.x1 - core.x0, core.y1 - core.y0);
        cairo_fill(cr);
    } else {
        cairo_rectangle(cr, px + ink.x0, py + ink.y0, ink.x1 - ink.x0, ink.y1 - ink.y0);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// What the node draws itself, its children excluded.
void drawOwn(const Ctx& ctx, const DisplayObject& n, const Matrix& m, double alpha) {
    if (auto* s = asSprite(n); s && !s->graphics().empty()) {
        drawVector(ctx, n, s->graphics(), m, alpha);
    } else if (auto* sh = asShape(n); sh && !sh->graphics().empty()) {
        drawVector(ctx, n, sh->graphics(), m, alpha);
    } else if (auto* b = asBitmap(n)) {
        drawBitmap(ctx, *b, m, alpha);
    } else if (auto* t = asText(n)) {
        detail::drawTextField(ctx.cr, *t, m, alpha, ctx.direct);
    }
}

// Own content, then children. Content flattened to nothing (a piece shrunk to scale 0 at the
// end of its tween) is not drawn: cairo would refuse its matrix and drop the rest of the frame.
void drawNoted(const Ctx& ctx, const DisplayObject& n, const DisplayObject::RenderArea& ra);

void drawContent(const Ctx& ctx, const DisplayObject& n, const Matrix& m, double alpha) {
    if (detail::drawableMatrix(m)) drawOwn(ctx, n, m, alpha);
    if (auto* c = asContainer(n))
        for (const auto& child : c->children()) {
            if (ctx.pass && tNotedWalk) {
                const auto& ra = child->renderArea();
                if (ra.pass == ctx.pass) {
                    drawNoted(ctx, *child, ra);
                    continue;
                }
            }
            drawNode(ctx, *child, m * child->localMatrix(), false, alpha);
        }
}

bool simpleLeaf(const DisplayObject& n) {
    if (asBitmap(n) || asText(n)) return true;
    if (auto* sh = asShape(n)) return sh->graphics().items().size() <= 1;
    return false;
}

// Whether the node faded is what its paints give faded one by one, without a group: a simple
// leaf, or a container that draws nothing itself and holds one child, which takes the fade
// on (a piece's art in the sprite that moves it, faded as it goes).
bool fadesAlone(const DisplayObject& n) {
    if (simpleLeaf(n)) return true;
    const auto* c = asContainer(n);
    return c && c->children().size() == 1 && !hasOwnDrawing(n);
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
    std::shared_ptr<DisplayObject> mask = maskOf(n);
    bool group = mask || (alpha < 1 && !fadesAlone(n));
    if (!group) return drawContent(ctx, n, m, alpha);
    if (!clipToDeviceBounds(cr, n, m, 0)) return;
    // What the group holds goes into the group, not the frame.
    Ctx inGroup = ctx;
    inGroup.direct = nullptr;
    if (mask) {
        MaskInProgress drawing(n);
        cairo_push_group(cr);
        drawContent(inGroup, n, m, 1);
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        drawNode(inGroup, *mask, ctx.baseFromGlobal * mask->concatenatedMatrix(), true);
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
        drawContent(inGroup, n, m, 1);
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
    // Made for the whole target, not the clip, so that a region redrawn alone finds the
    // bitmap a whole frame would make.
    const PixelBox& a = ctx.area;
    Rectangle clip{double(a.x0) - pad, double(a.y0) - pad, double(a.x1 - a.x0) + 2.0 * pad,
                   double(a.y1 - a.y0) + 2.0 * pad};
    Rectangle vis = want.intersected(clip);
    if (vis.isEmpty()) return;
    // A small one is made whole even where it leaves the target (as small drawings are).
    if (want.width * want.height <= kMaxScaledPicturePixels) vis = want;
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
        Ctx subCtx{sub, shift * ctx.baseFromGlobal, ctx.smoothing, PixelBox{0, 0, w, h}};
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
        detail::inkExtents(px, w, h, cairo_image_surface_get_stride(nc->surface) / 4, nc->inkX0, nc->inkY0, nc->inkX1,
                           nc->inkY1);
        nc->surfaceSig = nc->innerSig;
        nc->linear = m;
        nc->fx = fx, nc->fy = fy;
        nc->offX = ox - int(flx), nc->offY = oy - int(fly);
        nc->clipped = clipped;
    }
    if (nc->inkX1 <= nc->inkX0) return;
    const double ox = flx + nc->offX, oy = fly + nc->offY;
    if (detail::paintDirect(ctx.direct, nc->surface, ox, oy, nc->inkX0, nc->inkY0, nc->inkX1, nc->inkY1,
                            alpha))
        return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, nc->surface, ox, oy);
    cairo_rectangle(cr, ox + nc->inkX0, oy + nc->inkY0, nc->inkX1 - nc->inkX0, nc->inkY1 - nc->inkY0);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void drawNode(const Ctx& ctx, const DisplayObject& n, const Matrix& m, bool asMask, double inherited) {
    if (asMask) {  // a mask draws its shape whatever its own visibility
        drawContent(ctx, n, m, 1);
        return;
    }
    if (!n.visible || n.isMask()) return;
    if (ctx.regions) {
        const auto& ra = n.renderArea();
        if (ra.pass == ctx.pass && missesEveryRegion(ctx, {ra.x0, ra.y0, ra.x1, ra.y1})) return;
    }
    const ColorTransform& ct = n.colorTransform;
    if (needsCache(n)) {
        if (n.alpha > 0) drawCached(ctx, n, m, std::min(1.0, n.alpha) * inherited);
        return;
    }
    double a = n.alpha * ct.alphaMultiplier;
    if (a <= 0) return;
    drawMaskedOrFaded(ctx, n, m, std::min(1.0, a) * inherited);
}

// A node the frame's walk noted: drawn as drawNode would, from what the walk found (its
// device matrix, alpha and whether it is one picture), its subtree skipped where it misses
// every region before anything of it is worked out.
void drawNoted(const Ctx& ctx, const DisplayObject& n, const DisplayObject::RenderArea& ra) {
    if (missesEveryRegion(ctx, {ra.x0, ra.y0, ra.x1, ra.y1})) return;
    switch (ra.drawn) {
    case DisplayObject::RenderArea::Drawn::Cached: return drawCached(ctx, n, ra.matrix, ra.alpha);
    case DisplayObject::RenderArea::Drawn::Group: return drawMaskedOrFaded(ctx, n, ra.matrix, ra.alpha);
    case DisplayObject::RenderArea::Drawn::Content: return drawContent(ctx, n, ra.matrix, ra.alpha);
    }
}

// The frame's tree drawn from the walk's list (as drawContent draws the stage): a node that
// misses the region is passed over with its subtree, read from the list alone; a node drawn as
// one picture is drawn whole; any other draws its own content, and its children follow it.
void drawListed(const Ctx& ctx, const std::vector<Renderer::DrawItem>& list) {
    for (std::size_t i = 0; i < list.size();) {
        const Renderer::DrawItem& item = list[i];
        if (missesEveryRegion(ctx, item.box)) {
            i = item.end;
            continue;
        }
        const DisplayObject& n = *item.node;
        const DisplayObject::RenderArea& ra = n.renderArea();
        switch (ra.drawn) {
        case DisplayObject::RenderArea::Drawn::Cached:
            drawCached(ctx, n, ra.matrix, ra.alpha);
            i = item.end;
            break;
        case DisplayObject::RenderArea::Drawn::Group:
            drawMaskedOrFaded(ctx, n, ra.matrix, ra.alpha);
            i = item.end;
            break;
        case DisplayObject::RenderArea::Drawn::Content:
            if (detail::drawableMatrix(ra.matrix)) drawOwn(ctx, n, ra.matrix, ra.alpha);
            ++i;
            break;
        }
    }
}

// The regions of a frame to draw again, merged into a few boxes.
class DirtyRegions {
public:
    // `boxes` and `cells` are the renderer's, kept from frame to frame for their room.
    DirtyRegions(PixelBox frame, std::vector<PixelBox>& boxes, std::vector<std::uint8_t>& cells)
        : frame_(frame), boxes_(boxes), cells_(cells) {
        boxes_.clear();
    }
    void add(const PixelBox& b) {
        PixelBox c = b.intersected(frame_);
        if (!c.empty()) boxes_.push_back(c);
    }
    bool empty() const { return boxes_.empty(); }
    const std::vector<PixelBox>& boxes() const { return boxes_; }
    // Merges boxes that overlap or nearly touch, then the pairs that grow least, down to kMaxBoxes.
    const std::vector<PixelBox>& finish() {
        bool merged = true;
        while (merged) {
            merged = false;
            for (std::size_t i = 0; i < boxes_.size() && !merged; ++i)
                for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
                    PixelBox u = boxes_[i].united(boxes_[j]);
                    if (u.area() <= boxes_[i].area() + boxes_[j].area() + kMergeSlack) {
                        boxes_[i] = u;
                        boxes_.erase(boxes_.begin() + std::ptrdiff_t(j));
                        merged = true;
                        break;
                    }
                }
        }
        while (boxes_.size() > kMaxBoxes) {
            std::size_t bi = 0, bj = 1;
            std::int64_t best = INT64_MAX;
            for (std::size_t i = 0; i < boxes_.size(); ++i)
                for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
                    std::int64_t grow = boxes_[i].united(boxes_[j]).area() - boxes_[i].area() - boxes_[j].area();
                    if (grow < best) best = grow, bi = i, bj = j;
                }
            boxes_[bi] = boxes_[bi].united(boxes_[bj]);
            boxes_.erase(boxes_.begin() + std::ptrdiff_t(bj));
        }
        return boxes_;
    }
    // Widens every region that touches one of `whole` to hold it all, merging again as they grow.
    void embrace(const std::vector<PixelBox>& whole) {
        for (bool grown = true; grown;) {
            grown = false;
            for (auto& r : boxes_)
                for (const auto& w : whole)
                    if (r.intersects(w) && !r.contains(w)) r = r.united(w), grown = true;
            if (grown) finish();
        }
    }
    std::int64_t area() const {
        std::int64_t a = 0;
        for (const auto& b : boxes_) a += b.area();
        return a;
    }
    // At most the pixels the boxes cover together, counted in whole cells of a coarse grid:
    // merging only grows what is drawn, so a frame whose boxes cover this much is drawn whole
    // however they would merge.
    std::int64_t coveredAtLeast() const {
        const int cols = (frame_.x1 - frame_.x0) / kCell, rows = (frame_.y1 - frame_.y0) / kCell;
        if (cols <= 0 || rows <= 0) return 0;
        cells_.assign(std::size_t(cols) * std::size_t(rows), 0);
        std::int64_t n = 0;
        for (const auto& b : boxes_) {
            const int cx0 = (b.x0 - frame_.x0 + kCell - 1) / kCell, cy0 = (b.y0 - frame_.y0 + kCell - 1) / kCell;
            const int cx1 = std::min(cols, (b.x1 - frame_.x0) / kCell), cy1 = std::min(rows, (b.y1 - frame_.y0) / kCell);
            if (cx1 <= cx0) continue;
            for (int y = cy0; y < cy1; ++y) {
                std::uint8_t* row = cells_.data() + std::size_t(y) * std::size_t(cols);
                n += std::count(row + cx0, row + cx1, std::uint8_t(0));
                std::memset(row + cx0, 1, std::size_t(cx1 - cx0));
            }
        }
        return n * kCell * kCell;
    }

private:
    static constexpr std::size_t kMaxBoxes = 16;
    static constexpr std::int64_t kMergeSlack = 64 * 64;  // two boxes this close cost less drawn as one
    static constexpr int kCell = 8;
    PixelBox frame_;
    std::vector<PixelBox>& boxes_;
    std::vector<std::uint8_t>& cells_;
};

// Walks the tree as the drawing will, noting each node's device area and look against the
// last frame's: what appeared, vanished, moved or changed marks its old and new areas.
// A node drawn as one picture (cached, masked, or faded as a group) is noted whole; other
// nodes note their own drawing, and containers the order of their children.
class Collector {
public:
    // `opaque`, `whole`, `serialsNow` and `serialsThen` are the renderer's, kept from frame to frame
    // for their room (no serials: reordered as it was).
    Collector(Renderer::RecordTable& records, DirtyRegions& dirty, PixelBox frame, std::uint64_t pass,
              bool steppedTurns, std::vector<PixelBox>& opaque, std::vector<PixelBox>& whole,
              std::vector<std::uint64_t>* serialsNow, std::vector<std::uint64_t>* serialsThen)
        : records_(records),
          dirty_(dirty),
          frame_(frame),
          pass_(pass),
          steppedTurns_(steppedTurns),
          opaque_(opaque),
          whole_(whole),
          serialsNow_(serialsNow),
          serialsThen_(serialsThen) {
        opaque_.clear();
        whole_.clear();
    }

    // `inherited`: the fade of a parent that passed it on (fadesAlone).
    PixelBox node(const DisplayObject& n, const Matrix& m, double inherited) {
        if (trail_) leaveTrail(n);
        if (!n.visible || n.isMask()) return {};
        const bool cached = needsCache(n);
        double a = cached ? n.alpha : n.alpha * n.colorTransform.alphaMultiplier;
        if (!(a > 0)) return {};
        a = std::min(1.0, a) * inherited;
        const std::size_t listed = list_ ? list_->size() : 0;
        if (list_) list_->push_back({&n, {}, 0});
        PixelBox area;
        auto drawn = DisplayObject::RenderArea::Drawn::Content;
        if (cached || maskOf(n) || (a < 1 && !fadesAlone(n))) {
            drawn = cached ? DisplayObject::RenderArea::Drawn::Cached : DisplayObject::RenderArea::Drawn::Group;
            tSignatureTrail = trail_;
            const std::uint64_t inner = innerSignature(n);
            tSignatureTrail = nullptr;
            if (cached) cacheOf(n)->innerSig = inner;
            const int pad = (cached ? detail::filterPadding(n.filters()) : 0) + kGroupPad;
            area = toBox(m.apply(n.getBounds(nullptr)), pad, frame_);
            note(n.serial() * 2, area, mixD(mixMatrix(mix(inner, kTagGroup), m), a));
            if (!cached) whole_.push_back(area);  // drawn through a group the size of its clip
        } else {
            area = content(n, m, a);
        }
        // Field by field: built whole, the note went through a copy on the stack that the
        // stores into the node had to wait for (a fifth of an unchanged frame's walk).
        DisplayObject::RenderArea& noted = n.renderArea();
        noted.pass = pass_;
        noted.x0 = area.x0, noted.y0 = area.y0, noted.x1 = area.x1, noted.y1 = area.y1;
        noted.matrix = m;
        noted.alpha = a;
        noted.drawn = drawn;
        if (list_) (*list_)[listed].box = area, (*list_)[listed].end = std::uint32_t(list_->size());
        return area;
    }

    PixelBox content(const DisplayObject& n, const Matrix& m, double a) {
        PixelBox area;
        if (hasOwnDrawing(n)) {
            std::uint64_t look = mixD(mixMatrix(mix(n.contentSignature(), kTagDrawing), m), a);
            area = toBox(m.apply(n.contentBounds()), kDrawingPad, frame_);
            if (auto* b = asBitmap(n)) {
                if (trail_) trail_->push_back({b->bitmapData().get(), lines(sizeof(BitmapData))});
                Matrix placed;
                SteppedTurn st;
                if (!pixelForPixel(*b, m, placed)) {
                    if (b->turnsInSteps() && steppedTurns_ && steppedTurn(*b->bitmapData(), placed, st)) {
                        // Painted from its turned picture, whole pixels from its centre.
                        area = st.box().intersected(frame_);
                    } else if (!(b->smoothing() && !b->turnsInSteps() && scaledPictureFits(*b->bitmapData(), placed))) {
                        // A resampled bitmap drawn from a picture of its own paints alike whatever the clip.
                        whole_.push_back(area);
                    }
                } else if (a >= 1) {
                    noteOpaque(*b, placed);
                }
            } else if (auto* t = asText(n)) {
                if (trail_) trail_->push_back({&t->layoutState(), kPictureLines});
                if (!(m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0))
                    whole_.push_back(area);  // turned text is drawn as paths, not from its picture
            }
            note(n.serial() * 2, area, look);
        }
        if (auto* c = asContainer(n)) {
            if (trail_ && !c->children().empty())
                trail_->push_back({c->children().data(), lines(c->children().size() * sizeof(c->children()[0]))});
            std::uint64_t order = kTagChildren;
            for (const auto& child : c->children()) {
                order = mix(order, child->serial());
                area = area.united(node(*child, m * child->localMatrix(), a));
            }
            noteOrder(*c, area, order);
        }
        return area;
    }

    // Marks the areas of the nodes that were drawn last frame and not now.
    void sweep() {
        if (seen_ == records_.size()) return;
        records_.sweep(pass_, [this](const Renderer::NodeRecord& r) { dirty_.add(r.box); });
    }

    // When set, gets the nodes noted in drawing order (cleared first).
    void listIn(std::vector<Renderer::DrawItem>* list) {
        list_ = list;
        list_->clear();
    }
    // When set, gets where in memory the walk read (see Renderer::renderStage).
    void leaveTrailIn(std::vector<Renderer::TrailMark>* trail) { trail_ = trail; }

    // Boxes that an opaque bitmap, copied pixel for pixel, fills whole this frame.
    const std::vector<PixelBox>& opaqueBoxes() const { return opaque_; }
    // Boxes that a region touching them must hold whole: resampled bitmaps (pixman steps
    // through their pixels from the first one drawn, so a clip that starts inside one can
    // round a pixel differently), turned texts (paths) and groups (made the size of their clip).
    const std::vector<PixelBox>& wholeBoxes() const { return whole_; }

private:
    static constexpr std::int64_t kOpaqueMinArea = 64 * 64;

    // Whether the bitmap is drawn pixel for pixel, and where (after pixel snapping).
    static bool pixelForPixel(const Bitmap& b, const Matrix& m, Matrix& placed) {
        placed = m;
        const bool unscaled = m.b == 0 && m.c == 0 && std::abs(m.a) == 1 && std::abs(m.d) == 1;
        if (b.pixelSnapping && unscaled) placed.tx = std::round(placed.tx), placed.ty = std::round(placed.ty);
        return placed.a == 1 && placed.d == 1 && placed.b == 0 && placed.c == 0 && placed.tx == std::round(placed.tx) &&
               placed.ty == std::round(placed.ty) && std::abs(placed.tx) < 1e8 && std::abs(placed.ty) < 1e8;
    }

    void leaveTrail(const DisplayObject& n) {
        trail_->push_back({&n, kNodeLines});
        const auto* nc = static_cast<const NodeCache*>(n.renderCache());
        if (!nc) return;
        trail_->push_back({nc, lines(sizeof(NodeCache))});
        for (const cairo_surface_t* picture : {nc->surface, nc->vector, nc->coreColour, nc->scaled})
            if (picture) trail_->push_back({picture, kPictureLines});
    }

    void noteOpaque(const Bitmap& b, const Matrix& mm) {
        const auto& bd = *b.bitmapData();
        if (!bd.coverage().opaque) return;
        const int x = int(mm.tx), y = int(mm.ty);
        PixelBox box = PixelBox{x, y, x + bd.width(), y + bd.height()}.intersected(frame_);
        if (box.area() >= kOpaqueMinArea) opaque_.push_back(box);
    }

    // Antialiasing and whole-pixel rounding reach a pixel or so past the exact bounds.
    static constexpr int kDrawingPad = 2;
    static constexpr int kGroupPad = 3;
    static constexpr std::uint64_t kTagGroup = 0x67726F7570ull, kTagDrawing = 0x64726177ull,
                                   kTagChildren = 0x6B696473ull;

    // A container marks its old and new area when children it had and still has changed their
    // order; children that came or went, and its area, are noted by the children themselves.
    // The boxes come by value, in registers: through a reference they went to memory and back.
    void noteOrder(const DisplayObjectContainer& c, PixelBox area, std::uint64_t order) {
        auto [record, fresh] = records_.tryEmplace(c.serial() * 2 + 1);
        Renderer::NodeRecord& r = *record;
        if (trail_) trail_->push_back({record, 1});
        if (r.pass != pass_) ++seen_;
        if (!fresh && r.look != order && (serialsNow_ ? reorderedKept(r.order, c) : reordered(r.order, c))) {
            dirty_.add(r.box);
            dirty_.add(area);
        }
        if (fresh || r.look != order) {
            r.order.clear();
            for (const auto& child : c.children()) r.order.push_back(child->serial());
        }
        r.box = area, r.look = order, r.pass = pass_;
    }

    static bool reordered(const std::vector<std::uint64_t>& before, const DisplayObjectContainer& c) {
        std::unordered_set<std::uint64_t> now, then(before.begin(), before.end());
        for (const auto& child : c.children()) now.insert(child->serial());
        std::vector<std::uint64_t> keptBefore, keptNow;
        for (auto id : before)
            if (now.count(id)) keptBefore.push_back(id);
        for (const auto& child : c.children())
            if (then.count(child->serial())) keptNow.push_back(child->serial());
        return keptBefore != keptNow;
    }

    // As reordered, without sets: the serials of both sides sorted into the kept lists, and the
    // children both sides hold compared in their order, one by one.
    bool reorderedKept(const std::vector<std::uint64_t>& before, const DisplayObjectContainer& c) {
        std::vector<std::uint64_t>& now = *serialsNow_;
        std::vector<std::uint64_t>& then = *serialsThen_;
        const auto& children = c.children();
        now.clear();
        for (const auto& child : children) now.push_back(child->serial());
        std::sort(now.begin(), now.end());
        then.assign(before.begin(), before.end());
        std::sort(then.begin(), then.end());
        auto i = before.begin();
        auto j = children.begin();
        for (;;) {
            while (i != before.end() && !std::binary_search(now.begin(), now.end(), *i)) ++i;
            while (j != children.end() && !std::binary_search(then.begin(), then.end(), (*j)->serial())) ++j;
            if (i == before.end() || j == children.end()) return (i == before.end()) != (j == children.end());
            if (*i != (*j)->serial()) return true;
            ++i, ++j;
        }
    }

    void note(std::uint64_t key, PixelBox box, std::uint64_t look) {
        auto [record, fresh] = records_.tryEmplace(key);
        Renderer::NodeRecord& r = *record;
        if (trail_) trail_->push_back({record, 1});
        if (r.pass != pass_) ++seen_;
        if (fresh) {
            dirty_.add(box);
        } else if (r.look != look || !(r.box == box)) {
            dirty_.add(r.box);
            dirty_.add(box);
        }
        r.box = box, r.look = look, r.pass = pass_;
    }

    Renderer::RecordTable& records_;
    DirtyRegions& dirty_;
    PixelBox frame_;
    std::uint64_t pass_;
    bool steppedTurns_;
    std::size_t seen_ = 0;
    std::vector<PixelBox>& opaque_;
    std::vector<PixelBox>& whole_;
    std::vector<std::uint64_t>* serialsNow_;  // none: reordered, with sets, as it was
    std::vector<std::uint64_t>* serialsThen_;
    std::vector<Renderer::TrailMark>* trail_ = nullptr;
    std::vector<Renderer::DrawItem>* list_ = nullptr;
};

// Paints the stage colour over a region drawn again, but not where an opaque bitmap covers it
// anyway (the one that covers most of the region): that bitmap is copied over whatever is there.
void paintBackground(cairo_t* cr, std::uint32_t color, const PixelBox& region,
                     const std::vector<PixelBox>& opaque, const detail::DirectTarget* direct) {
    PixelBox cover;
    for (const PixelBox& o : opaque) {
        const PixelBox in = o.intersected(region);
        if (in.area() > cover.area()) cover = in;
    }
    if (cover == region) return;
    // The region less the cover.
    PixelBox around[4] = {region};
    const int n = cover.empty() ? 1 : boxesAround(region, cover, around);
    if (direct) {
        // The colour as cairo gives pixman an opaque one: sixteen bits a channel.
        const pixman_color_t c{std::uint16_t(((color >> 16) & 0xFF) * 257),
                               std::uint16_t(((color >> 8) & 0xFF) * 257),
                               std::uint16_t((color & 0xFF) * 257), 0xFFFF};
        pixman_box32_t boxes[4];
        for (int i = 0; i < n; ++i) boxes[i] = {around[i].x0, around[i].y0, around[i].x1, around[i].y1};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, direct->image, &c, n, boxes);
        return;
    }
    cairo_save(cr);
    for (int i = 0; i < n; ++i)
        cairo_rectangle(cr, around[i].x0, around[i].y0, around[i].x1 - around[i].x0,
                        around[i].y1 - around[i].y0);
    cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

PaintRecording::~PaintRecording() {
    release();
}

void PaintRecording::release() {
    // The recording first: its paints hold on to the kept surfaces, which need copying no more.
    if (surface_) cairo_surface_destroy(static_cast<cairo_surface_t*>(surface_));
    surface_ = nullptr;
    for (void* s : sources_) cairo_surface_destroy(static_cast<cairo_surface_t*>(s));
    sources_.clear();
}

void PaintRecording::replay(BitmapData& target, double* tookSeconds,
                            const std::function<void()>& justBefore) const {
    if (!surface_ || target.disposed()) return;
    cairo_surface_t* s = detail::wrapSurface(target);
    cairo_t* cr = cairo_create(s);
    // cairo plays a recording painted with SOURCE straight onto the target, but first clears
    // what it covers, unless it knows the target to be clear: it does after a clear paint of
    // the same surface. The pixels are kept aside over that paint and put back behind cairo's
    // back, so that the recorded paints land on them, untimed.
    const std::size_t pixels = std::size_t(target.width()) * std::size_t(target.height());
    const std::vector<std::uint32_t> held(target.data(), target.data() + pixels);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_surface_flush(s);
    std::memcpy(target.data(), held.data(), pixels * sizeof(std::uint32_t));
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(surface_), 0, 0);
    if (justBefore) justBefore();
    const auto t0 = std::chrono::steady_clock::now();
    cairo_paint(cr);
    const auto t1 = std::chrono::steady_clock::now();
    if (tookSeconds) *tookSeconds = std::chrono::duration<double>(t1 - t0).count();
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    target.touch();
}

PixelBox PixelBox::united(const PixelBox& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

PixelBox PixelBox::intersected(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

Renderer::Renderer() : frame_(std::make_shared<BitmapData>(0, 0, false)), dirtyRegions_(dirtyRegionsByDefault()) {}

bool Renderer::dirtyRegionsByDefault() {
    static const bool on = [] {
        const char* v = std::getenv("VEXMOOR_WHOLE_FRAMES");
        return !(v && std::string_view(v) == "1");
    }();
    return on;
}
Renderer::~Renderer() = default;

Renderer::TurnedPictureStats Renderer::turnedPictureStats() {
    return TurnedPictures::instance().stats();
}

void Renderer::releaseTurnedPictures() {
    TurnedPictures::instance().clear();
}

std::pair<Renderer::NodeRecord*, bool> Renderer::RecordTable::tryEmplace(std::uint64_t key) {
    // At most half full, counting the records forgotten (their slots still end no search).
    if ((size_ + gone_ + 1) * 2 > slots_.size()) rehash(std::max<std::size_t>(64, (size_ + 1) * 2));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    Slot* reuse = nullptr;
    for (;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.key == key) return {&s.record, false};
        if (s.key == kGone) {
            if (!reuse) reuse = &s;
        } else if (s.key == kEmpty) {
            Slot& into = reuse ? *reuse : s;
            if (reuse) --gone_;
            into.key = key;
            ++size_;
            return {&into.record, true};
        }
    }
}

void Renderer::RecordTable::rehash(std::size_t capacity) {
    std::size_t n = 64;
    while (n < capacity) n *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(n, Slot{});
    shift_ = 64 - std::countr_zero(n);
    size_ = gone_ = 0;
    for (Slot& s : old)
        if (s.key < kGone) {
            auto [r, fresh] = tryEmplace(s.key);
            *r = std::move(s.record);
        }
}

void Renderer::RecordTable::clear() {
    slots_.clear();
    size_ = gone_ = 0;
    shift_ = 64;
}

bool Renderer::renderStage(const Stage& stage) {
    double scale = stage.contentScale();
    int w = int(std::lround(stage.stageWidth() * scale)), h = int(std::lround(stage.stageHeight() * scale));
    if (w <= 0 || h <= 0 || w > BitmapData::kMaxSide || h > BitmapData::kMaxSide) {
        if (!frame_->disposed()) frame_ = std::make_shared<BitmapData>(0, 0, false);
        records_.clear();
        redrawAll_ = true;
        ++framesSkipped_;
        return false;
    }
    const PixelBox whole{0, 0, w, h};
    const Matrix base = Matrix::scaling(scale, scale);
    std::uint64_t sig = mix(mixD(mix(std::uint64_t(w) << 32 | std::uint64_t(h), scale), stage.color), 0x5747);
    sig = mixMatrix(sig, stage.localMatrix());
    const bool sizeChanged = frame_->width() != w || frame_->height() != h;
    const bool all = redrawAll_ || sizeChanged || sig != lastSignature_;

    const NotedWalk walk(notedWalk_);
    const std::uint64_t pass = nextPass();
    DirtyRegions dirty(whole, scratch_.boxes, scratch_.cells);
    Collector collector(records_, dirty, whole, pass, steppedTurns_, scratch_.opaque, scratch_.whole,
                        keptOrderRoom_ ? &scratch_.serialsNow : nullptr, keptOrderRoom_ ? &scratch_.serialsThen : nullptr);
    if (readAhead_) {
        // What the walk reads lies all over memory, seldom in the caches (or even the address
        // cache) by the next frame; read in the walk's order, each node waited for memory before
        // its children could be found. Everything the last walk read is asked for at once here
        // (a node gone since is only an address: asking for it reads nothing), and the walk finds
        // most of it come.
        for (const TrailMark& mark : trail_) {
            const char* p = static_cast<const char*>(mark.at);
            for (int i = 0; i < mark.lines; ++i) __builtin_prefetch(p + 64 * i);
        }
        trail_.clear();
        collector.leaveTrailIn(&trail_);
    }
    const bool listed = drawList_ && notedWalk_;
    if (listed) collector.listIn(&scratch_.drawList);
    collector.content(stage, base, 1);
    collector.sweep();
    if (!all && dirty.empty()) {
        ++framesSkipped_;
        return false;
    }
    // Drawn whole past 60 % of the frame; regions are merged only where they may stay below.
    auto pastWhole = [&](std::int64_t area) { return area * 5 > whole.area() * 3; };
    // The boxes cover at most the sum of their areas: below the bound, no need to count.
    const bool surelyWhole = all || !dirtyRegions_ ||
                             ((!notedWalk_ || pastWhole(dirty.area())) && pastWhole(dirty.coveredAtLeast()));
    if (!surelyWhole) {
        dirty.finish();
        dirty.embrace(collector.wholeBoxes());
        dirty.finish();
    }
    const std::vector<PixelBox>& regions = dirty.boxes();
    const bool drawWhole = surelyWhole || pastWhole(dirty.area());
    redrawAll_ = false;
    lastSignature_ = sig;
    lastWhole_ = drawWhole;
    if (drawWhole) redrawn_.assign(1, whole);
    else redrawn_.assign(regions.begin(), regions.end());

    if (sizeChanged) frame_ = std::make_shared<BitmapData>(w, h, false, 0xFF000000);
    cairo_surface_t* s = detail::wrapSurface(*frame_);
    cairo_t* cr = cairo_create(s);
    // The frame's own pixels, for the paints that need no cairo (never the recording's).
    pixman_image_t* framePixels = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, frame_->data(), w * 4);
    detail::DirectTarget direct{framePixels, 0, 0, w, h};
    auto drawFrame = [&](cairo_t* target) {
        Ctx ctx{target, base * stage.localMatrix().inverted(), false, whole};
        if (target == cr && framePixels) ctx.direct = &direct;
        ctx.vectorPictures = true;
        ctx.steppedTurns = steppedTurns_;
        ctx.pass = pass;
        auto drawStage = [&] {
            if (!listed) return drawContent(ctx, stage, base, 1);
            // The stage's own drawing, then its subtree from the list.
            if (detail::drawableMatrix(base)) drawOwn(ctx, stage, base, 1);
            drawListed(ctx, scratch_.drawList);
        };
        if (drawWhole) {
            paintBackground(target, stage.color, whole, collector.opaqueBoxes(), ctx.direct);
            drawStage();
            return;
        }
        // One region at a time: a clip of one rectangle keeps cairo on its fast paths, where a
        // clip of many would composite through a mask as large as all of them together.
        std::vector<PixelBox> one(1);
        ctx.regions = &one;
        for (const auto& r : regions) {
            one[0] = r;
            direct.clipX0 = r.x0, direct.clipY0 = r.y0, direct.clipX1 = r.x1, direct.clipY1 = r.y1;
            cairo_save(target);
            cairo_rectangle(target, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            cairo_clip(target);
            paintBackground(target, stage.color, r, collector.opaqueBoxes(), ctx.direct);
            drawStage();
            cairo_restore(target);
        }
    };
    drawFrame(cr);
    if (record_) {
        // The same drawing once more, into a recording; every picture it paints is made now.
        record_->release();
        const cairo_rectangle_t extents{0, 0, double(w), double(h)};
        cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
        cairo_t* rc = cairo_create(rec);
        if (record_->fromOwnPixels_) tKeptSources = &record_->sources_;
        drawFrame(rc);
        tKeptSources = nullptr;
        cairo_destroy(rc);
        record_->surface_ = rec;
        record_ = nullptr;
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        // Whatever was drawn after the failure is missing: draw the next frame whole.
        static bool traced = false;
        if (!traced) trace(std::string("Renderer: a frame failed: ") + cairo_status_to_string(cairo_status(cr)));
        traced = true;
        redrawAll_ = true;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    if (framePixels) pixman_image_unref(framePixels);
    frame_->touch();
    ++framesDrawn_;
    return true;
}

namespace {
// Keeps what the texts under `source` look like in the pixels they were drawn into, so that a
// check of the screen still finds them once the piece has become one bitmap. A text that
// reaches past the pixels' edge is cut there.
void bakeTexts(const DisplayObject& source, const Matrix& toPixels, BitmapData& into) {
    const Rectangle pixels = into.rect();
    std::function<void(const DisplayObject&)> visit = [&](const DisplayObject& node) {
        if (!node.visible || node.alpha <= 0 || node.isMask()) return;
        const Matrix m = toPixels * node.concatenatedMatrix();
        if (auto* field = dynamic_cast<const TextField*>(&node)) {
            if (!field->text().empty()) {
                BakedText t;
                t.text = field->text();
                t.box = m.apply(field->contentBounds());
                const Rectangle ink = m.apply(field->shownInk());
                t.ink = ink.intersected(pixels);
                constexpr double kEdge = 0.75;
                t.cut = field->fit().cut() || (!ink.isEmpty() && (ink.x < -kEdge || ink.y < -kEdge ||
                                                                   ink.right() > pixels.width + kEdge ||
                                                                   ink.bottom() > pixels.height + kEdge));
                if (into.bakedTexts.size() < BitmapData::kMaxBakedTexts) into.bakedTexts.push_back(std::move(t));
            }
        } else if (auto* bitmap = dynamic_cast<const Bitmap*>(&node); bitmap && bitmap->bitmapData()) {
            for (const auto& inner : bitmap->bitmapData()->bakedTexts) {
                BakedText t = inner;
                t.box = m.apply(inner.box);
                t.ink = m.apply(inner.ink).intersected(pixels);
                if (into.bakedTexts.size() < BitmapData::kMaxBakedTexts) into.bakedTexts.push_back(std::move(t));
            }
        }
        if (auto* box = dynamic_cast<const DisplayObjectContainer*>(&node))
            for (const auto& child : box->children()) visit(*child);
    };
    visit(source);
}
}  // namespace

void Renderer::drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix, const ColorTransform* ct,
                        bool smoothing) {
    if (target.disposed()) return;
    signature(source);
    bool transform = ct && !ct->isIdentity();
    std::shared_ptr<BitmapData> layer = transform ? BitmapData::create(target.width(), target.height(), true, 0) : nullptr;
    BitmapData& into = transform ? *layer : target;
    cairo_surface_t* s = detail::wrapSurface(into);
    cairo_t* cr = cairo_create(s);
    Ctx ctx{cr, matrix * source.concatenatedMatrix().inverted(), smoothing, PixelBox{0, 0, into.width(), into.height()}};
    drawContent(ctx, source, matrix, 1);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    bakeTexts(source, matrix * source.concatenatedMatrix().inverted(), target);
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
    Ctx ctx{cr, m * root.concatenatedMatrix().inverted(), false, PixelBox{0, 0, width, height}};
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
