/*
 * Draws vector graphics through cairo, tests points against the same paths, and does the pixel
 * work of bitmaps. Painting and hit testing both replay their PathOp steps through appendPath, so
 * they share one geometry. Bitmap pixels are stored as premultiplied 32-bit ARGB, which cairo can
 * use directly, so wrapSurface lends them out without a copy. Edits move revision_, which the
 * coverage and half-size caches compare before reusing a result; code that writes through a
 * wrapped surface has to report the change itself.
 */
#include "platform/render/CairoDraw.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Trace.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"

namespace platform::detail {

// The surface borrows the pixels, so it must be destroyed before the bitmap is disposed or freed.
// A disposed bitmap gives an empty surface, which still has to be destroyed.
cairo_surface_t* wrapSurface(BitmapData& data) {
    if (data.disposed()) return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 0);
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data.data()),
                                               data.transparent() ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                               data.width(), data.height(), data.width() * 4);
}

cairo_surface_t* wrapSurface(const BitmapData& data) { return wrapSurface(const_cast<BitmapData&>(data)); }

// A matrix cairo cannot invert puts the context into a lasting error state, so matrices are
// screened here. One NaN or infinite entry makes the sum not finite, and a scale of 0 gives
// determinant 0.
bool drawableMatrix(const Matrix& m) {
    // Below this the area drawn is far under a pixel for any size a node can have.
    constexpr double kMinDeterminant = 1e-12;
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty) && std::isfinite(det) && std::abs(det) >= kMinDeterminant;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

// Cairo has only cubic curves, so cx and cy follow the current point to convert a quadratic: from
// (0,0) with control (3,3) and end (6,0), the cubic controls become (2,2) and (4,2).
void appendPath(cairo_t* cr, const std::vector<PathOp>& path) {
    double cx = 0, cy = 0;
    for (const auto& op : path) {
        const double* p = op.p;
        switch (op.kind) {
        case PathOp::Kind::Move: cairo_move_to(cr, p[0], p[1]), cx = p[0], cy = p[1]; break;
        case PathOp::Kind::Line: cairo_line_to(cr, p[0], p[1]), cx = p[0], cy = p[1]; break;
        case PathOp::Kind::Quad:
            // Quadratic to cubic.
            cairo_curve_to(cr, cx + 2.0 / 3 * (p[0] - cx), cy + 2.0 / 3 * (p[1] - cy), p[2] + 2.0 / 3 * (p[0] - p[2]),
                           p[3] + 2.0 / 3 * (p[1] - p[3]), p[2], p[3]);
            cx = p[2], cy = p[3];
            break;
        case PathOp::Kind::Cubic: cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]), cx = p[4], cy = p[5]; break;
        case PathOp::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

namespace {
void setRgba(cairo_t* cr, std::uint32_t rgb, double a) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a);
}

void setFill(cairo_t* cr, const FillStyle& f, double alpha) {
    if (f.solid || !f.gradient) return setRgba(cr, f.color, f.alpha * alpha);
    const Gradient& g = *f.gradient;
    cairo_pattern_t* pat = g.type == Gradient::Type::Linear ? cairo_pattern_create_linear(-819.2, 0, 819.2, 0)
                                                            : cairo_pattern_create_radial(0, 0, 0, 0, 0, 819.2);
    // The number of colors sets the count, so ratios and alphas need at least as many entries. A
    // ratio of 127.5 lands at offset 0.5; ratios outside 0 to 255 are held to the ends.
    for (size_t i = 0; i < g.colors.size(); ++i) {
        std::uint32_t c = g.colors[i];
        cairo_pattern_add_color_stop_rgba(pat, std::clamp(g.ratios[i], 0.0, 255.0) / 255.0, ((c >> 16) & 0xFF) / 255.0,
                                          ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, g.alphas[i] * alpha);
    }
    // A gradient box cairo cannot invert would leave the pattern, and the context it is set
    // on, in an error state; it is drawn unplaced instead.
    cairo_matrix_t pm;
    // Cairo's pattern matrix leads from user space to pattern space, the reverse of the gradient's
    // own matrix, hence the inversion.
    cairo_matrix_init(&pm, g.matrix.a, g.matrix.b, g.matrix.c, g.matrix.d, g.matrix.tx, g.matrix.ty);
    if (drawableMatrix(g.matrix) && cairo_matrix_invert(&pm) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(pat, &pm);
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
}

void strokeRun(cairo_t* cr, const Graphics::StrokeRun& s, double alpha) {
    appendPath(cr, s.path);
    setRgba(cr, s.line.color, s.line.alpha * alpha);
    if (s.line.thickness <= 0) {
        // The thinnest line: one device pixel whatever the scale.
        double ux = 1, uy = 1;
        // One device pixel is turned into user units: at scale 2 it measures 0.5, which the scale
        // brings back to 1.
        cairo_device_to_user_distance(cr, &ux, &uy);
        cairo_set_line_width(cr, std::max(std::abs(ux), std::abs(uy)));
    } else {
        cairo_set_line_width(cr, s.line.thickness);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}
}  // namespace

void paintGraphics(cairo_t* cr, const Graphics& g, double alpha) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto& item : g.items()) {
        if (item.hasFill && !item.fillPath.empty()) {
            cairo_new_path(cr);
            appendPath(cr, item.fillPath);
            cairo_close_path(cr);
            setFill(cr, item.fill, alpha);
            cairo_fill(cr);
        }
        for (const auto& s : item.strokes) strokeRun(cr, s, alpha);
    }
    cairo_new_path(cr);
}

}  // namespace platform::detail

namespace platform {

// A small context used only to ask cairo whether a point is inside a path.
namespace {
// One context is kept and shared by the hit tests, so they must not run on two threads at once.
// Its 1 x 1 size does not matter, since cairo's point tests ignore surface size.
cairo_t* hitContext() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}
}  // namespace

bool Graphics::hitTest(Point p) const {
    if (!bounds().contains(p.x, p.y)) return false;
    cairo_t* cr = hitContext();
    cairo_identity_matrix(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (const auto& item : items()) {
        if (item.hasFill && !item.fillPath.empty()) {
            cairo_new_path(cr);
            detail::appendPath(cr, item.fillPath);
            cairo_close_path(cr);
            if (cairo_in_fill(cr, p.x, p.y)) return cairo_new_path(cr), true;
        }
        for (const auto& s : item.strokes) {
            cairo_new_path(cr);
            detail::appendPath(cr, s.path);
            // A stroke is tested at least 1 unit wide, so a line of thickness 0 can still be hit
            // within half a unit of its centre.
            cairo_set_line_width(cr, std::max(1.0, s.line.thickness));
            if (cairo_in_stroke(cr, p.x, p.y)) return cairo_new_path(cr), true;
        }
    }
    cairo_new_path(cr);
    return false;
}

// Without shapeFlag the whole bounding box counts as hit, holes and empty corners included; with
// it the filled and stroked paths decide.
bool Shape::hitContent(Point local, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(local) : graphics_.bounds().contains(local.x, local.y);
}

bool Sprite::hitContent(Point local, bool shapeFlag) const {
    return shapeFlag ? graphics_.hitTest(local) : graphics_.bounds().contains(local.x, local.y);
}

// ---- BitmapData ----

namespace {
// Adding 127 rounds to the nearest: 0x80FF0000 has alpha 128, so red becomes (255 * 128 + 127) /
// 255 = 128 and the result is 0x80800000. Alpha 0 drops the colour altogether.
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (pm((argb >> 16) & 0xFF) << 16) | (pm((argb >> 8) & 0xFF) << 8) | pm(argb & 0xFF);
}
// Low alpha loses colour for good: at alpha 1 a channel of 200 is stored as 1 and read back as
// 255. The cap holds channels that exceed their alpha.
std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}
}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillArgb) : transparent_(transparent) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        // A size of 0 x 0 asks for an empty bitmap, as clone and halfSize do, so it goes untraced.
        // Neither case allocates pixels.
        if (width != 0 || height != 0) trace("BitmapData: refused size " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    width_ = width, height_ = height;
    if (!transparent_) fillArgb |= 0xFF000000;
    pixels_.assign(size_t(width) * height, premultiply(fillArgb));
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t p = pixels_[size_t(y) * width_ + x];
    return transparent_ ? unpremultiply(p) : (p | 0xFF000000);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000;
    pixels_[size_t(y) * width_ + x] = premultiply(argb);
    ++revision_;
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    // Position is floored and size rounded, separately: x 1.7 with width 2.4 fills columns 1 and
    // 2. Clipping to the bitmap keeps the row fills inside pixels_.
    Rectangle c = Rectangle{std::floor(r.x), std::floor(r.y), std::round(r.width), std::round(r.height)}.intersected(rect());
    if (c.isEmpty()) return;
    if (!transparent_) argb |= 0xFF000000;
    std::uint32_t v = premultiply(argb);
    for (int yy = int(c.y); yy < int(c.bottom()); ++yy)
        std::fill_n(pixels_.begin() + size_t(yy) * width_ + size_t(c.x), size_t(c.width), v);
    ++revision_;
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point dest, bool mergeAlpha) {
    if (disposed() || source.disposed()) return;
    Rectangle s = Rectangle{std::floor(sourceRect.x), std::floor(sourceRect.y), std::round(sourceRect.width),
                            std::round(sourceRect.height)}
                      .intersected(source.rect());
    if (s.isEmpty()) return;
    // When clipping cuts the source's left or top, the target moves by the same amount: a source x
    // of -3 with dest x 10 starts reading at 0 and writing at 13.
    int dx0 = int(std::floor(dest.x)) + int(s.x - std::floor(sourceRect.x));
    int dy0 = int(std::floor(dest.y)) + int(s.y - std::floor(sourceRect.y));
    for (int row = 0; row < int(s.height); ++row) {
        int sy = int(s.y) + row, dy = dy0 + row;
        if (dy < 0 || dy >= height_) continue;
        for (int col = 0; col < int(s.width); ++col) {
            int sx = int(s.x) + col, dx = dx0 + col;
            if (dx < 0 || dx >= width_) continue;
            std::uint32_t sp = source.pixels_[size_t(sy) * source.width_ + sx];
            if (!source.transparent_) sp |= 0xFF000000;
            std::uint32_t& dp = pixels_[size_t(dy) * width_ + dx];
            if (!mergeAlpha || (sp >> 24) == 255) {
                dp = sp;
            } else {
                // Source-over on premultiplied channels: 0x80808080 over 0xFF000000 keeps 127/255
                // of the target, giving alpha 128 + 127 = 255 and colour 128, so 0xFF808080.
                std::uint32_t ia = 255 - (sp >> 24);
                auto ch = [&](int sh) {
                    std::uint32_t v = ((sp >> sh) & 0xFF) + (((dp >> sh) & 0xFF) * ia + 127) / 255;
                    return std::min<std::uint32_t>(v, 255) << sh;
                };
                dp = ch(24) | ch(16) | ch(8) | ch(0);
            }
            if (!transparent_) dp |= 0xFF000000;
        }
    }
    ++revision_;
}

// Computed again only once revision_ has moved. The reference points at the cached member, so a
// later call can change what it shows.
const BitmapData::Coverage& BitmapData::coverage() const {
    if (coverageRevision_ == revision_) return coverage_;
    coverageRevision_ = revision_;
    coverage_ = {};
    if (disposed()) return coverage_;
    if (!transparent_) {
        coverage_ = {true, 0, 0, width_, height_};
        return coverage_;
    }
    detail::inkExtents(pixels_.data(), width_, height_, width_, coverage_.x0, coverage_.y0, coverage_.x1, coverage_.y1);
    coverage_.opaque = std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    return coverage_;
}

// Sides round up: width 5 gives 3, and the last column averages column 4 with itself. A call after
// an edit replaces the cached bitmap, so don't hold the reference across edits.
const BitmapData& BitmapData::halfSize() const {
    if (half_ && halfRevision_ == revision_) return *half_;
    halfRevision_ = revision_;
    const int hw = std::max(1, (width_ + 1) / 2), hh = std::max(1, (height_ + 1) / 2);
    if (disposed()) {
        half_ = std::make_shared<BitmapData>(0, 0, transparent_);
        return *half_;
    }
    half_ = std::make_shared<BitmapData>(hw, hh, transparent_, 0);
    std::uint32_t* out = half_->pixels_.data();
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x) {
            const int x0 = 2 * x, y0 = 2 * y, x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
            const std::uint32_t p[4] = {pixels_[size_t(y0) * width_ + x0], pixels_[size_t(y0) * width_ + x1],
                                        pixels_[size_t(y1) * width_ + x0], pixels_[size_t(y1) * width_ + x1]};
            // Averaging premultiplied channels weighs colour by alpha, so transparent neighbours
            // do not tint the edge. Values 255, 255, 0 and 0 give 512 / 4 = 128.
            std::uint32_t v = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                std::uint32_t sum = 2;  // rounds to nearest
                for (std::uint32_t q : p) sum += (q >> sh) & 0xFF;
                v |= (sum / 4) << sh;
            }
            out[size_t(y) * hw + x] = v;
        }
    return *half_;
}

// Shared bitmaps ignore the call and keep their pixels. For others the revision moves, so cached
// coverage and half size are not reused.
void BitmapData::dispose() {
    if (shared_) return;
    pixels_.clear();
    pixels_.shrink_to_fit();
    width_ = height_ = 0;
    ++revision_;
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    auto c = std::make_shared<BitmapData>(0, 0, transparent_);
    c->width_ = width_, c->height_ = height_, c->pixels_ = pixels_;
    c->bakedTexts = bakedTexts;
    return c;
}

bool saveImagePng(const BitmapData& image, const std::string& path) {
    if (image.disposed()) {
        trace("saveImagePng: empty image, nothing written to " + path);
        return false;
    }
    cairo_surface_t* s = detail::wrapSurface(image);
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS) {
        trace("saveImagePng: could not write " + path + ": " + cairo_status_to_string(st));
        return false;
    }
    return true;
}

// Returns null when reading fails or BitmapData refuses the size. Cairo reports failure through an
// error surface, which needs destroying too.
std::shared_ptr<BitmapData> loadImagePng(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        trace("loadImagePng: could not read " + path);
        cairo_surface_destroy(s);
        return nullptr;
    }
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    auto bd = BitmapData::create(w, h, true, 0);
    if (bd->disposed()) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_t* d = detail::wrapSurface(*bd);
    cairo_t* cr = cairo_create(d);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE replaces the target pixels instead of blending, so the image's alpha is carried over
    // as it is.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(d);
    cairo_surface_destroy(s);
    // Cairo wrote the pixels directly, without moving the revision.
    bd->touch();
    return bd;
}

// ---- Bitmap ----

Rectangle Bitmap::contentBounds() const {
    if (!bitmapData_ || bitmapData_->disposed()) return {};
    return bitmapData_->rect();
}

// Disposes the data itself, not just this reference, so another Bitmap showing the same unshared
// data goes empty as well.
void Bitmap::clearContent() {
    if (bitmapData_) bitmapData_->dispose();
    bitmapData_.reset();
    markContentChanged();
}

std::uint64_t Bitmap::contentSignature() const {
    // pixelSnapping is a plain field: it enters here, so that a group holding the bitmap sees it too.
    std::uint64_t s = contentRevision() * 1000003u + (pixelSnapping ? 1 : 2);
    // The address tells apart two bitmaps with equal revisions, so swapping one for the other
    // shows in the signature.
    if (bitmapData_) s ^= bitmapData_->revision() * 2654435761u + reinterpret_cast<std::uintptr_t>(bitmapData_.get());
    return s;
}

}  // namespace platform
