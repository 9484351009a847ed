/*
 * Draws one row of a game list from its entry and keeps the result as a picture. Each handleDraw
 * drops the parts made by the draw before, collects the lasting labels in a new parts_ tree, and
 * lets readPlayers find the own result and whose turn it is before the status is chosen. Up to two
 * players are drawn as a duel, more as a line of groups. convertToBitmap then flattens the tree at
 * the row's scale. Dates are in local time.
 */
#include "shell/screens/gameListAssets/VX_GameRecord.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "view/VX_HudArt.hpp"
#include "view/VX_ProfilePane.hpp"

using platform::Sprite;
using platform::TextField;

// Seconds since the epoch. Held in a replaceable function, so the texts that depend on the present
// time can be drawn for a chosen moment.
std::function<std::int64_t()> VX_GameRecord::clock = [] {
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
};

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF, GREEN = 0x00FF00, RED = 0xFF0000, GREY = 0x999999, GOLD = 0xFFCC00;
// Width of one player's place in the group picture; groupLayout, drawGroups and the name plate all
// count in it.
constexpr double SLOT = 95;

std::tm localTime(std::int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

void setColor(TextField& field, std::uint32_t color) {
    platform::TextFormat f = field.defaultTextFormat();
    f.color = color;
    field.setDefaultTextFormat(f);
}

// With automatic sizing off, the box keeps the width and height set here and in handleDraw
// whatever the text, so right-aligned labels end at a fixed edge.
std::shared_ptr<TextField> label(double size, std::uint32_t color, bool bold = false, const char* align = "left") {
    auto t = vxhud::textField(size, color, bold, vxhud::SANS, align);
    t->setAutoSize(TextField::AutoSize::None);
    t->setHeight(size * 1.5);
    return t;
}

void place(platform::DisplayObject& obj, double x, double y) {
    obj.x = x;
    obj.y = y;
}

// Missing art passes through as null.
std::shared_ptr<platform::DisplayObject> sized(std::shared_ptr<platform::DisplayObject> art, double w, double h) {
    if (art) {
        art->setWidth(w);
        art->setHeight(h);
    }
    return art;
}

// The name plate with its text field `playerName` (made in code when the art lacks it).
// The plate is laid out here at 160 x 28 whatever size the art was authored at, so the
// name stays legible once the plate is scaled down to its slot.
std::shared_ptr<platform::DisplayObject> namePlate(const std::string& name) {
    auto plate = vxhud::art("VX_GameRecord_PN");
    auto* c = dynamic_cast<platform::DisplayObjectContainer*>(plate.get());
    // Art that is not a container cannot take a name field and is returned as it came, unscaled.
    if (!c) return plate;
    if (auto back = vxhud::part(*plate, "back")) {
        back->x = back->y = 0;
        back->setWidth(160);
        back->setHeight(28);
    }
    auto field = std::dynamic_pointer_cast<TextField>(vxhud::part(*plate, "playerName"));
    if (!field) {
        field = std::make_shared<TextField>();
        field->name = "playerName";
        c->addChild(field);
    }
    platform::TextFormat f = field->defaultTextFormat();
    f.font = vxhud::SANS, f.size = 16, f.bold = true, f.color = WHITE, f.align = "center";
    field->setDefaultTextFormat(f);
    field->setAutoSize(TextField::AutoSize::None);
    field->x = 6, field->y = 3;
    field->setWidth(148);
    field->setHeight(22);
    field->setText(name);  // plain text: a name cannot bring markup
    field->mouseEnabled = false;
    // 95 / 160 is about 0.59, so the plate fills exactly one slot and is nearly 17 pixels high.
    plate->scaleX = plate->scaleY = SLOT / 160;
    return plate;
}

}  // namespace

VX_GameRecord::VX_GameRecord(GameListEntry entry, std::int64_t ownId, const std::uint32_t* colorTable,
                             std::size_t colorCount)
    : entry_(std::move(entry)), ownId_(ownId) {
    // The colours are copied, so the caller's table need not outlive the row. Without a table the
    // list stays empty and drawGroups uses its fallback colour.
    if (colorTable) colors_.assign(colorTable, colorTable + colorCount);
    cellBG = vxhud::panel(REF_W, REF_H, 6, true);
    cellBG->name = "cellBG";
    blackBar = std::make_shared<platform::Shape>();
    blackBar->name = "blackBar";
    gameId = label(16, WHITE, true);
    gameVersion = label(12, GREY);
    lastTurnLabel = label(13, vxhud::PARCHMENT, false, "right");
    lastTurnData = label(13, WHITE);
    createdLabel = label(13, vxhud::PARCHMENT, false, "right");
    createdLabel->setText("Created:");
    createdData = label(13, WHITE);
    gameStatus = label(13, WHITE, true);
    gameStatus->setWordWrap(true);
    gameStatus->setMultiline(true);
    // Replaces the one-line height from label() with room for a status that wraps to a second
    // line.
    gameStatus->setHeight(38);
    player1Name = label(13, WHITE, true, "right");
    player2Name = label(13, WHITE, true, "left");
    duelVS = vxhud::art("VX_GameRecord_VS");
    gameId->name = "gameId", gameVersion->name = "gameVersion", lastTurnLabel->name = "lastTurnLabel";
    lastTurnData->name = "lastTurnData", createdLabel->name = "createdLabel", createdData->name = "createdData";
    gameStatus->name = "gameStatus", player1Name->name = "player1Name", player2Name->name = "player2Name";
    duelVS->name = "duelVS";
    init();
}

void VX_GameRecord::init() {
    initAtReferenceSize();
    _zDraw = true;  // a row draws as soon as its list shows it
}

// Fits the row into the box without distorting it: a box too narrow for the reference shape is
// limited by its width, any other by its height. A box twice as wide as needed keeps its full
// height and leaves a quarter of its width free on each side. A height of zero takes the second
// branch, which avoids the division and gives an empty row.
void VX_GameRecord::setSize(double w, double h) {
    requestedW_ = std::max(0.0, w);
    requestedH_ = std::max(0.0, h);
    double rw = requestedW_, rh = requestedH_;
    if (rh > 0 && rw / rh < REF_W / REF_H) rh = rw * REF_H / REF_W;
    else rw = rh * REF_W / REF_H;
    RDrawClip::setSize(rw, rh);
    // Centres the picture in the requested box. This uses myWidth and myHeight, so it follows the
    // base call; cutting to whole pixels keeps the picture from being blurred.
    bitmap_->x = std::floor((requestedW_ - myWidth) / 2);
    bitmap_->y = std::floor((requestedH_ - myHeight) / 2);
}

// Month, day and two-digit year, with only the year padded: 7 March 2005 gives "3/7/05".
std::string VX_GameRecord::shortDate(std::int64_t t) {
    const std::tm tm = localTime(t);
    const int yy = (tm.tm_year + 1900) % 100;
    return std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" + (yy < 10 ? "0" : "") +
           std::to_string(yy);
}

// Hours 0 and 12 both show as 12: 0:05 gives "12:05 AM", 12:30 gives "12:30 PM" and 13:07 gives
// "1:07 PM".
std::string VX_GameRecord::clockTime(int hour, int minute) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return std::to_string(h12) + ":" + (minute < 10 ? "0" : "") + std::to_string(minute) +
           (hour < 12 ? " AM" : " PM");
}

// Each unit starts at two, so no singular form is needed: 119 seconds are "Moments ago", 120 are
// "2 minutes ago", 7199 are "119 minutes ago" and 7200 are "2 hours ago". From 28 days on the date
// is shown. A time ahead of now gives a negative difference and also reads "Moments ago". Zero
// means no time is known.
std::string VX_GameRecord::getLastTurn(std::int64_t t, std::int64_t now) {
    if (t == 0) return "Unknown";
    const std::int64_t d = now - t;
    if (d < 120) return "Moments ago";
    if (d / 60 < 120) return std::to_string(d / 60) + " minutes ago";
    if (d / 3600 < 48) return std::to_string(d / 3600) + " hours ago";
    if (d / 86400 < 28) return std::to_string(d / 86400) + " days ago";
    return shortDate(t);
}

std::string VX_GameRecord::getCreationDate(std::int64_t t, std::int64_t now) {
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    if (t == 0) return "Unknown";
    const std::int64_t d = now - t;
    const std::tm then = localTime(t);
    // Less than a day apart and on the same weekday means the same calendar day. Something created
    // at 23:00 and seen at 1:00 is two hours old but fails the weekday test, so it shows the day's
    // name.
    if (d < 86400 && then.tm_wday == localTime(now).tm_wday) return clockTime(then.tm_hour, then.tm_min);
    if (d < 604800) return kDays[then.tm_wday];
    return shortDate(t);
}

// The order of the tests is the priority. The first test outranks every state, and the turn texts
// are reached only when none of the states above them matched. The own turn is tested before aD,
// so a player who is to move reads "Ready to attack!" whatever aD holds.
VX_GameRecord::Status VX_GameRecord::statusOf(const GameListEntry& e, int myResult, bool myTurn,
                                              const std::string& whoseTurnName) {
    const bool team = e.teamGame();
    if (e.dA == 1) return {"Destiny Awaits...", WHITE};
    if (e.s == GameListEntry::COMPLETED) {
        if (myResult == 1) return {team ? "Team Victory!" : "Victory!", GREEN};
        if (myResult == 0) return {team ? "Team Defeat!" : "Defeat!", RED};
        return {"Unknown", GREY};
    }
    if (e.s == GameListEntry::SEARCHING) return {"Searching for Opponent...", GREY};
    if (e.s == GameListEntry::INVITED)
        return e.mA == -1 ? Status{"You've been invited to play!", GOLD} : Status{"Awaiting invitation response...", GREY};
    if (e.s == GameListEntry::DECLINED) return {"Invitation Declined", GREY};
    if (myTurn) return {"Ready to attack!", WHITE};
    if (e.aD > 0) return {"Able to drop " + whoseTurnName + "...", GREY};
    return {"Waiting for " + whoseTurnName + "...", GREY};
}

// Places one block per team along the line of slots. Teams 1, 1, 2 give a first block at 15 with
// width 95 + 60 = 155, a versus sign at 15 + 155 + 7 = 177, a second block at 15 + 190 = 205 with
// width 60, and a total width of 285.
VX_GameRecord::GroupLayout VX_GameRecord::groupLayout(const std::vector<GameListPlayer>& players) {
    GroupLayout out;
    std::vector<int> seen;
    for (std::size_t i = 0; i < players.size(); ++i) {
        // A player without a team gets a number from the slot, so players who all lack one form a
        // group each.
        const int team = players[i].t != 0 ? players[i].t : static_cast<int>(i) + 1;
        if (std::find(seen.begin(), seen.end(), team) == seen.end()) {
            seen.push_back(team);
            out.groups.push_back({team, static_cast<int>(i), 1, 0, 0});
        } else {
            // Counts into the latest group, which is right only while team mates stand next to
            // each other; readPlayers sorts team games for this. In the order 1, 2, 1 the last
            // player would be added to group 2.
            ++out.groups.back().players;
        }
    }
    for (std::size_t g = 0; g < out.groups.size(); ++g) {
        auto& grp = out.groups[g];
        grp.width = SLOT * (grp.players - 1) + 60;
        grp.x = 15 + SLOT * grp.firstSlot;
        if (g + 1 < out.groups.size()) out.versusX.push_back(grp.x + grp.width + 7);
    }
    out.width = SLOT * static_cast<double>(players.size());
    return out;
}

// Any answer other than 1 or 0 shows the open invitation.
const char* VX_GameRecord::inviteIconName(int answer) {
    if (answer == 1) return "accept_icon";
    if (answer == 0) return "decline_icon";
    return "invite_icon";
}

// Sorts the entry's own list, so the drawing methods that run afterwards see the same order. The
// sort is stable: team mates keep their order, and repeated draws do not shuffle them. The three
// results are reset first because a row is drawn many times.
void VX_GameRecord::readPlayers() {
    if (entry_.teamGame())
        std::stable_sort(entry_.players.begin(), entry_.players.end(),
                         [](const GameListPlayer& a, const GameListPlayer& b) { return a.t < b.t; });
    myResult = 0;
    myTurn = false;
    whoseTurnName.clear();
    for (const GameListPlayer& p : entry_.players) {
        if (p.id == ownId_) myResult = p.r;
        if (p.id == entry_.wT) {
            whoseTurnName = p.n;
            if (p.id == ownId_) {
                myTurn = true;
                // The own result was read in this same pass and the name is set, so later players
                // have nothing to add.
                break;
            }
        }
    }
}

// Releases what a single draw creates: avatars, invitation icons and the group container. The
// labels, the background and the duel's versus sign are not released here, because the next draw
// uses them again.
void VX_GameRecord::releaseMadeParts() {
    if (profile1) RM::destruct(profile1);
    if (profile2) RM::destruct(profile2);
    for (auto& icon : inviteIcons) RM::destruct(icon);
    inviteIcons.clear();
    if (groupContainer) RM::destruct(groupContainer);
}

// Everything is measured from the bar, which spans 212 to 552. The left name covers 280 to 358,
// the versus sign 362 to 402 and the right name 406 to 484, leaving four pixels between neighbours
// and before the right avatar at 488. A change to one width has to be carried through the others.
void VX_GameRecord::drawDuel(Sprite& parts) {
    const double barX = 212, barW = 340, barY = 17;
    blackBar->graphics().clear();
    blackBar->graphics().beginFill(vxhud::INK, 0.85);
    blackBar->graphics().drawRoundRect(barX, barY, barW, 60, 10, 10);
    blackBar->graphics().endFill();
    parts.addChild(blackBar);
    const bool invite = entry_.invitation();
    auto avatarAt = [&](std::shared_ptr<VX_ProfilePane>& pane, double x) {
        pane->setSize(60, 60);
        place(*pane, x, barY);
        parts.addChild(pane);
        // Drawn at once, because the tree is flattened into a picture and a pane still waiting for
        // its draw would be missing from it.
        pane->forceDraw();
    };
    auto iconAt = [&](int answer, double avatarX) {
        auto icon = sized(vxhud::art(inviteIconName(answer)), 30, 30);
        // An icon of 30 at offset 38 reaches 68, so it overhangs the lower right corner of the 60
        // pixel avatar by eight.
        place(*icon, avatarX + 38, barY + 38);
        parts.addChild(icon);
        inviteIcons.push_back(icon);
    };
    const double leftX = barX + 4, rightX = barX + barW - 64;
    player1Name->setWidth(barW / 2 - 92);
    player2Name->setWidth(barW / 2 - 92);
    place(*player1Name, leftX + 64, barY + 21);
    place(*player2Name, barX + barW / 2 + 24, barY + 21);
    player1Name->setText(entry_.players.empty() ? "" : entry_.players[0].n);
    player2Name->setText(entry_.players.size() > 1 ? entry_.players[1].n : "");
    parts.addChild(player1Name);
    parts.addChild(player2Name);
    if (!entry_.players.empty()) {
        profile1 = std::make_shared<VX_ProfilePane>();
        profile1->createAvatar(entry_.players[0].a);
        avatarAt(profile1, leftX);
    }
    if (entry_.players.size() > 1) {
        profile2 = std::make_shared<VX_ProfilePane>();
        profile2->createAvatar(entry_.players[1].a);
    } else {
        profile2 = std::make_shared<VX_ProfilePane>("randomHero_Profile", VX_ProfilePane::EMBLEM_COLOR);
    }
    avatarAt(profile2, rightX);
    if (invite) {
        if (!entry_.players.empty()) iconAt(entry_.players[0].ia, leftX);
        if (entry_.players.size() > 1) iconAt(entry_.players[1].ia, rightX);
    }
    sized(duelVS, 40, 34);
    place(*duelVS, barX + barW / 2 - 20, barY + 13);
    parts.addChild(duelVS);
}

// Positions here are relative to groupContainer, which is moved into the row at the end. Later
// children lie on top, so the order is bar, team bands, versus signs, then each player's avatar,
// icon and name plate.
void VX_GameRecord::drawGroups(Sprite& parts) {
    groupContainer = std::make_shared<Sprite>();
    groupContainer->name = "groupContainer";
    const GroupLayout layout = groupLayout(entry_.players);
    blackBar->graphics().clear();
    blackBar->graphics().beginFill(vxhud::INK, 0.85);
    blackBar->graphics().drawRect(0, 0, layout.width, 60);
    blackBar->graphics().endFill();
    groupContainer->addChild(blackBar);
    if (entry_.teamGame()) {
        for (const auto& g : layout.groups) {
            // Team numbers start at 1 and the table at 0, so team 1 takes the first colour. A team
            // outside the table, or an empty table, gets the fallback.
            const std::uint32_t color = colors_.empty() ? 0xFF8000
                                        : g.team >= 1 && static_cast<std::size_t>(g.team - 1) < colors_.size()
                                            ? colors_[static_cast<std::size_t>(g.team - 1)]
                                            : 0xFF8000;
            auto band = std::make_shared<VX_ProfilePane>("", color);
            band->setSize(g.width, 24);
            place(*band, g.x, 11);
            groupContainer->addChild(band);
            band->forceDraw();
        }
    }
    for (double vx : layout.versusX) {
        // New art for each sign, since a display object can stand in only one place; duelVS is
        // left to the duel picture.
        auto vs = sized(vxhud::art("VX_GameRecord_VS"), 40, 34);
        place(*vs, vx, 9);
        groupContainer->addChild(vs);
    }
    const bool invite = entry_.invitation();
    for (std::size_t i = 0; i < entry_.players.size(); ++i) {
        const auto& p = entry_.players[i];
        const double base = SLOT * static_cast<double>(i);
        auto avatar = std::make_shared<VX_ProfilePane>();
        avatar->createAvatar(p.a);
        avatar->setSize(40, 40);
        // The 40 pixel avatar sits at 25 in its slot, so the second player's is at 120. The icon,
        // at 54 from the slot's start, overlaps its lower right corner.
        place(*avatar, 25 + base, 3);
        groupContainer->addChild(avatar);
        avatar->forceDraw();
        if (invite) {
            auto icon = sized(vxhud::art(inviteIconName(p.ia)), 20, 20);
            place(*icon, 54 + base, 23);
            groupContainer->addChild(icon);
            inviteIcons.push_back(icon);
        }
        auto plate = namePlate(p.n);
        place(*plate, base, 40);
        groupContainer->addChild(plate);
    }
    // The centre is found from the total slot width, so lines of any length stay in the middle of
    // the row.
    place(*groupContainer, std::floor((REF_W - layout.width) / 2), 28);
    parts.addChild(groupContainer);
}

void VX_GameRecord::handleDraw() {
    releaseMadeParts();
    // Takes the reused labels out of the old tree before they are added to the new one.
    if (parts_) RM::removeAllChildren(parts_.get());
    parts_ = std::make_shared<Sprite>();
    readPlayers();
    // Read once, so the two times in the row are measured against the same moment.
    const std::int64_t now = clock();
    Sprite& parts = *parts_;
    parts.addChild(cellBG);

    lastTurnLabel->setText(entry_.s == GameListEntry::COMPLETED ? "Completed:" : "Last turn:");
    gameId->setText("#" + std::to_string(entry_.ID_GAME) + (entry_.r == 0 ? " UR" : " R"));
    gameVersion->setText("v" + entry_.v);
    std::string last;
    if (entry_.s == GameListEntry::COMPLETED) {
        last = getLastTurn(entry_.tR, now);
    } else {
        last = getLastTurn(entry_.tLT, now);
        // getLastTurn gives this word only for a time of zero, so the comparison means that no
        // turn has been recorded; the creation time is shown in its place. Both strings have to
        // stay the same.
        if (last == "Unknown") {
            lastTurnLabel->setText("Started:");
            last = getLastTurn(entry_.tC, now);
        }
    }
    lastTurnData->setText(last);
    setColor(*lastTurnData, entry_.aD > 0 ? RED : WHITE);
    createdData->setText(getCreationDate(entry_.tC, now));
    const Status status = statusOf(entry_, myResult, myTurn, whoseTurnName);
    gameStatus->setText(status.text);
    setColor(*gameStatus, status.color);

    gameId->setWidth(220), gameVersion->setWidth(220), gameStatus->setWidth(180);
    place(*gameId, 12, 8);
    place(*gameVersion, 12, 32);
    place(*gameStatus, 12, 52);
    for (auto* f : {lastTurnLabel.get(), createdLabel.get()}) f->setWidth(84);
    for (auto* f : {lastTurnData.get(), createdData.get()}) f->setWidth(120);
    place(*lastTurnLabel, 556, 20);
    place(*lastTurnData, 646, 20);
    place(*createdLabel, 556, 54);
    place(*createdData, 646, 54);
    for (const auto& f : {gameId, gameVersion, gameStatus, lastTurnLabel, lastTurnData, createdLabel, createdData})
        parts.addChild(f);

    // The number of players decides, not the kind of game: a team game of two is still drawn as a
    // duel.
    if (entry_.players.size() > 2) drawGroups(parts);
    else drawDuel(parts);
    RDrawClip::handleDraw();
}

// The scale is set on parts_ inside a temporary holder, because flattening works in the holder's
// coordinates and so takes that scale in. Text and art are thus rendered at the final size instead
// of a finished picture being stretched. parts_ is taken out again so it does not stay tied to the
// holder.
void VX_GameRecord::convertToBitmap() {
    auto holder = std::make_shared<Sprite>();
    holder->addChild(parts_);
    parts_->scaleX = myScaleX;
    parts_->scaleY = myScaleY;
    vxhud::replaceBitmap(*bitmap_, vxhud::flatten(*holder, myWidth, myHeight));
    holder->removeChild(parts_.get());
    // Added at the bottom, and only once; later draws just exchange its content.
    if (!bitmap_->parent()) addChildAt(bitmap_, 0);
}

void VX_GameRecord::destruct() {
    // A second call does nothing, so the parts are released once. A row that was never drawn has
    // no parts_, hence the check below.
    if (isDestructed) return;
    releaseMadeParts();
    if (parts_) RM::removeAllChildren(parts_.get());
    parts_.reset();
    // The pixel data is released before the base class takes the clip apart, while the bitmap can
    // still be reached.
    if (bitmap_ && bitmap_->bitmapData()) bitmap_->bitmapData()->dispose();
    RDrawClip::destruct();
}
