/*
 * Draws placeholder art from vector strokes and fills and puts a factory for each art name into
 * the shared ArtLibrary. FoundationArt::create runs the registration first and then asks the
 * library, so callers reach bundle art and drawn art by the same path. A factory builds new
 * objects on each call, so two pieces share no parts. No state is kept here: the library alone
 * knows which names are taken. The child names set in the layout pieces are what callers search
 * for, so changing one breaks the lookup.
 */
#include "foundation/FoundationArt.hpp"

#include <cmath>

#include "platform/display/Shape.hpp"

using namespace platform;

namespace {

// The faces, the tile and the label width all use this size, so they stay aligned when it changes.
constexpr double kButtonSize = 72;
constexpr std::uint32_t kOrangeTop = 0xFFB347, kOrangeBottom = 0xE06A00, kOrangeLine = 0x8A3D00;
constexpr std::uint32_t kBlueTop = 0x7FB2FF, kBlueBottom = 0x2F5FC8, kBlueLine = 0x1C3570;

// Draws one button background. The line is 3 thick and centred on its path, so the rectangle is
// inset by 1.5 and the outer edge lands exactly on 0 and 72.
std::shared_ptr<Shape> face(std::uint32_t top, std::uint32_t bottom, std::uint32_t line) {
    auto s = std::make_shared<Shape>();
    Graphics& g = s->graphics();
    g.lineStyle(3, line);
    // The quarter turn makes the gradient run from top to bottom instead of from left to right.
    g.beginGradientFill(Gradient::Type::Linear, {top, bottom}, {1, 1}, {0, 255},
                        Matrix::gradientBox(kButtonSize, kButtonSize, M_PI / 2));
    g.drawRoundRect(1.5, 1.5, kButtonSize - 3, kButtonSize - 3, 18);
    return s;
}

// Makes a centred text field that ignores the mouse, so that it does not become the target of
// clicks meant for the button or badge under it. The format is set as the default, so it is in
// place before a text is assigned.
std::shared_ptr<TextField> field(double size, std::uint32_t color, bool bold) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = "Trebuchet MS", f.size = size, f.color = color, f.bold = bold, f.align = "center";
    t->setDefaultTextFormat(f);
    t->mouseEnabled = false;
    t->mouseWheelEnabled = false;
    return t;
}

// Builds the button's parts. Children added later lie on top: the blue face covers the orange one
// until a caller hides or removes one of them, and the tile lies above the label.
std::shared_ptr<DisplayObject> buttonAssets() {
    auto root = std::make_shared<Sprite>();
    auto orange = face(kOrangeTop, kOrangeBottom, kOrangeLine);
    orange->name = "orange";
    auto blue = face(kBlueTop, kBlueBottom, kBlueLine);
    blue->name = "blue";
    auto tile = std::make_shared<Sprite>();
    tile->name = "tile";
    // The tile's square sets its size; the icon sits inside it.
    tile->graphics().beginFill(0x000000, 0);
    tile->graphics().drawRect(0, 0, kButtonSize, kButtonSize);
    auto slot = std::make_shared<Sprite>();
    slot->name = "iconSlot";
    // An inset of 14 on both sides leaves 72 - 2 * 14 = 44, the size of the icons drawn below.
    slot->x = slot->y = 14;
    tile->addChild(slot);
    auto label = field(20, 0xFFFFFF, true);
    label->name = "labelText";
    label->setWidth(kButtonSize);
    root->addChild(orange);
    root->addChild(blue);
    root->addChild(label);
    root->addChild(tile);
    return root;
}

// Builds the counter badge. The shadow is a sibling of "notifyAssets", not a child, so the circle
// and its number can be moved or scaled without it. It starts 2 lower than the circle and
// therefore shows beneath it.
std::shared_ptr<DisplayObject> notifyCount() {
    auto root = std::make_shared<Sprite>();
    auto shadow = std::make_shared<Shape>();
    shadow->name = "shadowGuide";
    shadow->graphics().beginFill(0x000000, 0.35);
    shadow->graphics().drawRoundRect(0, 2, 26, 24, 24);
    auto assets = std::make_shared<Sprite>();
    assets->name = "notifyAssets";
    auto circle = std::make_shared<Shape>();
    circle->name = "notifyCircle";
    circle->graphics().lineStyle(2, 0xFFFFFF);
    circle->graphics().beginFill(0xD42020);
    circle->graphics().drawRoundRect(0, 0, 24, 24, 24);
    auto count = field(14, 0xFFFFFF, true);
    count->name = "notifyCountField";
    // The field grows with its text, so a longer count widens it past the 24-unit circle; whoever
    // sets the text has to place the field again.
    count->setAutoSize(TextField::AutoSize::Left);
    count->setText("0");
    count->y = 2;
    assets->addChild(circle);
    assets->addChild(count);
    root->addChild(shadow);
    root->addChild(assets);
    return root;
}

// Draws a hexagon 22 wide and 24 high. The last line returns to the starting point (11, 0), so the
// outline is closed as well as the fill.
std::shared_ptr<DisplayObject> valorReq() {
    auto root = std::make_shared<Sprite>();
    root->graphics().lineStyle(2, 0x3A2A00);
    root->graphics().beginFill(0xF2C230);
    root->graphics().moveTo(11, 0);
    root->graphics().lineTo(22, 6);
    root->graphics().lineTo(22, 18);
    root->graphics().lineTo(11, 24);
    root->graphics().lineTo(0, 18);
    root->graphics().lineTo(0, 6);
    root->graphics().lineTo(11, 0);
    auto f = field(13, 0x3A2A00, true);
    f->name = "valorField";
    f->setWidth(22);
    f->setHeight(20);
    f->y = 2;
    root->addChild(f);
    return root;
}

std::shared_ptr<DisplayObject> bar(std::uint32_t top, std::uint32_t bottom) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(1, 0x202020);
    s->graphics().beginGradientFill(Gradient::Type::Linear, {top, bottom}, {1, 1}, {0, 255},
                                    Matrix::gradientBox(58, 22, M_PI / 2));
    s->graphics().drawRoundRect(0.5, 0.5, 57, 21, 10);
    return s;
}

// Icons are 44 x 44 pictures drawn with a few strokes.
std::shared_ptr<Shape> iconBase(std::uint32_t fill) {
    auto s = std::make_shared<Shape>();
    s->graphics().lineStyle(2, 0x202020);
    s->graphics().beginFill(fill);
    s->graphics().drawCircle(22, 22, 20);
    // The fill ends here, so that the strokes a caller adds are not filled as shapes. The wide
    // white line style stays set, which is why callers only need moveTo and lineTo.
    s->graphics().endFill();
    s->graphics().lineStyle(5, 0xFFFFFF);
    return s;
}

// A name that is already taken is left as it is. This is what lets bundle art win, and what makes
// repeated registration harmless.
void registerIfFree(std::string_view name, ArtLibrary::Factory f) {
    ArtLibrary& lib = ArtLibrary::instance();
    if (!lib.has(name)) lib.registerArt(name, std::move(f));
}

}  // namespace

// There is no "done" flag: each call asks the library about each name again. A name that has
// become free since the last call therefore gets its placeholder back.
void FoundationArt::ensureRegistered() {
    registerIfFree("VX_TouchButton_VectorAssets", buttonAssets);
    registerIfFree("VX_NotifyCount", notifyCount);
    registerIfFree("VX_ValorReq", valorReq);
    // A factory takes no arguments, so a lambda fixes the colours for each bar.
    registerIfFree("VX_Profile_OrangeBar", [] { return bar(0xFFB347, 0xC05A00); });
    registerIfFree("VX_Profile_GreenBar", [] { return bar(0x7EE07A, 0x2E8A2A); });
    registerIfFree("VX_Profile_RedBar", [] { return bar(0xFF7A6A, 0xB02020); });
    registerIfFree("VX_TextInputPane", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().lineStyle(2, 0x5A5A5A);
        s->graphics().beginFill(0xFFFFFF);
        // With a line of 2, this path fills a pane of exactly 250 x 40.
        s->graphics().drawRoundRect(1, 1, 248, 38, 12);
        return s;
    });
    registerIfFree("confirm_icon", [] {
        auto s = iconBase(0x3A9A3A);
        s->graphics().moveTo(12, 23), s->graphics().lineTo(19, 30), s->graphics().lineTo(32, 14);
        return s;
    });
    registerIfFree("cancel_icon", [] {
        auto s = iconBase(0xB83232);
        s->graphics().moveTo(14, 14), s->graphics().lineTo(30, 30);
        s->graphics().moveTo(30, 14), s->graphics().lineTo(14, 30);
        return s;
    });
    registerIfFree("trash_icon", [] {
        auto s = iconBase(0x707070);
        s->graphics().moveTo(14, 14), s->graphics().lineTo(30, 14);
        s->graphics().moveTo(16, 18), s->graphics().lineTo(18, 32), s->graphics().lineTo(26, 32), s->graphics().lineTo(28, 18);
        return s;
    });
    registerIfFree("arrowLeft_icon", [] {
        auto s = iconBase(0x3A6AB8);
        s->graphics().moveTo(26, 12), s->graphics().lineTo(16, 22), s->graphics().lineTo(26, 32);
        return s;
    });
    registerIfFree("arrowRight_icon", [] {
        auto s = iconBase(0x3A6AB8);
        s->graphics().moveTo(18, 12), s->graphics().lineTo(28, 22), s->graphics().lineTo(18, 32);
        return s;
    });
    registerIfFree("life_icon", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().beginFill(0xE02828);
        // The heart is two curves mirrored about x = 22: down-left tip to notch, then notch back
        // to the tip at (22, 38), which closes the shape. Control points pair up as 0 with 44 and
        // 8 with 36.
        s->graphics().moveTo(22, 38), s->graphics().cubicCurveTo(0, 22, 8, 2, 22, 14);
        s->graphics().cubicCurveTo(36, 2, 44, 22, 22, 38);
        return s;
    });
    registerIfFree("strength_icon", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().lineStyle(6, 0xF0A020);
        // Two open strokes without a fill, crossing at right angles at (16, 28).
        s->graphics().moveTo(8, 36), s->graphics().lineTo(36, 8);
        s->graphics().moveTo(10, 22), s->graphics().lineTo(22, 34);
        return s;
    });
    registerIfFree("defense_icon", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().lineStyle(2, 0x1E5A1E);
        s->graphics().beginFill(0x4CC04C);
        // The shield is also mirrored about x = 22, with 38 on the right matching 6 on the left,
        // and ends where it began.
        s->graphics().moveTo(22, 4), s->graphics().lineTo(38, 10), s->graphics().curveTo(38, 32, 22, 40);
        s->graphics().curveTo(6, 32, 6, 10), s->graphics().lineTo(22, 4);
        return s;
    });
}

std::shared_ptr<DisplayObject> FoundationArt::create(std::string_view name) {
    ensureRegistered();
    return ArtLibrary::instance().create(name);
}
