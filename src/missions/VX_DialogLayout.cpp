/*
 * Computes the dialog's geometry without touching display objects. The pane height comes first,
 * from text, choices and portrait, because the panel's position, the choice row and the room for a
 * centred picture all follow from it. Choices are then laid from the right, and the picture last.
 */
#include "missions/VX_DialogLayout.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vxdialog {

namespace {
// Halves round upward.
double roundUp(double v) { return std::floor(v + 0.5); }
}  // namespace

Result compute(const Input& in) {
    Result r;
    r.width = in.screenWidthMode ? in.screenWidth : in.interfaceWidth;
    r.boxX = in.screenWidthMode ? 0 : in.interfaceX;
    const double W = r.width;
    const bool hasChoices = !in.choiceWidths.empty();
    // Steps 4 to 6: text and portrait.
    if (in.profileShown) {
        r.portrait = {kMargin, 0, double(in.profilePaneSize), double(in.profilePaneSize)};
        r.text.x = kMargin + in.profilePaneSize + kMargin;
        r.text.width = W - 40 - in.profilePaneSize;
    } else {
        r.text.x = kMargin;
        r.text.width = W - 2 * kMargin;
    }
    r.text.height = in.textHeight;
    // Text 60 high with buttons of 50 gives 60 + 10 + 50 + 22 = 142; without choices it is 82.
    double pane = hasChoices ? in.textHeight + kMargin + in.choiceButtonHeight + kPaneExtra : in.textHeight + kPaneExtra;
    pane = roundUp(pane);
    // The pane is never lower than the portrait plus 20, so 110 asks for at least 130.
    if (in.profileShown) pane = std::max(pane, double(in.profilePaneSize + 20));
    r.paneHeight = pane;
    // Step 7: the position.
    const bool centred = in.imageAlign == "center";
    // The top is used only in interface width, without a centred picture, when the position is not
    // "bottom".
    r.atBottom = in.position == "bottom" || in.screenWidthMode || centred;
    if (r.atBottom) {
        r.boxY = in.defaultY;
        r.panelY = -pane;
        // Starts below the base line and rises by the pane's height.
        r.panelStartY = 0;
        r.topBarAtTop = true;
        r.topBarY = 0;
    } else {
        // With the base line at the pane's height, the panel ends at screen y 0 and starts one
        // pane height above it.
        r.boxY = pane;
        r.panelY = -pane;
        r.panelStartY = -2 * pane;
        r.topBarAtTop = false;
        r.topBarY = pane;
    }
    r.text.y = r.panelY + kTextTop;
    r.portrait.y = r.panelY + kTextTop;
    // Step 8: the choices from the right edge leftward. A row wider than the dialog (a
    // narrow stage) is narrowed alike, so that no choice leaves the stage.
    double row = kMargin;
    for (int w : in.choiceWidths) row += w + kMargin;
    // Only the buttons shrink, not the margins. With W 330 and two widths of 200 the row is 430,
    // so the factor is (330 - 30) / (430 - 30) = 0.75: each becomes 150, at x 170 and 10.
    const double narrow = row > W && row > kMargin ? std::max(0.0, W - kMargin * (in.choiceWidths.size() + 1.0)) /
                                                           std::max(1.0, row - kMargin * (in.choiceWidths.size() + 1.0))
                                                     : 1.0;
    double right = W;
    for (int widthAsked : in.choiceWidths) {
        const double w = std::floor(widthAsked * narrow);
        Rect c{right - kMargin - w, r.text.y + in.textHeight + kMargin, w, double(in.choiceButtonHeight)};
        r.choices.push_back(c);
        right = c.x;
    }
    // Steps 9 and 10: the picture.
    if (!in.imageAlign.empty() && in.imageWidth > 0 && in.imageHeight > 0) {
        const double aspect = in.imageWidth / in.imageHeight;
        const double space = std::max(0.0, double(in.maxHeight) - pane);
        if (centred) {
            double h = in.imageHeight, w = in.imageWidth;
            // Only a drawn clip without autoSize keeps its own size. With autoSize it gets a
            // square as high as the free space; a plain picture fills that height in its own
            // proportions.
            if (!in.imageIsDrawn || in.autoSize) {
                h = space;
                w = in.imageIsDrawn ? space : h * aspect;
            }
            r.image = {(W - w) / 2, r.panelY - h, w, h};
            r.imageStartX = r.image.x;
            if (in.blackBacking) {
                r.backingShown = true;
                r.backing = {0, r.panelY - space, W, space};
            }
        } else {
            const double f = double(in.stageHeight) / kReferenceHeight;
            const double base = std::min(in.maxHeight, kReferenceHeight);
            // With a stage height of 480 and maxHeight 360, a small screen gives 360 and others
            // about 240.
            const double h = in.smallScreen ? f * base : f * 2.0 / 3.0 * base;
            const double w = h * aspect;
            const bool left = in.imageAlign == "left";
            r.image = {left ? 0 : W - w, -h, w, h};
            // Starts just outside the dialog's left or right edge.
            r.imageStartX = left ? -w : W;
        }
    }
    return r;
}

std::string describe(const Result& r) {
    std::ostringstream out;
    out << "box " << r.boxX << " " << r.boxY << " w " << r.width << " pane " << r.paneHeight
        << (r.atBottom ? " bottom" : " top") << " text " << r.text.x << " " << r.text.y << " " << r.text.width;
    for (const auto& c : r.choices) out << " choice " << c.x << " " << c.y << " " << c.width;
    return out.str();
}

}  // namespace vxdialog
