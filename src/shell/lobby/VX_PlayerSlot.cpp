/*
 * Presents a lobby seat as a tappable strip of name, swatches, ready box and portraits, and lays
 * eight of them out in a grid. A change to a seat is flattened into command text, sent to the room
 * when it is live and put in the local queue; the receive methods take such text apart, set the
 * fields and redraw. What shows depends on occupancy combined with option flags, so either can
 * change first. An open editor is a second view of the same state and gets pushed updates. Hero
 * positions are indexes into the hero lists, so the lists must be set before portraits are looked
 * up.
 */
#include "shell/lobby/VX_PlayerSlot.hpp"

#include <algorithm>
#include <cmath>

#include "platform/net/ServerFields.hpp"
#include "foundation/RM.hpp"
#include "foundation/Utils.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "view/VX_ProfilePane.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

constexpr std::uint32_t kPlainBG = 0x2A2A3A, kHighlightBG = 0x4A4A22, kBorder = 0x8888AA;

// Null until the main object exists, and possibly after, so callers test the result before using
// it.
VX_ServerApi* server() { return VX_Main::VXMain ? VX_Main::VXMain->server() : nullptr; }

// A colour that is not in the table counts as position 0, so callers get a usable table index as
// long as the table has entries.
int colorPosition(std::uint32_t color) {
    const auto& table = VX_StaticData::colorValues;
    auto it = std::find(table.begin(), table.end(), color);
    return it == table.end() ? 0 : static_cast<int>(it - table.begin());
}

using platform::toInt;

// Empty text gives no pieces, but empty pieces inside or at the end are kept: "2,,1" gives "2",
// "", "1", and "2," gives "2" and "". Positions therefore stay aligned with the order they were
// written in.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t from = 0;
    while (from <= text.size()) {
        // When no separator is left, find returns npos, the largest value, and min turns it into
        // the end of the text. The next start is then size + 1, which ends the loop.
        const std::size_t at = std::min(text.find(sep, from), text.size());
        out.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return out;
}

std::string artOf(const std::vector<VX_HeroLists::Hero>& list, int index) {
    // A position left over from a longer list falls back to the first entry instead of reading
    // past the end. An empty list is caught on the next line, before anything is indexed.
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    if (list.empty()) return "randomHero_Profile";
    return list[static_cast<std::size_t>(index)].asset + "_Profile";
}

// Places an empty shape that lets taps through; the size is not used here, because paint draws the
// rectangle later.
std::shared_ptr<platform::Shape> swatch(double x, double y, double w, double h) {
    auto s = std::make_shared<platform::Shape>();
    s->x = x;
    s->y = y;
    s->mouseEnabled = false;
    (void)w;
    (void)h;
    return s;
}

void paint(platform::Shape& s, double w, double h, std::uint32_t color, bool border = false) {
    auto& g = s.graphics();
    // Clearing first makes a repaint replace the old rectangle, so colour changes do not pile up
    // drawing commands.
    g.clear();
    if (border) g.lineStyle(1, kBorder);
    g.beginFill(color);
    g.drawRect(0, 0, w, h);
    g.endFill();
}

}  // namespace

// ---------------------------------------------------------------- party portraits

VX_PartyProfiles::VX_PartyProfiles() {
    mouseEnabled = false;
    mouseChildren = false;
    for (auto& p : panes) {
        p = std::make_shared<VX_ProfilePane>("randomHero_Profile", 0);
        addChild(p);
    }
    // The shade is added after the portraits so that it lies over them, and stays hidden until
    // setDimmed turns it on.
    dim_ = std::make_shared<platform::Shape>();
    dim_->visible = false;
    addChild(dim_);
}

void VX_PartyProfiles::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    // Rounds a third of the width to whole pixels. The slot passes 142 by 48: 142 / 3 is 47.33,
    // which gives 47, and the step of height - 1 is also 47, so the panes start at 0, 47 and 94
    // and meet without gaps. Another ratio of width to height would make them overlap or drift
    // apart.
    const double paneWidth = std::floor(width / 3 + 0.5);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        panes[i]->setSize(paneWidth, height);
        panes[i]->x = i == 0 ? 0 : static_cast<double>(i) * (height - 1);
        panes[i]->draw();
    }
    paint(*dim_, width, height, 0x000000);
    dim_->alpha = 0.5;
}

void VX_PartyProfiles::show(const std::array<std::string, 3>& art, std::uint32_t color) {
    // The art is taken in pane order: mage, first guardian, second guardian.
    for (std::size_t i = 0; i < panes.size(); ++i) panes[i]->addArt(art[i], color);
}

void VX_PartyProfiles::setColor(std::uint32_t color) {
    for (auto& p : panes) p->setProfileColor(color);
}

void VX_PartyProfiles::setDimmed(bool dimmed) { dim_->visible = dimmed; }

std::array<std::string, 3> VX_PartyProfiles::art() const {
    return {panes[0]->art(), panes[1]->art(), panes[2]->art()};
}

void VX_PartyProfiles::destruct() {
    for (auto& p : panes) RM::destruct(p);
    platform::Sprite::destruct();
}

// ---------------------------------------------------------------- the slot

VX_PlayerOptionsBox::VX_PlayerOptionsBox(VX_GameLobby& lobby, int number) : boxNumber(number), lobby_(lobby) {
    name = "playerBox" + std::to_string(number);
    mouseChildren = false;  // the slot is one tap target
    cellBG = std::make_shared<platform::Shape>();
    addChild(cellBG);
    pName = multiuser::label("", 8, 2, 210, 26, 17);
    addChild(pName);
    publicColor = swatch(10, 32, 18, 18);
    addChild(publicColor);
    publicTeamColor = swatch(36, 32, 18, 18);
    pTeamLabel = multiuser::label("", 56, 30, 40, 22, 13);
    teamBorder = swatch(34, 30, 60, 22);
    startZoneBorder = swatch(98, 30, 56, 22);
    pStartZone = multiuser::label("", 102, 30, 54, 22, 13);
    // The borders go in before the swatch and labels they frame, so those are drawn on top.
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{teamBorder, publicTeamColor, pTeamLabel,
                                                                         startZoneBorder, pStartZone})
        addChild(part);
    pReady = std::make_shared<Zeph_TouchCheckBox>(22, 22);
    pReady->x = 162;
    pReady->y = 30;
    addChild(pReady);
    readyLabel = multiuser::label("Ready", 188, 31, 50, 22, 13);
    addChild(readyLabel);
    partyProfiles = std::make_shared<VX_PartyProfiles>();
    // The strip is 3 * 48 - 2 = 142 wide and starts at 396 - 144 + 2 - 4 = 250, so it ends at 392
    // and leaves 4 pixels to the slot's right edge.
    partyProfiles->x = kWidth - 3 * (kHeight - 4) + 2 - 4;
    partyProfiles->y = 2;
    partyProfiles->setSize(3 * (kHeight - 4) - 2, kHeight - 4);
    addChild(partyProfiles);
    paint(*teamBorder, 60, 22, 0x1A1A28, true);
    paint(*startZoneBorder, 56, 22, 0x1A1A28, true);
    // The listener captures this, so destruct has to remove it before the slot goes away.
    tapListener_ = addEventListener(platform::EventType::Click, [this](platform::Event&) { openEditor(); });
    // Slot numbers start at 1 and table positions at 0: slot 1 takes the first colour and slot 8
    // the eighth. These setters paint shapes and write labels, so they must run after the parts
    // are created.
    setColorSelected(VX_StaticData::colorValues[static_cast<std::size_t>((number - 1) % 8)]);
    setTeamColorSelected(VX_StaticData::colorValues[0]);
    setStartZoneSelected(0);
    drawBackground(false);
    setPopulated(false);
}

VX_PlayerOptionsBox::~VX_PlayerOptionsBox() = default;

bool VX_PlayerOptionsBox::liveRoom() const { return lobby_.liveRoom(); }

// When connected, the seat belongs to whoever's name is on it, and an empty name matches nobody.
// Without a connection there are no names to compare, so the lobby's own box number decides,
// unless a computer player sits there.
bool VX_PlayerOptionsBox::isOwnName() const {
    if (lobby_.connected()) {
        auto* s = server();
        return s && !name_.empty() && name_ == s->myName();
    }
    return boxNumber == lobby_.myPlayerBoxNumber && !isBot;
}

void VX_PlayerOptionsBox::drawBackground(bool highlighted) {
    highlighted_ = highlighted;
    auto& g = cellBG->graphics();
    g.clear();
    g.lineStyle(1, highlighted ? 0xFFCC00 : kBorder);
    g.beginFill(highlighted ? kHighlightBG : kPlainBG);
    g.drawRoundRect(0, 0, kWidth, kHeight, 10);
    g.endFill();
}

// Occupancy and the lobby's options are kept apart: a team, zone or party part shows when the seat
// is taken and its option is on. The option flags are left alone here, so they take effect again
// when someone sits down.
void VX_PlayerOptionsBox::setPopulated(bool on) {
    isPopulated_ = on;
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{publicColor, pReady, readyLabel})
        part->visible = on;
    publicTeamColor->visible = pTeamLabel->visible = teamBorder->visible = on && teamBox_;
    pStartZone->visible = startZoneBorder->visible = on && startZoneBox_;
    partyProfiles->visible = on && heroBoxes_;
    if (playerOptionsEditor) playerOptionsEditor->setPopulated(on);
}

void VX_PlayerOptionsBox::setColorSelected(std::uint32_t color) {
    color_ = color;
    paint(*publicColor, 18, 18, color, true);
}

void VX_PlayerOptionsBox::setTeamColorSelected(std::uint32_t color) {
    teamColor_ = color;
    paint(*publicTeamColor, 18, 18, color, true);
    // The label counts from 1, so the third colour in the table reads "T:3". A colour outside the
    // table reads "T:1".
    pTeamLabel->setHtmlText("T:" + std::to_string(colorPosition(color) + 1));
}

int VX_PlayerOptionsBox::teamIndex() const { return colorPosition(teamColor_); }

void VX_PlayerOptionsBox::setTeamIndex(int index) {
    // The clamp keeps the index inside the eight colours, so 9 selects the last one and -1 the
    // first.
    setTeamColorSelected(VX_StaticData::colorValues[static_cast<std::size_t>(std::clamp(index, 0, 7))]);
}

int VX_PlayerOptionsBox::colorIndex() const { return colorPosition(color_); }

void VX_PlayerOptionsBox::setStartZoneSelected(int zone) {
    // Zone 0 means no zone chosen and is shown as "?"; 1 to 8 are real zones.
    startZone_ = std::clamp(zone, 0, 8);
    pStartZone->setHtmlText(startZone_ == 0 ? "SZ: ?" : "SZ: " + std::to_string(startZone_));
}

void VX_PlayerOptionsBox::setSlotOptions(const std::vector<std::string>& list) {
    pSlotOptionDP = list;
    // A new list drops the old selection, since the same index could mean another action. A caller
    // that wants an entry preselected must set pSlotOptionIndex after this call and pass it to the
    // editor again, as closePlayerBox does.
    pSlotOptionIndex = -1;
    if (playerOptionsEditor) playerOptionsEditor->setSlotOptions(pSlotOptionDP, pSlotOptionIndex);
}

void VX_PlayerOptionsBox::setPlayerName(const std::string& n) {
    name_ = n;
    // The field takes HTML, so a name containing markup characters is escaped before the bold tags
    // go round it. name_ keeps the raw text for comparisons and commands.
    pName->setHtmlText("<b>" + VX_OutsideText::escape(n) + "</b>");
}

bool VX_PlayerOptionsBox::readySelected() const { return pReady->selected(); }

void VX_PlayerOptionsBox::setReady(bool on) {
    pReady->setSelected(on);
    // The editor has its own ready box, which may not have been built, so both pointers are
    // tested.
    if (playerOptionsEditor && playerOptionsEditor->pReady) playerOptionsEditor->pReady->setSelected(on);
}

bool VX_PlayerOptionsBox::selectHeroes() const { return heroBoxes_; }
bool VX_PlayerOptionsBox::selectStartZones() const { return startZoneBox_; }
bool VX_PlayerOptionsBox::selectTeams() const { return teamBox_; }

// ---- operations run on every slot ----

void VX_PlayerOptionsBox::changeStartZoneDP() {
    const auto& all = VX_GameLobby::sZList();
    // Entry 0 stands for no zone, hence one more entry than there are players: with maxPlayers 4
    // the list holds five entries, 0 to 4. A slot that had zone 5 goes back to 0 on the next
    // lines.
    const std::size_t count = std::min(all.size(), static_cast<std::size_t>(std::max(0, lobby_.maxPlayers) + 1));
    startZonesDP.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
    if (startZone_ >= static_cast<int>(startZonesDP.size())) setStartZoneSelected(0);
    if (playerOptionsEditor) playerOptionsEditor->changeStartZoneDP();
}

void VX_PlayerOptionsBox::showPlayerBox() { visible = true; }
void VX_PlayerOptionsBox::hidePlayerBox() { visible = false; }

void VX_PlayerOptionsBox::enableSlotOption() {
    if (!playerOptionsEditor) return;
    // The list is pushed before the control is enabled, because a freshly opened editor may not
    // have it yet. The slot keeps its own copy, so nothing is lost when no editor is open.
    playerOptionsEditor->setSlotOptions(pSlotOptionDP, pSlotOptionIndex);
    playerOptionsEditor->enableSlotOption(true);
}

void VX_PlayerOptionsBox::disableSlotOption() {
    if (playerOptionsEditor) playerOptionsEditor->enableSlotOption(false);
}

void VX_PlayerOptionsBox::sendBotData() {
    // A computer player has nobody to send its party, so this client takes control and sends it. A
    // closed seat has no party to send, only its options.
    if (isBot) {
        enableControl();
        sendPlayerHeroes();
    }
    if (isBot || isClosed) {
        updatePartyProfiles();
        sendPlayerOptionsUpdate();
    }
    // Runs for every kind of seat, people included, so afterwards a tap on the slot opens the
    // editor.
    opensEditor_ = true;
}

void VX_PlayerOptionsBox::disableBotControl() {
    // Leaves control only on a populated, unclosed seat that is held by a person and already
    // marked as myBox.
    if (isBot || isClosed || !isPopulated_ || !myBox) disableControl();
}

void VX_PlayerOptionsBox::clearPlayerBox() {
    setColorSelected(VX_StaticData::colorValues[static_cast<std::size_t>((boxNumber - 1) % 8)]);
    setTeamColorSelected(VX_StaticData::colorValues[0]);
    updatePartyColor();
    setStartZoneSelected(0);
    // The order matters: resetOptions clears isClosed, and closePlayerBox then reads it, so a
    // cleared seat is named "Open" and not "Closed".
    resetOptions();
    disableControl();
    closePlayerBox();
    hidePlayerBox();
}

void VX_PlayerOptionsBox::uncheckReady() {
    if (!isBot) setReady(false);
    // The game host, a player without a connection and anyone in async mode are set back to ready
    // at once, so for them the uncheck has no lasting effect. Computer players skip the uncheck
    // and keep their state.
    if ((!name_.empty() && name_ == lobby_.gameHostName()) || !lobby_.connected() || lobby_.asyncMode) setReady(true);
}

void VX_PlayerOptionsBox::showHeroBoxes() {
    // The flag is stored even for an empty seat; setPopulated uses it later to show the portraits.
    // The team and start zone pairs below work the same way.
    heroBoxes_ = true;
    partyProfiles->visible = isPopulated_;
    if (playerOptionsEditor) playerOptionsEditor->setHeroOptions(true);
}

void VX_PlayerOptionsBox::hideHeroBoxes() {
    heroBoxes_ = false;
    partyProfiles->visible = false;
    if (playerOptionsEditor) playerOptionsEditor->setHeroOptions(false);
}

void VX_PlayerOptionsBox::showHeroBoxesControlled() {
    if (myBox) showHeroBoxes();
}

void VX_PlayerOptionsBox::showTeamBox() {
    teamBox_ = true;
    publicTeamColor->visible = pTeamLabel->visible = teamBorder->visible = isPopulated_;
    if (playerOptionsEditor) playerOptionsEditor->setTeamOptions(true);
}

void VX_PlayerOptionsBox::hideTeamBox() {
    teamBox_ = false;
    publicTeamColor->visible = pTeamLabel->visible = teamBorder->visible = false;
    if (playerOptionsEditor) playerOptionsEditor->setTeamOptions(false);
}

void VX_PlayerOptionsBox::showStartZoneBox() {
    startZoneBox_ = true;
    pStartZone->visible = startZoneBorder->visible = isPopulated_;
    if (playerOptionsEditor) playerOptionsEditor->setStartZoneOptions(true);
}

void VX_PlayerOptionsBox::hideStartZoneBox() {
    startZoneBox_ = false;
    pStartZone->visible = startZoneBorder->visible = false;
    if (playerOptionsEditor) playerOptionsEditor->setStartZoneOptions(false);
}

// ---- commands ----

FlatRecord VX_PlayerOptionsBox::playerHeroesCommand() {
    FlatRecord cmd;
    cmd.set("cT", "updatePlayerHeroes");
    cmd.set("playerNumber", boxNumber);
    auto* main = VX_Main::VXMain;
    auto* s = server();
    const bool humanLive = !isBot && liveRoom();
    // For a person in a live room the ids are this client's own and are also stored in the slot,
    // which is why this method is not const. A computer or offline slot sends the ids it already
    // holds.
    if (humanLive && main && s) {
        vxId = lobby_.ownVxId();
        userId = s->myUserId();
    }
    cmd.set("vxId", vxId);
    cmd.set("userId", userId);
    std::array<int, 3> positions{mageIndex, guard1Index, guard2Index};
    // For this client's own account the party remembered in the main object wins over the slot's
    // positions, which may have been reset since.
    if (lobby_.connected() && main && vxId == lobby_.ownVxId() && main->selectedHeroes)
        positions = *main->selectedHeroes;
    cmd.setList("selectedIndexes", std::vector<int>{positions[0], positions[1], positions[2]});
    // A person's roster travels with the command because the receivers cannot know it. Computer
    // players send none, and the receiver then builds the lists itself.
    if (humanLive && main) {
        std::vector<std::string> records;
        for (const auto& r : main->heroesList()) {
            if (!r.is_object()) continue;
            FlatRecord rec;
            for (const auto& [k, v] : r.items()) {
                // Only whole numbers and plain strings survive. A string holding a separator would
                // break the flat text apart in the wrong place, so that field is left out while
                // the rest of the record still goes.
                if (v.is_number_integer()) rec.set(k, v.get<long long>());
                else if (v.is_string() && !platform::holdsSeparator(v.get<std::string>())) rec.set(k, v.get<std::string>());
            }
            // Each record uses its own separators, ";" and ":", because receivePlayerHeroes cuts
            // the whole list at commas first and then parses every piece with these two.
            records.push_back(Utils::objectToString(rec, ";", ":"));
        }
        cmd.setList("heroesList", records);
    }
    return cmd;
}

FlatRecord VX_PlayerOptionsBox::playerOptionsCommand() const {
    FlatRecord cmd;
    cmd.set("cT", "updatePlayerOptions");
    cmd.set("playerNumber", boxNumber);
    cmd.set("pName", name_);
    cmd.set("pStartZone", startZone_);
    // The team is sent as its colour value, not as an index; the receiver checks it against the
    // colour table.
    cmd.set("pTeam", static_cast<long long>(teamColor_));
    cmd.set("pThaumarch", mageIndex);
    cmd.set("pGuardian1", guard1Index);
    cmd.set("pGuardian2", guard2Index);
    cmd.set("pColor", static_cast<long long>(color_));
    cmd.set("pReady", readySelected());
    cmd.set("pSlotOption", pSlotOptionIndex);
    cmd.set("isBot", isBot);
    cmd.set("isClosed", isClosed);
    return cmd;
}

void VX_PlayerOptionsBox::sendCommand(const FlatRecord& command, int toUserId) {
    const std::string text = Utils::objectToString(command);
    auto* s = server();
    // -1 stands for everybody; any other value addresses one user.
    if (toUserId != -1) {
        // Bringing one newcomer up to date: not applied here.
        if (s && s->isConnected()) s->sendCmdToGroup(text, {toUserId});
        return;
    }
    // The local queue gets the same text whether or not it went to the room, so an offline lobby
    // works through the same commands.
    if (liveRoom() && s) s->sendCmd(text);
    if (VX_Main::VXMain) VX_Main::VXMain->addToCommandQue(text);
}

void VX_PlayerOptionsBox::sendPlayerHeroes(int toUserId) { sendCommand(playerHeroesCommand(), toUserId); }

void VX_PlayerOptionsBox::sendPlayerOptionsUpdate(int toUserId) { sendCommand(playerOptionsCommand(), toUserId); }

void VX_PlayerOptionsBox::receivePlayerHeroes(const FlatRecord& command) {
    nlohmann::json roster = nlohmann::json::array();
    if (command.has("heroesList")) {
        for (const auto& text : split(command.text("heroesList"), ',')) {
            const FlatRecord r = Utils::stringToObject(text, ";", ":");
            // A record without a class cannot be turned into a hero and is skipped, as is an empty
            // piece from the split.
            if (!r.has("classId")) continue;
            nlohmann::json rec{{"classId", r.getInt("classId")}};
            if (r.has("id")) rec["id"] = r.getInt("id");
            roster.push_back(rec);
        }
        // fromRoster takes an empty array as a request for the standard table. One empty object
        // keeps a sent but unusable roster from being mistaken for that.
        heroLists = VX_HeroLists::fromRoster(roster.empty() ? nlohmann::json::array({nlohmann::json::object()}) : roster);
    } else {
        assignDataProviders(nlohmann::json::array());
    }
    const auto positions = split(command.text("selectedIndexes"), ',');
    // Missing, negative or short input ends at 0: "2,-1" gives 2, 0 and 0. These values replace
    // whatever assignDataProviders set above. The upper end is not checked here, as artOf handles
    // positions past the list when drawing.
    auto at = [&](std::size_t i) { return i < positions.size() ? std::max(0, toInt(positions[i])) : 0; };
    mageIndex = at(0);
    guard1Index = at(1);
    guard2Index = at(2);
    vxId = command.getInt("vxId");
    userId = command.has("userId") ? static_cast<int>(command.getInt("userId")) : -1;
    updatePartyProfiles();
    refreshEditor();
}

void VX_PlayerOptionsBox::receivePlayerOptionsUpdate(const FlatRecord& command) {
    setPlayerName(command.text("pName"));
    setStartZoneSelected(static_cast<int>(command.getInt("pStartZone")));
    // Runs after the zone is set, so a received zone beyond this lobby's player count is dropped
    // to 0 straight away.
    changeStartZoneDP();
    const auto team = static_cast<std::uint32_t>(command.getInt("pTeam"));
    const auto& table = VX_StaticData::colorValues;
    // An unknown team colour becomes the first team, whereas an unknown player colour further down
    // leaves the present one in place.
    setTeamColorSelected(std::find(table.begin(), table.end(), team) != table.end() ? team : table[0]);
    mageIndex = std::max(0, static_cast<int>(command.getInt("pThaumarch")));
    guard1Index = std::max(0, static_cast<int>(command.getInt("pGuardian1")));
    guard2Index = std::max(0, static_cast<int>(command.getInt("pGuardian2")));
    const auto color = static_cast<std::uint32_t>(command.getInt("pColor"));
    if (std::find(table.begin(), table.end(), color) != table.end()) setColorSelected(color);
    setReady(Utils::stringToBool(command.text("pReady")));
    pSlotOptionIndex = static_cast<int>(command.getInt("pSlotOption"));
    // Both flags must be set before the seat is opened or closed: openPlayerBox picks its actions
    // by isBot, and closePlayerBox picks name and selection by isClosed.
    isBot = Utils::stringToBool(command.text("isBot"));
    isClosed = Utils::stringToBool(command.text("isClosed"));
    if (isClosed) closePlayerBox();
    else openPlayerBox();
    auto* main = VX_Main::VXMain;
    if (main && !main->isGameHost() && !lobby_.asyncMode) disableSlotOption();
    // Checked last, once the received colour and zone are in place, so that a clash with another
    // slot is settled here before the portraits are redrawn in the final colour.
    checkColorAvailability();
    checkStartZoneAvailablity();
    updatePartyProfiles();
    refreshEditor();
}

void VX_PlayerOptionsBox::refreshEditor() {
    if (playerOptionsEditor) playerOptionsEditor->syncDataFromMyBox();
}

// ---- occupation and control ----

void VX_PlayerOptionsBox::openPlayerBox() {
    setPopulated(true);
    // Only an ordinary person gets the moderation actions, and only in a live room; offline the
    // list is emptied. Computer and invited seats keep the list they had.
    if (!isBot && !isInvite) setSlotOptions(liveRoom() ? kHumanActions : std::vector<std::string>{});
}

void VX_PlayerOptionsBox::closePlayerBox() {
    setPopulated(false);
    drawBackground(false);
    if (lobby_.asyncMode) {
        setSlotOptions(kAsyncActions);
        setPlayerName("Open");
    } else if (liveRoom()) {
        setSlotOptions(kDefaultActions);
        // These are positions in kDefaultActions: 0 is "Open" and 2 is "Closed". The other two
        // modes keep -1, so nothing is preselected.
        pSlotOptionIndex = isClosed ? 2 : 0;
        setPlayerName(isClosed ? "Closed" : "Open");
    } else {
        setSlotOptions(kOfflineActions);
        setPlayerName("Open");
    }
    if (playerOptionsEditor) playerOptionsEditor->setSlotOptions(pSlotOptionDP, pSlotOptionIndex);
}

void VX_PlayerOptionsBox::resetOptions() {
    setPopulated(false);
    drawBackground(false);
    isClosed = isBot = isInvite = false;
    setPlayerName("");
    userId = -1;
    vxId = 0;
    // Comes after the name and flags are cleared: the seat no longer matches the host's name and
    // is not a computer, so it stays ready only when offline or in async mode.
    uncheckReady();
    assignDataProviders(nlohmann::json::array());
}

void VX_PlayerOptionsBox::enableControl() {
    myBox = true;
    drawBackground(true);
    opensEditor_ = true;
    if (playerOptionsEditor) playerOptionsEditor->enableOptionBoxes();
}

void VX_PlayerOptionsBox::disableControl() {
    myBox = false;
    drawBackground(false);
    opensEditor_ = false;
    auto* main = VX_Main::VXMain;
    // An editor that is on display stays open for the game host, who may edit seats that are not
    // his own. For anyone else, or when it is not on display, it is taken down.
    if (playerOptionsEditor && (!playerOptionsEditor->parent() || !main || !main->isGameHost()))
        playerOptionsEditor->deconstruct();
}

void VX_PlayerOptionsBox::makeBot() {
    pSlotOptionIndex = -1;
    // Set before sendBotData, which sends nothing for a seat that is neither a computer nor
    // closed.
    isBot = true;
    setPlayerName("Computer");
    setReady(true);
    sendBotData();
}

void VX_PlayerOptionsBox::invitePlayer(const std::string& playerName, std::int64_t id) {
    // The seat is first filled as a computer player, which sends a party and options. The second
    // options update then replaces the name and the computer flag. isInvite is not part of that
    // command, so it stays known to this client alone.
    makeBot();
    setPlayerName(playerName);
    if (playerOptionsEditor && playerOptionsEditor->pName)
        playerOptionsEditor->pName->setHtmlText(VX_OutsideText::escape(playerName));
    vxId = id;
    isInvite = true;
    isBot = false;
    sendPlayerOptionsUpdate();
}

void VX_PlayerOptionsBox::assignDataProviders(const nlohmann::json& roster) {
    if (roster.is_array() && !roster.empty()) {
        heroLists = VX_HeroLists::fromRoster(roster);
    } else if (isBot || !VX_Main::VXMain) {
        heroLists = VX_HeroLists::fromRoster(nlohmann::json::array());
    } else {
        heroLists = VX_HeroLists::fromRoster(VX_Main::VXMain->heroesList());
    }
    auto* main = VX_Main::VXMain;
    // Positions belong to the list they were chosen from, so after a change of lists they are
    // reset to 0, except in the own slot, where the remembered party is restored.
    if (main && main->selectedHeroes && boxNumber == lobby_.myPlayerBoxNumber) {
        mageIndex = (*main->selectedHeroes)[0];
        guard1Index = (*main->selectedHeroes)[1];
        guard2Index = (*main->selectedHeroes)[2];
    } else {
        mageIndex = guard1Index = guard2Index = 0;
    }
}

bool VX_PlayerOptionsBox::getSelectedHeroes() {
    auto draw = VX_HeroLists::drawParty(heroLists, mageIndex, guard1Index, guard2Index, lobby_.heroesRandomMode());
    // Tracks which lists the draw refers to, because its indexes fit only those: the slot's own,
    // or the table after a fallback.
    const VX_HeroLists::Lists* lists = &heroLists;
    static const VX_HeroLists::Lists table = VX_HeroLists::fromRoster(nlohmann::json::array());
    if (!draw) {
        // A roster without a mage or without a guardian: the heroes come from the table.
        draw = VX_HeroLists::drawParty(table, 0, 0, 0, true);
        lists = &table;
    }
    // On failure the earlier mage, guard1 and guard2 are left unchanged, so a caller should look
    // at the result before using them.
    if (!draw) return false;
    mage = lists->mages[static_cast<std::size_t>(draw->mage)];
    guard1 = lists->guardians[static_cast<std::size_t>(draw->guard1)];
    guard2 = lists->guardians[static_cast<std::size_t>(draw->guard2)];
    return true;
}

void VX_PlayerOptionsBox::updatePartyProfiles(bool remember) {
    partyProfiles->show({artOf(heroLists.mages, mageIndex), artOf(heroLists.guardians, guard1Index),
                         artOf(heroLists.guardians, guard2Index)},
                        color_);
    // The portraits above follow the chosen positions, while this resolves the actual heroes. A
    // random choice therefore does not give itself away in the portrait.
    getSelectedHeroes();
    if (remember && isOwnName() && VX_Main::VXMain)
        VX_Main::VXMain->selectedHeroes = std::array<int, 3>{mageIndex, guard1Index, guard2Index};
}

void VX_PlayerOptionsBox::updatePartyColor() { partyProfiles->setColor(color_); }

void VX_PlayerOptionsBox::updateHeroRoster() {
    // Other seats hold somebody else's roster, which the local one must not overwrite.
    if (!isOwnName()) return;
    assignDataProviders(nlohmann::json::array());
    sendPlayerHeroes();
}

// An empty seat counts as ready, so a check over all slots depends on the occupied ones alone.
bool VX_PlayerOptionsBox::checkIfReady() const { return !isPopulated_ || readySelected(); }

void VX_PlayerOptionsBox::checkColorAvailability() {
    const auto taken = lobby_.getTakenColors(boxNumber);
    if (std::find(taken.begin(), taken.end(), color_) == taken.end()) return;
    // Takes the first free colour in table order. If there is none, the slot keeps its clashing
    // colour and a trace is written.
    for (std::uint32_t c : VX_StaticData::colorValues)
        if (std::find(taken.begin(), taken.end(), c) == taken.end()) {
            setColorSelected(c);
            updatePartyColor();
            return;
        }
    platform::trace("VX_PlayerOptionsBox: no free colour for slot " + std::to_string(boxNumber));
}

void VX_PlayerOptionsBox::checkStartZoneAvailablity() {
    // Zone 0 can be shared by several slots. A taken zone is given up rather than swapped for a
    // free one, unlike a colour.
    if (startZone_ <= 0) return;
    const auto taken = lobby_.getTakenStartZones(boxNumber);
    if (std::find(taken.begin(), taken.end(), startZone_) != taken.end() || startZone_ > lobby_.maxPlayers)
        setStartZoneSelected(0);
}

void VX_PlayerOptionsBox::openEditor() {
    if (!opensEditor_) return;
    auto editor = std::make_shared<VX_PlayerOptionsEditor>(*this);
    // Stored before the lobby shows the editor, so that updates to the slot reach it from then on.
    // Each tap builds a new editor from the slot's current state.
    playerOptionsEditor = editor;
    lobby_.openSlotEditor(editor);
}

bool VX_PlayerOptionsBox::lobbyHostControls() const { return lobby_.hostControlsEnabled(); }

void VX_PlayerOptionsBox::freeSeat() {
    // Unset, not empty: an unset seat is a free one.
    if (auto* c = multiuser::client(); c && c->isConnected())
        c->platform::ServerClient::setRoomVariables({{"player" + std::to_string(boxNumber), nullptr}}, c->activeRoomId());
}

void VX_PlayerOptionsBox::takeSeat(const std::string& value) {
    auto* s = server();
    if (s && s->isConnected()) s->setRoomVariables({{"player" + std::to_string(boxNumber), value}}, s->activeRoomId());
}

void VX_PlayerOptionsBox::lobbyInvitePlayer() { lobby_.invitations().invitePlayer(*this); }

VX_LobbyUsersPanel& VX_PlayerOptionsBox::lobbyUsersPanel() { return lobby_.usersPanel(); }

VX_LobbyPartyBuilder& VX_PlayerOptionsBox::lobbyPartyBuilder() { return lobby_.partyBuilder(); }

void VX_PlayerOptionsBox::lobbyCloseSlotEditor(VX_PlayerOptionsEditor& editor) { lobby_.closeSlotEditor(editor); }

void VX_PlayerOptionsBox::destruct() {
    if (tapListener_) removeEventListener(tapListener_);
    tapListener_ = 0;
    // The editor was built with a reference to this slot, so it is taken down while the slot's
    // parts still exist.
    if (playerOptionsEditor) playerOptionsEditor->deconstruct();
    RM::destruct(pReady);
    RM::destruct(partyProfiles);
    platform::Sprite::destruct();
}

// ---------------------------------------------------------------- the area

VX_PlayerOptionsArea::VX_PlayerOptionsArea(VX_GameLobby& lobby) {
    name = "playerOptionsArea";
    for (int n = 1; n <= 8; ++n) {
        auto box = std::make_shared<VX_PlayerOptionsBox>(lobby, n);
        box->x = (n - 1) % 2 * (VX_PlayerOptionsBox::kWidth + 4);
        // The integer division picks the row before the size is applied: slot 5 is in row 2,
        // column 0, at x 0 and y 2 * 56 = 112, while slot 4 is at x 400 and y 56. Odd numbers fill
        // the left column.
        box->y = (n - 1) / 2 * (VX_PlayerOptionsBox::kHeight + 4);
        boxes[static_cast<std::size_t>(n - 1)] = box;
        addChild(box);
    }
}

void VX_PlayerOptionsArea::destruct() {
    for (auto& b : boxes) RM::destruct(b);
    platform::Sprite::destruct();
}
