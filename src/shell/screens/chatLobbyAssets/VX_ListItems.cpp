/*
 * Builds and lays out the rows of the lobby's user list and game list. Both rows put a background
 * and two text lines through layoutRow, which fits them to whatever size the row is given. A user
 * row is filled once, in its constructor, while a room row starts with its name and gets its
 * second line from showSummary, which can be called again with newer figures.
 */
#include "shell/screens/chatLobbyAssets/VX_ListItems.hpp"

#include <algorithm>

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "view/VX_ProfilePane.hpp"
#include "view/VX_OutsideText.hpp"

namespace {

// The text ignores the mouse, so pointer events go to what holds it and not to the field.
std::shared_ptr<platform::TextField> rowText(double size) {
    auto t = std::make_shared<platform::TextField>();
    platform::TextFormat f;
    f.size = size;
    f.color = 0xFFFFFF;
    t->setDefaultTextFormat(f);
    t->mouseEnabled = false;
    return t;
}

using platform::varText;

// The row's authored height: a lower row (the battle screen's users list, a small chat
// lobby) shrinks its texts with it, so they stay inside their halves of the row.
constexpr double kRowAuthoredHeight = 52;

// Leaves the last pixel of the height unpainted, which shows as a gap between stacked rows. Texts
// start at h + 4, clear of the square that a user row fills with its avatar.
void layoutRow(platform::Shape& bg, platform::TextField& first, platform::TextField& second, double w,
               double h) {
    bg.graphics().clear();
    bg.graphics().beginFill(0x222222, 0.9);
    bg.graphics().drawRect(0, 0, w, h - 1);
    // Shrinks but never enlarges: a height of 26 gives 0.5, and 104 still gives 1. A height of
    // zero also gives 1, which keeps the divisions by k below valid.
    const double k = h > 0 ? std::min(1.0, h / kRowAuthoredHeight) : 1.0;
    const double left = h + 4;
    for (platform::TextField* t : {&first, &second}) {
        t->scaleX = t->scaleY = k;
        t->x = left;
        // Dividing by k cancels the scale. At 226 by 26 the field is 388 wide inside and covers
        // 194 pixels of the row.
        t->setWidth(std::max(1.0, (w - left - 2) / k));
        t->setHeight(std::max(1.0, h / 2 / k));
    }
    first.y = 2 * k;
    second.y = h / 2;
}

}  // namespace

VX_UserListItem::VX_UserListItem(const std::string& name, const platform::ServerVariables& vars) {
    cellBG = std::make_shared<platform::Shape>();
    profilePane = std::make_shared<VX_ProfilePane>();
    username = rowText(16);
    figures = rowText(13);
    addChild(cellBG);
    addChild(profilePane);
    addChild(username);
    addChild(figures);
    username->setHtmlText("<b>" + VX_OutsideText::escape(name) + "</b>");
    // A variable the server did not send reads as a default value, so a sparse record needs no
    // special case.
    auto var = [&](const char* key) {
        auto it = vars.find(key);
        return it == vars.end() ? platform::ServerValue() : it->second;
    };
    // An account id that is empty or "0" marks a guest, whose figures stay hidden and unset.
    const bool guest = varText(var("vxId")).empty() || varText(var("vxId")) == "0";
    figures->visible = !guest;
    profilePane->createAvatar(VX_Avatar::safe(varText(var("avatar"))));
    if (!guest)
        figures->setHtmlText("W: " + VX_OutsideText::escape(varText(var("wins"))) +
                             "  L: " + VX_OutsideText::escape(varText(var("losses"))) +
                             "  R: " + VX_OutsideText::escape(varText(var("avgRating"))));
    initAtReferenceSize();
    setZDraw(true);
}

std::string VX_UserListItem::nameText() const {
    return username->text();
}
std::string VX_UserListItem::figuresText() const {
    return figures->visible ? figures->text() : "";
}

// The avatar pane is torn down first, while the row that holds it is still intact.
void VX_UserListItem::destruct() {
    RM::destruct(profilePane);
    RDrawClip::destruct();
}

void VX_UserListItem::handleDraw() {
    layoutRow(*cellBG, *username, *figures, myWidth, myHeight);
    // A square as high as the row, left of the texts.
    const double side = std::max(1.0, static_cast<double>(myHeight) - 4);
    profilePane->setSize(side, side);
    profilePane->x = 2;
    profilePane->y = 2;
    profilePane->draw();
    RDrawClip::handleDraw();
}

VX_RoomListItem::VX_RoomListItem(const std::string& name) {
    cellBG = std::make_shared<platform::Shape>();
    roomName = rowText(16);
    players = rowText(13);
    addChild(cellBG);
    addChild(roomName);
    addChild(players);
    roomName->setHtmlText("<b>" + VX_OutsideText::escape(name) + "</b>");
    players->visible = false;  // until the first summary
    initAtReferenceSize();
    setZDraw(true);
}

void VX_RoomListItem::showSummary(const RoomSummary& s, bool ownAccountIsGuest) {
    const auto status = s.status(ownAccountIsGuest);
    players->setHtmlText("P: " + s.playersText() + "  S: " + s.spectatorsText() + "  <font color='" +
                         status.color + "'>" + status.text + "</font>");
    players->visible = true;
    // The summary can arrive after the row was drawn, so it asks for a redraw.
    previewDraw();
}

std::string VX_RoomListItem::nameText() const {
    return roomName->text();
}
// Returns the markup, so the status colour is part of the result, unlike the plain text of a user
// row. Empty until the first summary.
std::string VX_RoomListItem::figuresText() const {
    return players->visible ? players->htmlText() : "";
}

void VX_RoomListItem::handleDraw() {
    layoutRow(*cellBG, *roomName, *players, myWidth, myHeight);
    RDrawClip::handleDraw();
}
