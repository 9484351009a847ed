/*
 * Builds the small drawn parts that the battle screen's pieces are put together from, and supplies
 * fallback art by name. The shape helpers return new objects and answer a size of zero or less
 * with an empty shape, so callers need no null check. Named art goes through art(), which first
 * lets ensureArtRegistered fill the free names in the art library and then asks FoundationArt for
 * the object. The tint helpers rely on child names inside such art, which the portraits drawn here
 * follow as well.
 */
#include "view/VX_HudArt.hpp"

#include <cmath>
#include <cstdio>

#include "foundation/FoundationArt.hpp"
#include "foundation/Utils.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "vx/services/VX_Text.hpp"

using namespace platform;

namespace vxhud {

std::shared_ptr<TextField> textField(double size, std::uint32_t color, bool bold, const char* font,
                                     const char* align) {
    auto t = std::make_shared<TextField>();
    TextFormat f;
    f.font = font, f.size = size, f.color = color, f.bold = bold, f.align = align;
    // The default format has to be in place before the caller sets a text, since it applies to
    // text set afterwards.
    t->setDefaultTextFormat(f);
    t->setAutoSize(TextField::AutoSize::Left);
    t->mouseEnabled = false;
    t->mouseWheelEnabled = false;
    return t;
}

// Rim and gold line are inset so that their strokes stay within w x h. For 100 x 40 with radius 8
// the rim runs from (1, 1) with size 98 x 38, and the gold line from (4, 4) with size 92 x 32 and
// radius 6.
std::shared_ptr<Shape> panel(double w, double h, double radius, bool goldLine) {
    auto s = std::make_shared<Shape>();
    Graphics& g = s->graphics();
    if (w <= 0 || h <= 0) return s;
    g.lineStyle(2, INK);
    g.beginGradientFill(Gradient::Type::Linear, {PANEL_TOP, PANEL_BOTTOM}, {1, 1}, {0, 255},
                        Matrix::gradientBox(w, h, M_PI / 2));
    g.drawRoundRect(1, 1, std::max(0.0, w - 2), std::max(0.0, h - 2), radius);
    g.endFill();
    // At 8 units or less in either direction the inner rectangle would have no area, so the gold
    // line is left out.
    if (goldLine && w > 8 && h > 8) {
        g.lineStyle(1, GOLD, 0.6);
        g.drawRoundRect(4, 4, w - 8, h - 8, std::max(0.0, radius - 2));
    }
    return s;
}

std::shared_ptr<Shape> barPane(double w, double h) {
    constexpr std::uint32_t kPaneTop = 0x1A1622, kPaneBottom = 0x0C0A10;
    auto s = std::make_shared<Shape>();
    if (w <= 0 || h <= 0) return s;
    // The quarter turn makes the linear gradient run from top to bottom instead of from left to
    // right.
    s->graphics().beginGradientFill(Gradient::Type::Linear, {kPaneTop, kPaneBottom}, {1, 1}, {0, 255},
                                    Matrix::gradientBox(w, h, M_PI / 2));
    s->graphics().drawRect(0, 0, w, h);
    return s;
}

// No line style is set, so the fill has no outline and covers exactly w x h.
std::shared_ptr<Shape> box(double w, double h, std::uint32_t color, double alpha, double radius) {
    auto s = std::make_shared<Shape>();
    if (w <= 0 || h <= 0) return s;
    s->graphics().beginFill(color, alpha);
    if (radius > 0) s->graphics().drawRoundRect(0, 0, w, h, radius);
    else s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// The bitmap starts fully transparent, so places the parts do not cover stay see-through. A zero
// width or height still goes to create, but the drawing is skipped.
std::shared_ptr<BitmapData> flatten(const DisplayObject& parts, unsigned w, unsigned h, bool smooth) {
    auto data = BitmapData::create(int(w), int(h), true, 0);
    if (w > 0 && h > 0) data->draw(parts, Matrix{}, nullptr, smooth);
    return data;
}

// The old pixels are treated as belonging to this bitmap alone: data that another Bitmap still
// shows must not be replaced through here, because it is disposed. Passing the data already in
// place is allowed, as the comparison keeps it from being disposed.
void replaceBitmap(Bitmap& bitmap, std::shared_ptr<BitmapData> data) {
    if (auto old = bitmap.bitmapData(); old && old != data) old->dispose();
    bitmap.setBitmapData(std::move(data));
}

void tint(DisplayObject* obj, std::uint32_t color, double strength) {
    if (!obj) return;
    // Removing the tint resets the whole colour transform, so any other colour or alpha change
    // kept there goes with it.
    if (strength <= 0) obj->colorTransform = ColorTransform{};
    else Utils::tintClip(obj, color, strength);
}

std::shared_ptr<DisplayObject> part(const DisplayObject& art, std::string_view name) {
    // Art that is a plain shape or bitmap has no children; the cast then gives null, and so does
    // this function.
    auto* c = dynamic_cast<const DisplayObjectContainer*>(&art);
    return c ? c->getChildByName(name) : nullptr;
}

void tintTeamColor(DisplayObject* art, std::uint32_t color, double strength) {
    if (!art) return;
    auto team = part(*art, "teamColor");
    // The local shared pointer team keeps the holder alive while its child is looked up. Art
    // without either part is left unchanged.
    DisplayObject* holder = team ? team.get() : art;
    if (auto tc = part(*holder, "tc")) tint(tc.get(), color, strength);
}

std::shared_ptr<DisplayObject> art(std::string_view name) {
    // Registering first lets even the earliest request find the code-drawn names.
    ensureArtRegistered();
    return FoundationArt::create(name);
}

std::string escape(std::string_view text) { return vxtext::htmlEscape(text); }

std::string fontColor(std::uint32_t color) {
    return vxtext::fontColor(color);
}

namespace {

// A name that is already taken keeps its art, so real art registered before the first call to
// ensureArtRegistered wins over the drawing.
void registerIfFree(std::string_view name, ArtLibrary::Factory f) {
    ArtLibrary& lib = ArtLibrary::instance();
    if (!lib.has(name)) lib.registerArt(name, std::move(f));
}

// A 44 x 44 icon: a dark disc with a gold rim and a mark drawn on it.
std::shared_ptr<Shape> disc(std::uint32_t fill) {
    auto s = std::make_shared<Shape>();
    // With its centre at 22 and a radius of 20, the two-unit rim ends 21 units from the middle,
    // one unit inside the icon's edge.
    s->graphics().lineStyle(2, GOLD_DARK);
    s->graphics().beginFill(fill);
    s->graphics().drawCircle(22, 22, 20);
    s->graphics().endFill();
    return s;
}

// A portrait drawn in code: a hooded head and shoulders in the class's colour, with the
// team-colour part that portraits carry.
std::shared_ptr<DisplayObject> portrait(std::uint32_t cloak, std::uint32_t face) {
    // The nesting root, teamColor, tc is what tintTeamColor searches for; renaming or flattening
    // it would leave the portrait without its team colour. The team part is added before the
    // figure and so lies behind it.
    auto root = std::make_shared<Sprite>();
    auto team = std::make_shared<Sprite>();
    team->name = "teamColor";
    auto tc = box(64, 64, 0xB0B0B0, 0.35, 6);
    tc->name = "tc";
    team->addChild(tc);
    root->addChild(team);
    auto figure = std::make_shared<Shape>();
    Graphics& g = figure->graphics();
    g.lineStyle(2, INK);
    g.beginFill(cloak);
    // The shoulders start and end on the bottom edge, at x 6 and 58, and rise to y 34 in the
    // middle. The hood drawn next reaches down to y 42 and overlaps them, so no gap shows at the
    // neck.
    g.moveTo(6, 64);
    g.curveTo(10, 36, 32, 34);
    g.curveTo(54, 36, 58, 64);
    g.lineTo(6, 64);
    g.endFill();
    g.beginFill(cloak);
    g.drawCircle(32, 26, 16);
    g.endFill();
    g.lineStyle(1, INK);
    g.beginFill(face);
    g.drawEllipse(24, 20, 16, 18);
    g.endFill();
    g.beginFill(GOLD);
    g.drawCircle(28, 28, 1.6);
    g.drawCircle(36, 28, 1.6);
    g.endFill();
    root->addChild(figure);
    return root;
}

}  // namespace

void ensureArtRegistered() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made while they run returns at once.
    done = true;
    registerIfFree("xMarker_icon", [] {
        auto s = std::make_shared<Shape>();
        // The cross is stroked twice along the same path: 7 wide in dark red, then 4 wide in
        // bright red, which leaves a dark edge of 1.5 units on both sides.
        s->graphics().lineStyle(7, 0x7A0E0E);
        s->graphics().moveTo(8, 8);
        s->graphics().lineTo(36, 36);
        s->graphics().moveTo(36, 8);
        s->graphics().lineTo(8, 36);
        s->graphics().lineStyle(4, 0xE03030);
        s->graphics().moveTo(8, 8);
        s->graphics().lineTo(36, 36);
        s->graphics().moveTo(36, 8);
        s->graphics().lineTo(8, 36);
        // The full 44 x 44 square, so a mark sized to a slot covers it.
        s->graphics().lineStyle(-1);
        s->graphics().beginFill(0, 0);
        s->graphics().drawRect(0, 0, 44, 44);
        return s;
    });
    registerIfFree("disconnect_icon", [] {
        auto s = disc(0x2A2233);
        s->graphics().lineStyle(4, 0xFFFFFF);
        // Two dashes, from x 10 to 18 and from 26 to 34, leave a gap of 8 in the middle for the
        // slash to pass through.
        s->graphics().moveTo(10, 22);
        s->graphics().lineTo(18, 22);
        s->graphics().moveTo(26, 22);
        s->graphics().lineTo(34, 22);
        s->graphics().moveTo(12, 32);
        s->graphics().lineTo(32, 12);
        return s;
    });
    registerIfFree("turnIndicator_icon", [] {
        auto s = std::make_shared<Shape>();
        Graphics& g = s->graphics();
        g.lineStyle(2, GOLD_DARK);
        g.beginGradientFill(Gradient::Type::Linear, {0xFFE08A, 0xC07A10}, {1, 1}, {0, 255},
                            Matrix::gradientBox(44, 44, M_PI / 2));
        // An arrowhead pointing left, with its tip at (8, 22) and a notch cut into the back at
        // (32, 22).
        g.moveTo(40, 6);
        g.lineTo(8, 22);
        g.lineTo(40, 38);
        g.lineTo(32, 22);
        g.lineTo(40, 6);
        g.endFill();
        return s;
    });
    registerIfFree("time_icon", [] {
        auto s = disc(0x2A2233);
        s->graphics().lineStyle(3, PARCHMENT);
        // Both hands start at the centre: one points straight up, the other to about four o'clock.
        s->graphics().moveTo(22, 22);
        s->graphics().lineTo(22, 10);
        s->graphics().moveTo(22, 22);
        s->graphics().lineTo(31, 27);
        return s;
    });
    registerIfFree("card_icon", [] {
        auto s = std::make_shared<Shape>();
        s->graphics().lineStyle(2, INK);
        s->graphics().beginFill(PARCHMENT);
        s->graphics().drawRoundRect(8, 2, 28, 40, 5);
        s->graphics().endFill();
        s->graphics().beginFill(0x6B3331);
        s->graphics().drawRoundRect(13, 7, 18, 30, 3);
        return s;
    });
    registerIfFree("mana_icon", [] {
        auto s = std::make_shared<Shape>();
        Graphics& g = s->graphics();
        g.lineStyle(2, 0x10204A);
        g.beginGradientFill(Gradient::Type::Linear, {0x9FD0FF, 0x2F5FC8}, {1, 1}, {0, 255},
                            Matrix::gradientBox(44, 44, M_PI / 2));
        // A drop whose halves mirror each other about x 22: the right side bulges to 38 and the
        // left to 6, so a change to one curve needs its counterpart changed too.
        g.moveTo(22, 3);
        g.cubicCurveTo(30, 16, 38, 24, 38, 30);
        g.cubicCurveTo(38, 39, 30, 42, 22, 42);
        g.cubicCurveTo(14, 42, 6, 39, 6, 30);
        g.cubicCurveTo(6, 24, 14, 16, 22, 3);
        g.endFill();
        return s;
    });
    registerIfFree("valor_icon", [] {
        auto s = std::make_shared<Shape>();
        Graphics& g = s->graphics();
        g.lineStyle(2, 0x4A3000);
        g.beginFill(0xC03030);
        // The ribbon comes first so that the medal hides its tip: the tip is at y 16 and the
        // medal's top edge at y 14.
        g.moveTo(14, 2);
        g.lineTo(22, 16);
        g.lineTo(30, 2);
        g.endFill();
        g.beginGradientFill(Gradient::Type::Linear, {0xFFE08A, 0xC08A10}, {1, 1}, {0, 255},
                            Matrix::gradientBox(44, 44, M_PI / 2));
        g.drawCircle(22, 28, 14);
        g.endFill();
        g.lineStyle(2, 0x7A5000);
        g.drawCircle(22, 28, 8);
        return s;
    });
    registerIfFree("bot_Profile", [] { return portrait(0x5A6070, 0xA0B0C0); });
    registerIfFree("vx.main.screens.chatLobbyAssets.VX_ManaEmblemProfile", [] { return portrait(0x663300, 0xE0C090); });
}

}  // namespace vxhud
