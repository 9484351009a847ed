/*
 * Builds a list row from a JSON entry and lays it out for whatever size the row is given. The
 * constructor reads the avatar, name and relation once and fills the child objects, so a changed
 * entry needs a new row. Drawing then only places and scales those children from one common unit,
 * keeping the 400 by 46 shape.
 */
#include "shell/screens/myAccountScreenAssets/VX_FriendRecord.hpp"

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "view/VX_ProfilePane.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The same figures as origWidth and origHeight, so the layout unit is 1 at the reference size.
constexpr double kAuthoredWidth = 400, kAuthoredHeight = 46;

std::shared_ptr<platform::TextField> rowText(double size) {
    auto t = std::make_shared<platform::TextField>();
    platform::TextFormat f;
    f.size = size;
    f.color = 0xFFFFFF;
    t->setDefaultTextFormat(f);
    t->mouseEnabled = false;
    return t;
}

}  // namespace

VX_FriendRecord::VX_FriendRecord(nlohmann::json entry) : entry_(std::move(entry)) {
    mouseEnabled = false;
    mouseChildren = false;
    cellBG = std::make_shared<platform::Shape>();
    friendProfile = std::make_shared<VX_ProfilePane>();
    friendProfile->createAvatar(VX_Avatar::safe(VX_StatFormats::text(entry_, "a")));
    friendName = rowText(16);
    friendName->setText(VX_StatFormats::text(entry_, "n"));
    friendStatus = rowText(12);
    friendStatus->setText(statusText(static_cast<int>(VX_StatFormats::integer(entry_, "s"))));
    addChild(cellBG);
    addChild(friendProfile);
    addChild(friendName);
    addChild(friendStatus);
    // Comes after the children are made, because handleDraw uses all four without a null check.
    initAtReferenceSize();
    setZDraw(true);
}

// Any relation other than the two waiting ones gives an empty text, so the status field stays
// blank.
std::string VX_FriendRecord::statusText(int relation) {
    if (relation == kOwnRequest) return kPending;
    if (relation == kTheirRequest) return kWantsToBeFriends;
    return "";
}

std::string VX_FriendRecord::nameText() const { return friendName->text(); }
std::string VX_FriendRecord::statusText() const { return friendStatus->text(); }

void VX_FriendRecord::handleDraw() {
    // The authored aspect kept inside the size given, centred vertically.
    double w = myWidth, h = myHeight;
    // The tighter side decides. At 200 by 46 the ratio 4.35 is below 8.7, so h becomes 23, top 11
    // and unit 0.5; at 800 by 46 w becomes 400 and the rest of the width stays empty.
    if (w / h < kAuthoredWidth / kAuthoredHeight) h = w * kAuthoredHeight / kAuthoredWidth;
    else w = h * kAuthoredWidth / kAuthoredHeight;
    const double top = std::floor((myHeight - h) / 2);
    const double unit = w / kAuthoredWidth;
    cellBG->graphics().clear();
    cellBG->graphics().beginFill(0x222222, 0.9);
    cellBG->graphics().drawRect(0, top, w, h - 1);
    const double side = std::max(1.0, std::floor(h - 4 * unit));
    friendProfile->setSize(side, side);
    friendProfile->x = 4 * unit;
    friendProfile->y = top + 2 * unit;
    friendProfile->draw();
    friendName->x = friendProfile->x + side + 2 * unit;
    friendName->y = top + 8 * unit;
    friendName->scaleX = friendName->scaleY = unit;
    // textWidth is in the field's own units, before scaling, so the width is set without unit
    // while the status position below multiplies by it.
    friendName->setWidth(std::max(1.0, friendName->textWidth() + 8));
    friendName->setHeight(30);
    friendStatus->x = friendName->x + (friendName->textWidth() + 12) * unit;
    friendStatus->y = top + 13 * unit;
    friendStatus->scaleX = friendStatus->scaleY = unit;
    friendStatus->setWidth(200);
    friendStatus->setHeight(24);
    RDrawClip::handleDraw();
}

void VX_FriendRecord::destruct() {
    RM::destruct(friendProfile);
    RDrawClip::destruct();
}
