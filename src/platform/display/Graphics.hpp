#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Geometry.hpp"

namespace platform {

struct Gradient {
    enum class Type { Linear, Radial };
    Type type = Type::Linear;
    std::vector<std::uint32_t> colors;  // 0xRRGGBB
    std::vector<double> alphas;         // 0..1
    std::vector<double> ratios;         // 0..255 along the gradient
    Matrix matrix;                      // see Matrix::gradientBox
};

// One step of a path.
struct PathOp {
    enum class Kind { Move, Line, Quad, Cubic, Close };
    Kind kind;
    double p[6] = {0, 0, 0, 0, 0, 0};
};

struct FillStyle {
    bool solid = true;
    std::uint32_t color = 0;
    double alpha = 1;
    std::shared_ptr<const Gradient> gradient;  // when not solid
};

struct LineStyle {
    double thickness = 0;  // 0: the thinnest line (one pixel)
    std::uint32_t color = 0;
    double alpha = 1;
};

// A recorded vector drawing: fills and strokes replayed by the renderer.
// A fill covers every path drawn between its beginFill and the next fill
// change (even-odd rule); strokes are drawn over the fill they were made with.
class Graphics {
public:
    void clear();
    void beginFill(std::uint32_t rgb, double alpha = 1);
    void beginGradientFill(Gradient::Type type, std::vector<std::uint32_t> colors, std::vector<double> alphas,
                           std::vector<double> ratios, const Matrix& matrix = {});
    void endFill();
    // thickness < 0 switches the line off.
    void lineStyle(double thickness = -1, std::uint32_t rgb = 0, double alpha = 1);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double ax, double ay);  // quadratic
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double ax, double ay);
    void drawRect(double x, double y, double w, double h);
    // Corners are quarter ellipses ellipseW x ellipseH (ellipseH < 0: same as ellipseW).
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);

    bool empty() const { return ops_.empty(); }
    std::uint64_t revision() const { return revision_; }

    // The drawing as fill groups, ready for replay.
    struct StrokeRun {
        std::vector<PathOp> path;
        LineStyle line;
    };
    struct Item {
        bool hasFill = false;
        FillStyle fill;
        std::vector<PathOp> fillPath;
        std::vector<StrokeRun> strokes;
    };
    const std::vector<Item>& items() const;
    // Bounds including half the line widths.
    Rectangle bounds() const;
    // Whether a local point lies inside any fill (or near a stroke).
    bool hitTest(Point p) const;

private:
    enum class Op { BeginFill, EndFill, LineStyle, Path };
    struct Command {
        Op op = Op::Path;
        FillStyle fill;
        LineStyle line;
        bool lineOn = false;
        PathOp path{PathOp::Kind::Move};
    };
    void push(Command c);
    void pushPath(PathOp::Kind k, std::initializer_list<double> v);
    void compile() const;

    std::vector<Command> ops_;
    std::uint64_t revision_ = 1;
    mutable std::uint64_t compiledRevision_ = 0;
    mutable std::vector<Item> items_;
    mutable Rectangle bounds_;
};

}  // namespace platform
