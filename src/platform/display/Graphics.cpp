/*
 * Records drawing calls as a flat list of commands and folds that list, when first asked, into
 * fill groups with their strokes and one bounding box. Shape helpers such as drawRect are built
 * from the basic path calls, and a recorded command reaches the list through push, which also
 * raises the revision. items() and bounds() both go through compile, which does nothing while the
 * revision is the one it last built. Order matters: a path belongs to the fill and line style in
 * force when it was recorded.
 */
#include "platform/display/Graphics.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kArc = 0.5522847498;  // cubic approximation of a quarter circle
// An empty list counts as finite, which lets the Close step through pushPath with no coordinates.
bool finite(std::initializer_list<double> v) {
    for (double d : v)
        if (!std::isfinite(d)) return false;
    return true;
}
}  // namespace

void Graphics::push(Command c) {
    ops_.push_back(std::move(c));
    // The new revision is what makes the next items() or bounds() rebuild; a command added without
    // it would stay out of the cached result.
    ++revision_;
}

void Graphics::pushPath(PathOp::Kind k, std::initializer_list<double> v) {
    // A step with a NaN or infinite coordinate is dropped whole, so neither the pen nor the bounds
    // ever see it.
    if (!finite(v)) return;
    Command c;
    c.op = Op::Path;
    c.path.kind = k;
    int i = 0;
    // PathOp::p has six slots, so the list may hold six values at most; a cubic fills them all.
    for (double d : v) c.path.p[i++] = d;
    push(c);
}

void Graphics::clear() {
    ops_.clear();
    ++revision_;
}

void Graphics::beginFill(std::uint32_t rgb, double alpha) {
    Command c;
    c.op = Op::BeginFill;
    c.fill.color = rgb & 0xFFFFFF;
    c.fill.alpha = std::clamp(alpha, 0.0, 1.0);
    push(c);
}

void Graphics::beginGradientFill(Gradient::Type type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                                 std::vector<double> ratios, const Matrix& matrix) {
    auto g = std::make_shared<Gradient>();
    g->type = type;
    // The three lists are cut to the shortest: 3 colours, 2 alphas and 3 ratios leave 2 stops, so
    // one index is valid in all of them.
    size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
    colors.resize(n), alphas.resize(n), ratios.resize(n);
    g->colors = std::move(colors), g->alphas = std::move(alphas), g->ratios = std::move(ratios);
    g->matrix = matrix;
    Command c;
    c.op = Op::BeginFill;
    c.fill.solid = false;
    // Copies of the command, and the fill that compile copies into an item, share this one
    // gradient instead of duplicating its lists.
    c.fill.gradient = g;
    push(c);
}

void Graphics::endFill() {
    Command c;
    c.op = Op::EndFill;
    push(c);
}

void Graphics::lineStyle(double thickness, std::uint32_t rgb, double alpha) {
    Command c;
    c.op = Op::LineStyle;
    // Negative, NaN and infinite widths are recorded as "line off"; zero still counts as a line.
    c.lineOn = std::isfinite(thickness) && thickness >= 0;
    c.line.thickness = c.lineOn ? thickness : 0;
    c.line.color = rgb & 0xFFFFFF;
    c.line.alpha = std::clamp(alpha, 0.0, 1.0);
    push(c);
}

void Graphics::moveTo(double x, double y) { pushPath(PathOp::Kind::Move, {x, y}); }
void Graphics::lineTo(double x, double y) { pushPath(PathOp::Kind::Line, {x, y}); }
void Graphics::curveTo(double cx, double cy, double ax, double ay) { pushPath(PathOp::Kind::Quad, {cx, cy, ax, ay}); }
void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay) {
    pushPath(PathOp::Kind::Cubic, {c1x, c1y, c2x, c2y, ax, ay});
}

void Graphics::drawRect(double x, double y, double w, double h) {
    moveTo(x, y);
    lineTo(x + w, y);
    lineTo(x + w, y + h);
    lineTo(x, y + h);
    pushPath(PathOp::Kind::Close, {});
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    if (eh < 0) eh = ew;
    // ew and eh are full widths of the corner ellipse, so they are halved and then held to half
    // the side. For w=100, h=20 and ew=eh=40 this gives rx=20 and ry=10.
    double rx = std::clamp(ew / 2, 0.0, std::abs(w) / 2), ry = std::clamp(eh / 2, 0.0, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
    double kx = rx * kArc, ky = ry * kArc, r = x + w, b = y + h;
    // The outline starts just right of the top left corner and alternates straight edges with
    // corner curves until it is back at this point.
    moveTo(x + rx, y);
    lineTo(r - rx, y);
    cubicCurveTo(r - rx + kx, y, r, y + ry - ky, r, y + ry);
    lineTo(r, b - ry);
    cubicCurveTo(r, b - ry + ky, r - rx + kx, b, r - rx, b);
    lineTo(x + rx, b);
    cubicCurveTo(x + rx - kx, b, x, b - ry + ky, x, b - ry);
    lineTo(x, y + ry);
    cubicCurveTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    pushPath(PathOp::Kind::Close, {});
}

// Turns centre and radius into the box drawEllipse expects: centre 50 with radius 10 becomes a box
// from 40 with size 20.
void Graphics::drawCircle(double x, double y, double radius) { drawEllipse(x - radius, y - radius, radius * 2, radius * 2); }

void Graphics::drawEllipse(double x, double y, double w, double h) {
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry, kx = rx * kArc, ky = ry * kArc;
    // Starts at the rightmost point and goes round in four quarter curves. With w=20, rx is 10 and
    // the control points sit about 5.52 from the axis.
    moveTo(cx + rx, cy);
    cubicCurveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubicCurveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubicCurveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubicCurveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    pushPath(PathOp::Kind::Close, {});
}

void Graphics::compile() const {
    // compiledRevision_ starts at 0 and revision_ at 1, so the first call always builds, even for
    // an empty drawing.
    if (compiledRevision_ == revision_) return;
    compiledRevision_ = revision_;
    items_.clear();
    Item cur;
    bool lineOn = false;
    LineStyle line;
    StrokeRun run;
    // Stores the gathered run with the style still held in line, so it has to be called before
    // that style is replaced.
    auto flushRun = [&] {
        if (lineOn && !run.path.empty()) {
            run.line = line;
            cur.strokes.push_back(std::move(run));
        }
        run = StrokeRun{};
    };
    auto flushItem = [&] {
        // The open run is flushed first so that its stroke lands in the item it was drawn with,
        // not in the next one.
        flushRun();
        if ((cur.hasFill && !cur.fillPath.empty()) || !cur.strokes.empty()) items_.push_back(std::move(cur));
        cur = Item{};
    };
    Point pen{0, 0};
    for (const auto& c : ops_) {
        switch (c.op) {
        case Op::BeginFill:
            flushItem();
            // Only the item is new here: lineOn and line live outside it, so the line style
            // carries on across fill changes.
            cur.hasFill = true;
            cur.fill = c.fill;
            break;
        case Op::EndFill:
            flushItem();
            break;
        case Op::LineStyle:
            flushRun();
            lineOn = c.lineOn;
            line = c.line;
            // The new run starts at the pen, so a lineTo right after a style change continues from
            // where the last path ended.
            if (lineOn) run.path.push_back(PathOp{PathOp::Kind::Move, {pen.x, pen.y}});
            break;
        case Op::Path: {
            if (cur.hasFill) {
                // A fill begun without a moveTo also starts at the pen: moveTo(10,10), beginFill,
                // lineTo(50,10) gives Move(10,10), Line(50,10).
                if (cur.fillPath.empty() && c.path.kind != PathOp::Kind::Move)
                    cur.fillPath.push_back(PathOp{PathOp::Kind::Move, {pen.x, pen.y}});
                cur.fillPath.push_back(c.path);
            }
            if (lineOn) {
                if (run.path.empty() && c.path.kind != PathOp::Kind::Move)
                    run.path.push_back(PathOp{PathOp::Kind::Move, {pen.x, pen.y}});
                run.path.push_back(c.path);
            }
            switch (c.path.kind) {
            case PathOp::Kind::Move:
            case PathOp::Kind::Line: pen = {c.path.p[0], c.path.p[1]}; break;
            // The end point of a curve is its last coordinate pair, after one control point here
            // and after two for a cubic.
            case PathOp::Kind::Quad: pen = {c.path.p[2], c.path.p[3]}; break;
            case PathOp::Kind::Cubic: pen = {c.path.p[4], c.path.p[5]}; break;
            case PathOp::Kind::Close: break;
            }
            break;
        }
        }
    }
    // Closes the last group, so a drawing that never calls endFill still keeps it.
    flushItem();

    // Bounds from every point of every path (control points bound the curves).
    Rectangle b;
    // The first point sets the box outright; growing it from the zeros below would always pull the
    // origin in.
    bool any = false;
    double l = 0, t = 0, r = 0, bt = 0;
    auto addPt = [&](double px, double py, double pad) {
        if (!any) {
            l = px - pad, t = py - pad, r = px + pad, bt = py + pad, any = true;
        } else {
            l = std::min(l, px - pad), t = std::min(t, py - pad), r = std::max(r, px + pad), bt = std::max(bt, py + pad);
        }
    };
    auto addPath = [&](const std::vector<PathOp>& path, double pad) {
        for (const auto& op : path) {
            int n = op.kind == PathOp::Kind::Move || op.kind == PathOp::Kind::Line ? 1
                    : op.kind == PathOp::Kind::Quad                                 ? 2
                    : op.kind == PathOp::Kind::Cubic                                ? 3
                                                                                    : 0;
            for (int i = 0; i < n; ++i) addPt(op.p[i * 2], op.p[i * 2 + 1], pad);
        }
    };
    for (const auto& it : items_) {
        if (it.hasFill) addPath(it.fillPath, 0);
        // Half the width goes on each side, with widths below 1 counted as 1: thickness 6 pads by
        // 3, thickness 0 by 0.5.
        for (const auto& s : it.strokes) addPath(s.path, std::max(s.line.thickness, 1.0) / 2);
    }
    if (any) b = {l, t, r - l, bt - t};
    bounds_ = b;
}

// The reference is to the cache, which the next items() or bounds() after a drawing call rebuilds,
// so don't keep its elements across changes.
const std::vector<Graphics::Item>& Graphics::items() const {
    compile();
    return items_;
}

Rectangle Graphics::bounds() const {
    compile();
    return bounds_;
}

}  // namespace platform
