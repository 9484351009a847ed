/*
 * Draws the picture buttons for choosing a kind of multiplayer game and lays out the panel that
 * holds them beside the party portraits. A button's handleDraw builds its face, picture and texts
 * as temporary parts, then flattens them into snapshot_, the one child that stays on screen.
 * Pressing and releasing only change the snapshot's opacity, so nothing is redrawn. The panel's
 * constructor places its children at fixed positions and captures the layout once they all stand.
 */
#include "shell/screens/multiplayerGameScreenAssets/VX_MultiplayerGameOptions.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {

constexpr double kTitleSize = 15;
constexpr double kDescriptionSize = 13;
constexpr double kPictureHeight = 170;
constexpr double kBandTop = 172;
// The texts keep this far from the face's sides, in reference units; a text field's own
// gutters, left and right together, come inside that.
constexpr double kTextMargin = 10;
constexpr double kFieldGutters = 4;
constexpr std::uint32_t kFaceTop = 0x4A3C2A, kFaceBottom = 0x1C1610;
constexpr std::uint32_t kSteel = 0xC8CCD8, kSteelDark = 0x6A7080, kEmber = 0xFF8000, kSky = 0x2A4A7A;

using G = platform::Graphics;

// A blade from the hilt at (x, y) pointing along the angle, in reference units.
void blade(G& g, double x, double y, double angle, double length) {
    // (dx, dy) is the unit vector along the blade and (nx, ny) the one across it, so every point
    // below is a distance along plus a distance to the side and the shape turns with the angle.
    const double dx = std::cos(angle), dy = std::sin(angle), nx = -dy, ny = dx;
    g.lineStyle(1.5, kSteelDark);
    g.beginFill(kSteel);
    // The outline narrows from 5 units each side at the hilt to 3 at the given length, then runs
    // 14 further to the point: a length of 70 reaches 84.
    g.moveTo(x + nx * 5, y + ny * 5);
    g.lineTo(x + dx * length + nx * 3, y + dy * length + ny * 3);
    g.lineTo(x + dx * (length + 14), y + dy * (length + 14));
    g.lineTo(x + dx * length - nx * 3, y + dy * length - ny * 3);
    g.lineTo(x - nx * 5, y - ny * 5);
    g.endFill();
    // The guard lies across the hilt, 16 units to each side, and the grip runs 22 units backwards
    // from it.
    g.lineStyle(3, vxhud::GOLD_DARK);
    g.moveTo(x + nx * 16, y + ny * 16);
    g.lineTo(x - nx * 16, y - ny * 16);
    g.lineStyle(5, 0x5A3A1A);
    g.moveTo(x, y);
    g.lineTo(x - dx * 22, y - dy * 22);
}

// A hooded figure centred at x with its feet on y.
void figure(G& g, double x, double y, double size, std::uint32_t color) {
    g.lineStyle(1.5, 0x000000, 0.6);
    g.beginFill(color);
    // The head spans from 1.13 to 1.97 sizes above the feet and the body reaches up to 1.15, so
    // the two just overlap. A size of 34 stands about 67 units tall.
    g.drawCircle(x, y - size * 1.55, size * 0.42);
    g.endFill();
    g.beginFill(color);
    g.moveTo(x - size * 0.75, y);
    g.curveTo(x - size * 0.7, y - size * 1.1, x, y - size * 1.15);
    g.curveTo(x + size * 0.7, y - size * 1.1, x + size * 0.75, y);
    g.lineTo(x - size * 0.75, y);
    g.endFill();
}

// Offsets are fixed reference units around the centre; w and h only place that centre. The caller
// scales the finished shape, so nothing here depends on the button's real size.
void drawPicture(G& g, VX_GamePictureButton::Picture picture, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    switch (picture) {
        case VX_GamePictureButton::Picture::RandomOpponent: {
            figure(g, cx - 36, cy + 50, 34, 0xD8B070);
            figure(g, cx + 38, cy + 50, 34, 0x3A3A4A);
            // A question mark over the unknown opponent.
            g.lineStyle(6, kEmber);
            g.moveTo(cx + 26, cy - 34);
            g.curveTo(cx + 28, cy - 56, cx + 42, cy - 56);
            g.curveTo(cx + 58, cy - 54, cx + 54, cy - 38);
            g.curveTo(cx + 50, cy - 26, cx + 40, cy - 20);
            g.lineTo(cx + 40, cy - 10);
            // Clears the line style so the dot is filled without an outline. The mark is drawn
            // after the figures, because its dot lies on the second one's head.
            g.lineStyle();
            g.beginFill(kEmber);
            g.drawCircle(cx + 40, cy + 2, 4.5);
            g.endFill();
            break;
        }
        case VX_GamePictureButton::Picture::LiveGame: {
            const double pi = std::acos(-1.0);
            // y grows downwards, so -pi/4 points up and right and -3 * pi / 4 up and left. From
            // hilts 40 units out and 40 below the centre, the blades cross at the centre after
            // about 57 of their 70 units, where the red disc covers the crossing.
            blade(g, cx - 40, cy + 40, -pi / 4, 70);
            blade(g, cx + 40, cy + 40, -3 * pi / 4, 70);
            g.lineStyle(2, vxhud::GOLD);
            g.beginFill(0xB02020);
            g.drawCircle(cx, cy - 2, 12);
            g.endFill();
            break;
        }
        case VX_GamePictureButton::Picture::InviteFriends: {
            const double ew = 110, eh = 72, ex = cx - ew / 2, ey = cy - eh / 2 + 6;
            g.lineStyle(2, 0x5A4424);
            g.beginFill(vxhud::PARCHMENT);
            g.drawRect(ex, ey, ew, eh);
            g.endFill();
            // The flap is drawn with the envelope's line style, still in force after the fill
            // ends. Its point lies at 0.58 of the height, where the seal is then centred.
            g.moveTo(ex, ey);
            g.lineTo(cx, ey + eh * 0.58);
            g.lineTo(ex + ew, ey);
            g.lineStyle(1.5, 0x5A1010);
            g.beginFill(0xA01818);
            g.drawCircle(cx, ey + eh * 0.58, 10);
            g.endFill();
            figure(g, ex + ew + 6, ey - 4, 16, 0xD8B070);
            figure(g, ex - 4, ey - 4, 16, 0x8AA0C8);
            break;
        }
    }
}

}  // namespace

// ---- picture button ----

VX_GamePictureButton::VX_GamePictureButton(Picture picture, std::string title, std::string description)
    : picture_(picture), title_(std::move(title)), description_(std::move(description)) {
    // Pointer events go to the button itself and not to the snapshot inside it.
    mouseChildren = false;
    addChild(snapshot_);
    RDrawClip::setSize(kWidth, kHeight);
}

void VX_GamePictureButton::handleDraw() {
    const double w = myWidth, h = myHeight;
    // The smaller of the two ratios, so the contents fit both ways: a box 2 times as wide and 1.5
    // times as high gives 1.5. The face and the band follow the real width instead.
    const double f = std::min(w / kWidth, h / kHeight);
    auto parts = std::make_shared<platform::Sprite>();
    auto face = std::make_shared<platform::Shape>();
    face->graphics().lineStyle(3, vxhud::GOLD_DARK);
    // The quarter turn makes the gradient run from top to bottom.
    face->graphics().beginGradientFill(platform::Gradient::Type::Linear, {kFaceTop, kFaceBottom}, {1, 1}, {0, 255},
                                       platform::Matrix::gradientBox(w, h, std::acos(-1.0) / 2));
    // The inset of 1.5 is half the line's thickness, which keeps the whole rim inside the bitmap.
    // The lower bound of 0 stops a tiny box from giving a negative size.
    face->graphics().drawRoundRect(1.5, 1.5, std::max(0.0, w - 3), std::max(0.0, h - 3), 14 * f);
    face->graphics().endFill();
    parts->addChild(face);
    auto sky = std::make_shared<platform::Shape>();
    sky->graphics().beginFill(kSky, 0.55);
    sky->graphics().drawRoundRect(6 * f, 6 * f, std::max(0.0, w - 12 * f), kPictureHeight * f - 6 * f, 10 * f);
    sky->graphics().endFill();
    parts->addChild(sky);
    auto picture = std::make_shared<platform::Shape>();
    // Drawn in reference units and scaled as a whole, so line thickness shrinks and grows with the
    // shapes.
    drawPicture(picture->graphics(), picture_, kWidth, kPictureHeight);
    picture->scaleX = picture->scaleY = f;
    parts->addChild(picture);
    // The texts keep off the face's rim; the title stays on its one line in the band, drawn
    // smaller where it is too long for it.
    auto text = [&](const std::string& s, double size, bool bold, std::uint32_t color, double top, double height,
                    bool oneLine) {
        // Top and height come in reference units. The size is set by hand, with automatic sizing
        // off, so the centred text has a fixed width to be centred in.
        auto t = vxhud::textField(size, color, bold, vxhud::SERIF, "center");
        t->setAutoSize(platform::TextField::AutoSize::None);
        t->setWordWrap(!oneLine);
        t->setMultiline(!oneLine);
        const double room = kWidth - 2 * kTextMargin;
        t->setWidth(room);
        t->setHeight(height);
        t->setText(s);
        double k = 1;
        // Measured after the text is set, and only for one-line texts. With room for 150 and a
        // natural width of 200, k is 0.75: the field is made 200 wide and shown at 150. A text 20
        // high also moves down 2.5, half the height it loses, so it stays centred on its line, and
        // dividing the height by k keeps the shown height unchanged.
        if (const double natural = t->textWidth() + kFieldGutters; oneLine && natural > room) {
            k = room / natural;
            t->setWidth(room / k);
            top += t->textHeight() * (1 - k) / 2;
            t->setHeight(height / k);
        }
        t->x = kTextMargin * f;
        t->y = top * f;
        t->scaleX = t->scaleY = f * k;
        parts->addChild(t);
    };
    // Added before the texts so that it lies behind the title. It runs from 172 to 212 in
    // reference units, and the title's field, from 178 and 34 high, ends exactly on its lower
    // edge.
    auto band = vxhud::box(std::max(0.0, w - 6), 40 * f, 0x000000, 0.6);
    band->x = 3;
    band->y = kBandTop * f;
    parts->addChild(band);
    text(title_, kTitleSize, true, vxhud::GOLD, kBandTop + 6, 34, true);
    // The description starts at 218, 6 below the band, and its height is chosen to end 4 units
    // above the bottom of the face.
    text(description_, kDescriptionSize, false, vxhud::PARCHMENT, kBandTop + 46, kHeight - kBandTop - 50, false);
    // Made at the density it is shown at, so the fitted hub shows it sharp.
    const double k = deviceScale();
    drawnScale_ = k;
    // The old pixels are held until the new ones are in place, and freed only if flattenAt really
    // put in other data; otherwise the picture just drawn would be lost.
    auto old = snapshot_->bitmapData();
    flattenAt(*parts, static_cast<unsigned>(w), static_cast<unsigned>(h), k, *snapshot_);
    if (old && old != snapshot_->bitmapData()) old->dispose();
    RDrawClip::handleDraw();
}

void VX_GamePictureButton::showUpState() { snapshot_->alpha = 1; }
void VX_GamePictureButton::showDownState() { snapshot_->alpha = 0.8; }

// The pixels are freed before the base class takes the button down, while the snapshot can still
// be reached.
void VX_GamePictureButton::destruct() {
    if (auto data = snapshot_->bitmapData()) data->dispose();
    RTButton::destruct();
}

// ---- panel ----

VX_MultiplayerGameOptions::VX_MultiplayerGameOptions() {
    partyLabel = multiuser::label("<p align='center'><b>Your Party</b></p>", 10, 8, 220, 30, 20);
    // Makes, sizes and adds one portrait. The upper one stands at x = 72, midway between the lower
    // two at 18 and 126. All three start with the same profile name and colour, as no hero is
    // chosen here.
    auto portrait = [this](double x, double y) {
        auto p = std::make_shared<VX_ProfilePane>("randomHero_Profile", 0xFF8000);
        p->setSize(kPortraitSize, kPortraitSize);
        p->x = x;
        p->y = y;
        addChild(p);
        return p;
    };
    addChild(partyLabel);
    magePane = portrait(72, 44);
    guard1Pane = portrait(18, 150);
    guard2Pane = portrait(126, 150);
    chooseHeroesButton = multiuser::button("Choose Heroes", 20, 268, 200, 56);
    chooseHeroesButton->name = "chooseHeroesButton";
    addChild(chooseHeroesButton);
    // The picture buttons share y = 24 and stand 185 units apart, at 250, 435 and 620. A wider
    // button needs a larger step here.
    auto picture = [this](VX_GamePictureButton::Picture kind, const char* name, const char* title, const char* text,
                          double x) {
        auto b = std::make_shared<VX_GamePictureButton>(kind, title, text);
        b->name = name;
        b->x = x;
        b->y = 24;
        addChild(b);
        return b;
    };
    randomOpponentButton = picture(VX_GamePictureButton::Picture::RandomOpponent, "randomOpponentButton",
                                   "Random Opponent", "Take turns with a player the server finds for you.", 250);
    liveGameButton = picture(VX_GamePictureButton::Picture::LiveGame, "liveGameButton", "Live Game",
                             "Open a game room and play with whoever joins.", 435);
    inviteFriendsButton = picture(VX_GamePictureButton::Picture::InviteFriends, "inviteFriendsButton",
                                  "Invite Friends", "Take turns with friends you invite.", 620);
    // Comes last, so that the layout it takes includes every child at its final place.
    captureLayout();
}

// Panes and buttons are taken down before the base class, whose own teardown ends the panel.
void VX_MultiplayerGameOptions::destruct() {
    RM::destruct(magePane);
    RM::destruct(guard1Pane);
    RM::destruct(guard2Pane);
    RM::destruct(chooseHeroesButton);
    RM::destruct(randomOpponentButton);
    RM::destruct(liveGameButton);
    RM::destruct(inviteFriendsButton);
    RScaler::destruct();
}
