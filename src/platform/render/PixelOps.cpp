/*
 * Pixel work on 32-bit ARGB buffers: colour changes, glows, the search for inked areas, and
 * painting pictures onto the frame. The colour passes turn each premultiplied pixel into straight
 * colour, clamp the result and premultiply it again, while the glow blurs a separate plane of
 * alpha and mixes it back in premultiplied form. Painting first tries one direct pixman composite
 * and falls back to cairo when that reports false. The passes change the caller's buffer in place
 * and keep nothing between calls.
 */
#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "platform/render/CairoDraw.hpp"

namespace platform::detail {

namespace {
inline int clamp255(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5); }

// Gives straight colour on a 0 to 255 scale, unrounded: 0x80400000 has alpha 128 and red 64, so
// red becomes 64 * 255 / 128 = 127.5.
inline void unpack(std::uint32_t p, double& a, double& r, double& g, double& b) {
    a = (p >> 24) & 0xFF;
    // Without this the division below would be by zero; a transparent pixel has no colour to
    // recover.
    if (a == 0) {
        r = g = b = 0;
        return;
    }
    double k = 255.0 / a;
    r = ((p >> 16) & 0xFF) * k, g = ((p >> 8) & 0xFF) * k, b = (p & 0xFF) * k;
}

// Expects channels already clamped to 0..255, so that no product exceeds the alpha or spills into
// the next byte. Red 128 at alpha 128 gives (16384 + 127) / 255 = 64.
inline std::uint32_t pack(int a, int r, int g, int b) {
    if (a <= 0) return 0;
    auto pm = [a](int c) { return std::uint32_t((c * a + 127) / 255); };
    return (std::uint32_t(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

// One pass of a box blur of radius r over one channel, along rows or columns; values past
// the edges count as 0. Each line keeps one running sum, added to and taken from in the same
// order along the line whichever way the pass runs; columns are summed a whole row at a time
// so that memory is read in order.
void boxBlur(std::vector<float>& v, std::vector<float>& out, int w, int h, int r, bool horizontal) {
    if (r <= 0) return;
    out.resize(v.size());
    // The divisor is the full window even at the edges, where part of it lies outside, so values
    // fade there instead of being averaged over fewer pixels.
    const float norm = 1.0f / float(2 * r + 1);
    if (horizontal) {
        for (int line = 0; line < h; ++line) {
            const float* in = v.data() + std::size_t(line) * w;
            float* o = out.data() + std::size_t(line) * w;
            float sum = 0;
            for (int i = -r; i <= r; ++i)
                if (i >= 0 && i < w) sum += in[i];
            for (int i = 0; i < w; ++i) {
                o[i] = sum * norm;
                // The sum now covers i - r to i + r; for the next pixel one value enters and one
                // leaves. With r = 2 and i = 3 the window 1..5 gains 6 and loses 1.
                const int add = i + r + 1, drop = i - r;
                sum += (add < w ? in[add] : 0.0f) - (drop >= 0 ? in[drop] : 0.0f);
            }
        }
    } else {
        std::vector<float> sum(std::size_t(w), 0.0f);
        auto row = [&](int y) { return v.data() + std::size_t(y) * w; };
        for (int i = -r; i <= r; ++i)
            if (i >= 0 && i < h) {
                const float* in = row(i);
                for (int x = 0; x < w; ++x) sum[std::size_t(x)] += in[x];
            }
        for (int y = 0; y < h; ++y) {
            float* o = out.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x) o[x] = sum[std::size_t(x)] * norm;
            const int add = y + r + 1, drop = y - r;
            const float* a = add < h ? row(add) : nullptr;
            const float* d = drop >= 0 ? row(drop) : nullptr;
            for (int x = 0; x < w; ++x) sum[std::size_t(x)] += (a ? a[x] : 0.0f) - (d ? d[x] : 0.0f);
        }
    }
    // The result ends up in v, and out keeps the old buffer, which the next pass reuses without
    // allocating.
    v.swap(out);
}
}  // namespace

void applyColorTransform(std::uint32_t* px, int count, const ColorTransform& ct) {
    for (int i = 0; i < count; ++i) {
        double a, r, g, b;
        unpack(px[i], a, r, g, b);
        // A transparent pixel can only become visible through a positive alpha offset; its colour
        // then comes from the colour offsets alone.
        if (a == 0 && ct.alphaOffset <= 0) continue;
        px[i] = pack(clamp255(a * ct.alphaMultiplier + ct.alphaOffset), clamp255(r * ct.redMultiplier + ct.redOffset),
                     clamp255(g * ct.greenMultiplier + ct.greenOffset), clamp255(b * ct.blueMultiplier + ct.blueOffset));
    }
}

// Each output channel is one row of five numbers: weights for red, green, blue and alpha, then an
// offset on the 0 to 255 scale. Transparent pixels are not skipped, since the alpha offset may
// make them visible.
void applyColorMatrix(std::uint32_t* px, int count, const ColorMatrixFilter& f) {
    const auto& m = f.matrix;
    for (int i = 0; i < count; ++i) {
        double a, r, g, b;
        unpack(px[i], a, r, g, b);
        double nr = m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4];
        double ng = m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9];
        double nb = m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14];
        double na = m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19];
        px[i] = pack(clamp255(na), clamp255(nr), clamp255(ng), clamp255(nb));
    }
}

void applyGlow(std::uint32_t* px, int w, int h, const GlowFilter& f) {
    if (w <= 0 || h <= 0) return;
    size_t n = size_t(w) * h;
    std::vector<float> alpha(n);
    for (size_t i = 0; i < n; ++i) {
        float a = float((px[i] >> 24) & 0xFF) / 255.0f;
        // An inner glow spreads from where the object is not, so the inverse of its alpha is
        // blurred.
        alpha[i] = f.inner ? 1.0f - a : a;
    }
    int passes = std::clamp(f.quality, 1, 3);
    // The blur sizes are whole widths, so the radius is half: a blurX of 6 gives radius 3, a
    // window of 7 pixels.
    int rx = std::max(0, int(std::lround(f.blurX / 2))), ry = std::max(0, int(std::lround(f.blurY / 2)));
    std::vector<float> scratch;
    for (int p = 0; p < passes; ++p) {
        boxBlur(alpha, scratch, w, h, rx, true);
        boxBlur(alpha, scratch, w, h, ry, false);
    }
    double cr = (f.color >> 16) & 0xFF, cg = (f.color >> 8) & 0xFF, cb = f.color & 0xFF;
    double strength = std::clamp(f.strength, 0.0, 255.0), ga0 = std::clamp(f.alpha, 0.0, 1.0);
    for (size_t i = 0; i < n; ++i) {
        double srcA = ((px[i] >> 24) & 0xFF) / 255.0;
        // Strength acts before the cap and the glow's alpha after it: a blurred 0.4 at strength 3
        // is capped to 1, and alpha 0.5 then makes it 0.5.
        double g = std::min(1.0, alpha[i] * strength) * ga0;
        // Outer: only where the object is not; inner: only where it is.
        g *= f.inner ? srcA : (1.0 - srcA);
        double gr = cr * g, gg = cg * g, gb = cb * g, gA = g * 255;  // premultiplied glow
        double sr = (px[i] >> 16) & 0xFF, sg = (px[i] >> 8) & 0xFF, sb = px[i] & 0xFF, sa = srcA * 255;
        double outA, outR, outG, outB;
        if (f.knockout) {
            outA = gA, outR = gr, outG = gg, outB = gb;
        } else if (f.inner) {  // glow over the object
            // The object's alpha is kept, so an inner glow recolours it without changing its
            // outline.
            outR = gr + sr * (1 - g), outG = gg + sg * (1 - g), outB = gb + sb * (1 - g), outA = sa;
        } else {  // object over the glow
            outR = sr + gr * (1 - srcA), outG = sg + gg * (1 - srcA), outB = sb + gb * (1 - srcA),
            outA = sa + gA * (1 - srcA);
        }
        auto c = [](double v) { return std::uint32_t(std::clamp(int(v + 0.5), 0, 255)); };
        // Channels are rounded apart from the alpha, so each is held to it below: a premultiplied
        // channel must not exceed its alpha.
        std::uint32_t A = c(outA);
        px[i] = (A << 24) | (std::min(c(outR), A) << 16) | (std::min(c(outG), A) << 8) | std::min(c(outB), A);
    }
}

void inkExtents(const std::uint32_t* px, int width, int height, int strideWords, int& x0, int& y0, int& x1, int& y1) {
    x0 = y0 = x1 = y1 = 0;
    auto row = [&](int y) { return px + std::size_t(y) * std::size_t(strideWords); };
    auto blank = [&](int y) {
        const std::uint32_t* r = row(y);
        for (int x = 0; x < width; ++x)
            if (r[x]) return false;
        return true;
    };
    int top = 0, bottom = height;
    while (top < bottom && blank(top)) ++top;
    // Nothing but zeros: the box stays all 0, which callers recognise by x1 <= x0.
    if (top == bottom) return;
    while (bottom > top && blank(bottom - 1)) --bottom;
    // The columns narrow row by row: each row is searched only outside the span found so far, so
    // once ink is found at 10..20 a later row is read only left of 10 and from 20 on.
    int left = width, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* r = row(y);
        int l = 0;
        while (l < left && !r[l]) ++l;
        left = std::min(left, l);
        int rr = width;
        while (rr > right && !r[rr - 1]) --rr;
        right = std::max(right, rr);
    }
    x0 = left, y0 = top, x1 = right, y1 = bottom;
}

void inkExtents(cairo_surface_t* image, int& x0, int& y0, int& x1, int& y1) {
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    if (!px || w <= 0 || h <= 0) {
        x0 = y0 = x1 = y1 = 0;
        return;
    }
    inkExtents(px, w, h, cairo_image_surface_get_stride(image) / 4, x0, y0, x1, y1);
}

bool paintDirect(const DirectTarget* to, const std::uint32_t* px, int width, int height, int strideBytes,
                 bool hasAlpha, double x, double y, int x0, int y0, int x1, int y1, double alpha, bool copy) {
    // Written so that NaN fails too; the bound keeps the conversions to int below in range.
    if (!to || !(std::abs(x) < 1e8 && std::abs(y) < 1e8) || x != std::floor(x) || y != std::floor(y))
        return false;
    const int ix = int(x), iy = int(y);
    const int dx0 = std::max(ix + x0, to->clipX0), dy0 = std::max(iy + y0, to->clipY0);
    const int dx1 = std::min(ix + x1, to->clipX1), dy1 = std::min(iy + y1, to->clipY1);
    // Nothing to paint counts as done, so the caller does not go on to cairo for it.
    if (!(alpha > 0) || dx1 <= dx0 || dy1 <= dy0 || !px || width <= 0 || height <= 0) return true;
    // The pixman image borrows the pixels, which must outlive the composite; as a source they are
    // only read, whatever the cast suggests.
    pixman_image_t* src = pixman_image_create_bits(hasAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, width,
                                                   height, const_cast<std::uint32_t*>(px), strideBytes);
    if (!src) return false;
    const bool repeated = width == 1 && height == 1;
    if (repeated) pixman_image_set_repeat(src, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* mask = nullptr;
    if (alpha < 1) {
        // As cairo makes the colour of a paint's alpha: sixteen bits, rounded.
        const pixman_color_t c{0, 0, 0, std::uint16_t(alpha * 65535.0 + 0.5)};
        mask = pixman_image_create_solid_fill(&c);
    }
    // Copying would replace what lies beneath with faded pixels, so a paint with a mask always
    // blends.
    const pixman_op_t op = copy && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    // Where the clip cuts the box, the source starts as far in: placed at 10 with the clip from
    // 20, reading begins at column 10.
    const int sx = repeated ? 0 : dx0 - ix, sy = repeated ? 0 : dy0 - iy;
    pixman_image_composite32(op, src, mask, to->image, sx, sy, 0, 0, dx0, dy0, dx1 - dx0, dy1 - dy0);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    return true;
}

bool paintDirect(const DirectTarget* to, cairo_surface_t* image, double x, double y, int x0, int y0, int x1,
                 int y1, double alpha, bool copy) {
    if (!to) return false;
    return paintDirect(to, reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image)),
                       cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
                       cairo_image_surface_get_stride(image),
                       cairo_image_surface_get_format(image) != CAIRO_FORMAT_RGB24, x, y, x0, y0, x1, y1,
                       alpha, copy);
}

void paintInkedBox(cairo_t* cr, cairo_surface_t* image, double x, double y, int x0, int y0, int x1, int y1,
                   double alpha, const DirectTarget* direct) {
    if (paintDirect(direct, image, x, y, x0, y0, x1, y1, alpha)) return;
    cairo_save(cr);
    // The position is in device pixels, so the current matrix must not apply to it.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, image, x, y);
    cairo_rectangle(cr, x + x0, y + y0, x1 - x0, y1 - y0);
    if (alpha >= 1) {
        cairo_fill(cr);
    } else {
        // A paint with alpha covers the whole clip, so the box has to become the clip first.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

int filterPadding(const std::vector<Filter>& filters) {
    int pad = 0;
    for (const auto& f : filters)
        if (auto* g = std::get_if<GlowFilter>(&f); g && !g->inner) {
            int passes = std::clamp(g->quality, 1, 3);
            // Paddings add up because each glow works on the result of the one before, and each
            // pass spreads by another radius. Blurs of 6 and 4 at quality 2 give 3 * 2 + 1 = 7.
            pad += int(std::ceil(std::max(g->blurX, g->blurY) / 2.0)) * passes + 1;
        }
    return std::min(pad, 256);
}

}  // namespace platform::detail
