/*
 * Draws a player's row in two layers: handleDraw builds a throwaway sprite tree, flattens it into
 * bitmap_, and lays the live count fields over it. The state setters store a value and mark the
 * badge for drawing, while applyState takes a whole record, passes on the flags that changed and
 * draws at once. New text in a count field needs no new flattening, but a change of art, colour,
 * mark or team strip does. The name field and the drop controls outlive a draw and are attached
 * only when needed.
 */
#include "view/VX_PlayerBadge.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/RM.hpp"
#include "view/VX_HudArt.hpp"
#include "vx/services/VX_ViewServices.hpp"

using namespace platform;

namespace {
// Offsets in handleDraw are written for a row this high and multiplied by s: in a row 35 high s is
// 0.5, so an offset of 56 becomes 28. The 3 pixel frames are not scaled.
constexpr double kReferenceHeight = 70;
constexpr double kMaxAspectHeight = 70.0 / 278.0;
constexpr double kCountSize = 21;
constexpr double kNameSize = 20;
// The share of a row's height by which the players pane's turn indicator covers the badge
// (it stands at the row's width less 31/45 of its height).
constexpr double kIndicatorCover = 31.0 / 45.0;
constexpr double kFieldGutters = 4;  // a text field's 2 pixels each side of its text
constexpr std::uint32_t kDisconnectRed = 0xFF0000;
// Clear columns at the left edge of the drawn badge (the pane stands up to 2 px left of its bar).
constexpr double kArtInset = 2;

// Rounds halves upward, below zero too: 2.5 gives 3 and -2.5 gives -2.
long nearest(double v) { return long(std::floor(v + 0.5)); }

std::shared_ptr<TextField> countField(const char* name) {
    auto t = vxhud::textField(kCountSize, vxhud::PARCHMENT, true);
    t->name = name;
    t->setText("0");
    return t;
}

std::shared_ptr<DisplayObject> sized(const char* art, double w, double h, double x, double y) {
    auto a = vxhud::art(art);
    a->setWidth(w);
    a->setHeight(h);
    a->x = x;
    a->y = y;
    return a;
}
}  // namespace

// The name field and the timer field are not added as children here: the first joins the scratch
// tree during a draw, the second appears with the drop button.
VX_PlayerBadge::VX_PlayerBadge(const std::string& name, const std::string& art, std::uint32_t profileColor,
                               std::uint32_t teamColor, int teamNumber)
    : name_(name), art_(art), profileColor_(profileColor), teamColor_(teamColor), teamNumber_(teamNumber) {
    initAtReferenceSize();
    cardsLeft = countField("cardsLeft");
    manaLeft = countField("manaLeft");
    valor = countField("valor");
    dropTimerField = vxhud::textField(22, 0xFFFFFF, true);
    dropTimerField->name = "dropTimerField";
    nameField_ = vxhud::textField(kNameSize, vxhud::PARCHMENT, true, vxhud::SERIF);
    nameField_->name = "playerNameText";
    // handleDraw sets the field's width itself and shrinks a long name by its measured text width,
    // so the field must neither resize itself nor break the name into lines.
    nameField_->setAutoSize(TextField::AutoSize::None);
    nameField_->setWordWrap(false);
    // A badge made with defaults alone leaves the draw gate as it was and gets no name text; any
    // one argument that differs opens it.
    if (!name.empty() || !art.empty() || profileColor != 0 || teamColor != 0 || teamNumber != 0) {
        _zDraw = true;
        nameField_->setHtmlText(vxhud::escape(name_));
    }
    // The bitmap goes in first so that the counts stand above it; handleDraw also finds the drop
    // button's place from the bitmap's index.
    addChild(bitmap_);
    addChild(cardsLeft);
    addChild(manaLeft);
    addChild(valor);
}

void VX_PlayerBadge::setSize(double w, double h) {
    // A width of 300 allows 75.5, floored to 75, so a height of 100 becomes 75 and one of 60
    // stays. A negative width allows no height.
    const double most = std::floor(std::max(0.0, w) * kMaxAspectHeight);
    RDrawClip::setSize(w, std::min(h, most));
}

void VX_PlayerBadge::setArt(const std::string& name) {
    if (name == art_) return;
    art_ = name;
    previewDraw();
}
void VX_PlayerBadge::setProfileColor(std::uint32_t c) {
    profileColor_ = c;
    previewDraw();
}
void VX_PlayerBadge::setPteamColor(std::uint32_t c) {
    teamColor_ = c;
    previewDraw();
}
void VX_PlayerBadge::setEliminated(bool on) {
    eliminated_ = on;
    previewDraw();
}
void VX_PlayerBadge::setDisconnected(bool on) {
    disconnected_ = on;
    previewDraw();
}
void VX_PlayerBadge::setAsyncDisconnected(bool on) {
    asyncDisconnected_ = on;
    previewDraw();
}

// Switching off detaches the button and its timer at once, because handleDraw only ever attaches
// them. Switching on merely makes sure the button exists; its size and place come with the next
// draw.
void VX_PlayerBadge::setShowDropButton(bool on) {
    showDrop_ = on;
    if (on) {
        if (!dropButton_) dropButton_ = std::make_shared<VX_TouchButton>(DROP_LABEL);
    } else {
        if (dropButton_) dropButton_->removeFromParent();
        dropTimerField->removeFromParent();
    }
    previewDraw();
}

// Unlike setArt, this marks the badge even when the art is the same, since the colour may differ,
// and it opens the draw gate.
void VX_PlayerBadge::addArt(const std::string& name, std::uint32_t color) {
    art_ = name;
    profileColor_ = color;
    previewDraw();
    setZDraw(true);
}

void VX_PlayerBadge::applyState(const VX_BadgeState& st) {
    cardsLeft->setText(st.cardsLeft);
    manaLeft->setText(st.manaLeft);
    valor->setText(st.valor);
    // Each flag is compared first, so a record that repeats the current state does not mark the
    // badge again.
    if (st.eliminated != eliminated_) setEliminated(st.eliminated);
    if (st.disconnected != disconnected_) setDisconnected(st.disconnected);
    if (st.asyncDisconnected != asyncDisconnected_) setAsyncDisconnected(st.asyncDisconnected);
    const bool drop = st.dropButtonMade && st.dropButtonVisible;
    // This has to precede the enabling below: the first switch to true creates the button, which
    // then gets its enabled state from the same record.
    if (drop != showDrop_) setShowDropButton(drop);
    if (dropButton_) dropButton_->setIsEnabled(st.dropButtonEnabled);
    dropTimerField->setText(st.dropTimerText);
    draw();
}

void VX_PlayerBadge::handleDraw() {
    const double W = myWidth, H = myHeight, s = H / kReferenceHeight;
    // The tile starts one pixel inside the portrait square and is one pixel wider to make up for
    // it. At 309 by 70 it starts at 69 and is 240 wide, ending exactly at 309.
    const double tileX = H - 1, tileW = double(nearest(W - H) + 1);
    auto scratch = std::make_shared<Sprite>();
    // Tile, portrait back, team-colour backdrop, portrait.
    auto tile = vxhud::panel(tileW, H, 10 * s);
    tile->name = "badgeTile";
    tile->x = tileX;
    scratch->addChild(tile);
    // The back leaves a clear strip at the art's left edge: the players pane stands a pixel
    // or two left of its bar's edge, and nothing drawn may fall off the stage there.
    auto back = vxhud::panel(H - kArtInset, H, 10 * s, false);
    back->name = "profileBack";
    back->x = kArtInset;
    scratch->addChild(back);
    auto team = std::make_shared<Sprite>();
    team->name = "teamColor";
    auto tc = vxhud::box(H - 6, H - 6, 0x8A8A8A, 0.45, 8 * s);
    tc->name = "tc";
    team->addChild(tc);
    team->x = team->y = 3;
    // The backdrop and the portrait take the profile colour; teamColor_ colours only the strip at
    // the right.
    vxhud::tintTeamColor(team.get(), profileColor_, TEAM_TINT);
    scratch->addChild(team);
    auto holder = std::make_shared<Sprite>();
    holder->name = "unitProfile";
    holder->x = holder->y = 3;
    // The portrait loses 3 pixels on each side, so a row of height 6 or less has no room for it
    // and the holder stays empty.
    if (!art_.empty() && H > 6) {
        auto portrait = vxhud::art(art_);
        vxhud::tintTeamColor(portrait.get(), profileColor_, TEAM_TINT);
        portrait->setWidth(H - 6);
        portrait->setHeight(H - 6);
        holder->addChild(portrait);
    }
    scratch->addChild(holder);
    // Icons and their live counts.
    const double iconY = double(nearest(36 * s));
    // At the reference height tileX is 69, which puts the icons at 76, 125 and 178.
    const double cardX = tileX + 7 * s, manaX = tileX + 56 * s, valorX = tileX + 109 * s;
    scratch->addChild(sized("card_icon", double(nearest(26 * s)), double(nearest(30 * s)), cardX, iconY));
    scratch->addChild(sized("mana_icon", double(nearest(30 * s)), double(nearest(30 * s)), manaX, iconY));
    scratch->addChild(sized("valor_icon", double(nearest(30 * s)), double(nearest(30 * s)), valorX, iconY));
    // Each count starts 2 scaled pixels after its icon, using the icon's rounded width: at full
    // scale the card count stands at 76 + 26 + 2 = 104. The fields are only placed here, not added
    // to the scratch tree, so they stay live.
    for (auto& [field, x] : {std::pair{cardsLeft, cardX + nearest(26 * s) + 2 * s},
                             std::pair{manaLeft, manaX + nearest(30 * s) + 2 * s},
                             std::pair{valor, valorX + nearest(30 * s) + 2 * s}}) {
        field->scaleX = field->scaleY = s;
        field->x = std::floor(x);
        field->y = std::floor(34 * s);
    }
    // Name. The players pane's turn indicator stands over the badge's right end: the name
    // stops short of it, and a name too long for that room is drawn smaller, not hidden.
    nameField_->scaleX = nameField_->scaleY = s;
    const double cover = std::floor(H * kIndicatorCover);
    // The smaller of two limits counts: the tile less its margin, and the space up to the
    // indicator. At 309 by 70 these are 235 and 309 - 48 - 74 = 187, so the name gets 187. The
    // floor under s prevents a division by zero in a row without height.
    const double room = std::max(0.0, std::min((tileW / std::max(s, 1e-9) - 5) * s, W - cover - (tileX + 5 * s)));
    const double natural = (nameField_->textWidth() + kFieldGutters) * s;
    // A name that needs 374 pixels in a room of 187 at s = 1 is drawn at scale 0.5; one that fits
    // keeps s.
    const double k = natural > room && natural > 0 ? s * room / natural : s;
    nameField_->scaleX = nameField_->scaleY = k;
    nameField_->setWidth(room);
    nameField_->setHeight(30 * s);
    nameField_->x = tileX + 5 * s;
    nameField_->y = 3 * s;
    scratch->addChild(nameField_);
    // The mark over the portrait: disconnected wins over eliminated.
    markShown_.clear();
    if (disconnected_) markShown_ = "disconnect_icon";
    else if (eliminated_) markShown_ = "xMarker_icon";
    if (!markShown_.empty()) {
        auto mark = sized(markShown_.c_str(), H - 6, H - 6, 3, 3);
        mark->name = "profileIconSlot";
        if (disconnected_) vxhud::tint(mark.get(), kDisconnectRed, 1);
        scratch->addChild(mark);
    }
    // The team strip, only in team games.
    teamText_ = teamNumber_ != 0 ? "T" + std::to_string(teamNumber_) : std::string();
    if (teamNumber_ != 0) {
        // The strip runs to the row's right edge: at 309 by 70 it starts at 242 and is 67 wide.
        // The coloured face lies 3 pixels inside, leaving the back visible as a border.
        const double stripX = tileX + 173 * s, stripY = double(nearest(32 * s));
        const double stripW = double(nearest(W - stripX)), stripH = double(nearest(38 * s));
        auto stripBack = vxhud::box(stripW, stripH, vxhud::INK, 1, 6 * s);
        stripBack->name = "playerTeamBack";
        stripBack->x = stripX, stripBack->y = stripY;
        scratch->addChild(stripBack);
        auto strip = std::make_shared<Sprite>();
        strip->name = "playerTeamColor";
        auto face = vxhud::box(stripW - 6, stripH - 6, 0xD0D0D0, 1, 4 * s);
        face->name = "tc";
        strip->addChild(face);
        strip->x = stripX + 3, strip->y = stripY + 3;
        vxhud::tint(face.get(), teamColor_, TEAM_TINT);
        scratch->addChild(strip);
        auto text = vxhud::textField(20, vxhud::INK, true, vxhud::SANS, "center");
        text->name = "teamText";
        text->setAutoSize(TextField::AutoSize::None);
        text->setText(teamText_);
        text->scaleX = text->scaleY = s;
        text->setWidth(double(nearest(stripW / std::max(s, 1e-9))) * s);
        text->setHeight(28 * s);
        text->x = stripX;
        text->y = double(nearest(34 * s));
        scratch->addChild(text);
    }
    // Everything meant for the bitmap must be in the scratch tree by now; only afterwards may the
    // holder be destructed and the name field taken out for the next draw.
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*scratch, myWidth, myHeight));
    RM::destruct(holder);
    nameField_->removeFromParent();
    // The drop button and its timer text while the allowance runs.
    if (showDrop_ && dropButton_) {
        dropTimerField->scaleX = dropTimerField->scaleY = s;
        dropTimerField->x = 0;
        dropTimerField->y = (H - dropTimerField->height()) / 2;
        addChild(dropTimerField);
        dropButton_->setSize(H - 6, H - 6);
        dropButton_->x = dropButton_->y = 3;
        // Placed directly above the bitmap, the button covers the portrait but stays below the
        // counts.
        addChildAt(dropButton_, getChildIndex(bitmap_.get()) + 1);
        dropButton_->draw();
    }
    // Dimmed while the player is out or away.
    const bool dim = eliminated_ || disconnected_ || asyncDisconnected_;
    // These four objects persist between draws, so the tint is also written with strength 0;
    // otherwise a player who comes back would stay dimmed. The drop button and its timer are left
    // out and keep their full look.
    for (DisplayObject* o : {static_cast<DisplayObject*>(bitmap_.get()), static_cast<DisplayObject*>(cardsLeft.get()),
                             static_cast<DisplayObject*>(manaLeft.get()), static_cast<DisplayObject*>(valor.get())})
        vxhud::tint(o, 0, dim ? vxhud::DIM : 0);
    RDrawClip::handleDraw();
}

void VX_PlayerBadge::destruct() {
    if (isDestructed) return;
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    // Destructed by name because a button that is switched off is no longer a child of the badge.
    RM::destruct(dropButton_);
    RDrawClip::destruct();
}
