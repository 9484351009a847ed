#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
};

// An axis-aligned rectangle; width or height 0 means empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }

    // The smallest rectangle holding both; an empty side is ignored.
    Rectangle united(const Rectangle& o) const {
        if (o.isEmpty()) return *this;
        if (isEmpty()) return o;
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    Rectangle intersected(const Rectangle& o) const {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    bool operator==(const Rectangle&) const = default;
};

// A 2-D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotationDegrees(double deg) {
        double r = deg * M_PI / 180.0;
        return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    }
    // The box that maps the gradient square (-819.2 .. 819.2 on both axes) onto
    // a w x h box at (tx, ty), turned by `radians` about its centre.
    static Matrix gradientBox(double w, double h, double radians = 0, double tx = 0, double ty = 0) {
        double sx = w / 1638.4, sy = h / 1638.4, cs = std::cos(radians), sn = std::sin(radians);
        return {cs * sx, sn * sy, -sn * sx, cs * sy, tx + w / 2, ty + h / 2};
    }

    // this applied after `first`: (this * first)(p) = this(first(p)).
    Matrix operator*(const Matrix& first) const {
        return {a * first.a + c * first.b,   b * first.a + d * first.b,  a * first.c + c * first.d,
                b * first.c + d * first.d,   a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    double determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12; }
    // Identity when not invertible (a zero scale), so callers never see NaN.
    Matrix inverted() const {
        double det = determinant();
        if (std::abs(det) <= 1e-12) return {};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // The bounds of a rectangle after this transform.
    Rectangle apply(const Rectangle& r) const {
        if (r.isEmpty()) {
            Point p = apply(Point{r.x, r.y});
            return {p.x, p.y, 0, 0};
        }
        Point p[4] = {apply(Point{r.x, r.y}), apply(Point{r.right(), r.y}), apply(Point{r.x, r.bottom()}),
                      apply(Point{r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    bool sameLinear(const Matrix& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
    bool operator==(const Matrix&) const = default;
};

}  // namespace platform
