#pragma once
// Internal to src/platform: the cairo side of the display tree. Never include
// this from outside src/platform (it pulls in cairo).

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/display/ColorTransform.hpp"
#include "platform/display/Filters.hpp"
#include "platform/display/Geometry.hpp"
#include "platform/display/Graphics.hpp"

namespace platform {
class BitmapData;
class TextField;
}

namespace platform::detail {

// A cairo surface over the bitmap's own pixels; the caller destroys it and
// calls BitmapData::touch() after drawing into it.
cairo_surface_t* wrapSurface(BitmapData& data);
// Read-only use: the same, for painting from.
cairo_surface_t* wrapSurface(const BitmapData& data);

// Whether cairo can draw through `m`: finite, and not flattening what it draws to (nearly)
// nothing. A matrix cairo cannot invert puts the whole context into an error state, in which
// everything drawn after it in the frame is dropped.
bool drawableMatrix(const Matrix& m);
void setMatrix(cairo_t* cr, const Matrix& m);
void appendPath(cairo_t* cr, const std::vector<PathOp>& path);
// Replays a drawing with the current cairo matrix; `alpha` multiplies every colour.
void paintGraphics(cairo_t* cr, const Graphics& g, double alpha);

// Pixel passes over premultiplied ARGB.
void applyColorTransform(std::uint32_t* px, int count, const ColorTransform& ct);
void applyColorMatrix(std::uint32_t* px, int count, const ColorMatrixFilter& f);
void applyGlow(std::uint32_t* px, int width, int height, const GlowFilter& f);
// How far a filter reaches beyond the object's pixels.
int filterPadding(const std::vector<Filter>& filters);

// The renderer's own frame while it draws one rectangle of it: a picture placed at whole pixels
// is painted there with the one pixman call that cairo would come to, without cairo's own work
// for each paint (its state, pattern, clip and compositor: a third of a small paint).
struct DirectTarget {
    pixman_image_t* image = nullptr;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // the rectangle being drawn
};
// Paints the box (x0, y0)-(x1, y1) of `image`, placed with its corner at device pixel (x, y), onto
// `to` at `alpha`; opaque pixels at full alpha are copied when `copy`. A one-pixel image is
// repeated over the box. False (nothing painted) without a target or where (x, y) is not a
// whole pixel: the caller paints through cairo instead.
bool paintDirect(const DirectTarget* to, cairo_surface_t* image, double x, double y, int x0, int y0, int x1,
                 int y1, double alpha, bool copy = false);
// The same from pixels of one's own (`strideBytes` a row; without alpha, every pixel opaque).
bool paintDirect(const DirectTarget* to, const std::uint32_t* px, int width, int height, int strideBytes,
                 bool hasAlpha, double x, double y, int x0, int y0, int x1, int y1, double alpha, bool copy);

// The smallest box holding every pixel that is not 0 (premultiplied: painting the others
// over anything changes nothing); x1 <= x0 when there is none.
void inkExtents(const std::uint32_t* px, int width, int height, int strideWords, int& x0, int& y0, int& x1, int& y1);
void inkExtents(cairo_surface_t* image, int& x0, int& y0, int& x1, int& y1);
// Paints the inked box (x0, y0)-(x1, y1) of an image placed with its corner at device pixel
// (x, y), at `alpha`: every pixel outside it is transparent, so the result is the whole
// image's, and an untransformed paint at whole pixels takes pixman's fast path.
void paintInkedBox(cairo_t* cr, cairo_surface_t* image, double x, double y, int x0, int y0, int x1, int y1,
                   double alpha, const DirectTarget* direct = nullptr);

// Draws a text field with the current cairo matrix `m` (device from field); with `direct`, an
// unturned field's picture is painted there.
void drawTextField(cairo_t* cr, const TextField& field, const Matrix& m, double alpha,
                   const DirectTarget* direct = nullptr);

}  // namespace platform::detail
