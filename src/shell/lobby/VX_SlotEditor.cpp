/*
 * Lets the user edit one player slot through controls laid out in a box. Opening it copies the
 * slot's state into the controls and into the editor's own hero indices; accepting copies them
 * back into the slot, sends the update and closes. Slot actions skip that step and change the slot
 * as soon as they are chosen, by a path that often depends on whether the room is live. While the
 * editor fills its own controls, syncing_ is raised so that the change listeners don't take the
 * new values for the user's choices. Closing runs once, whether it starts from accepting or from
 * destruction.
 */
#include "shell/lobby/VX_SlotEditor.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/text/TextField.hpp"
#include "platform/ui/ItemList.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_PlayerSlot.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "view/VX_ProfilePane.hpp"
#include "view/VX_OutsideText.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

// An empty list gives the random hero picture, and an index outside the list falls back to the
// first entry, so a stale index never reads past the end.
std::string artOf(const std::vector<VX_HeroLists::Hero>& list, int index) {
    if (list.empty()) return "randomHero_Profile";
    if (index < 0 || index >= static_cast<int>(list.size())) index = 0;
    return list[static_cast<std::size_t>(index)].asset + "_Profile";
}

std::shared_ptr<Zeph_TouchComboBox> comboAt(double x, double y, double w) {
    auto box = std::make_shared<Zeph_TouchComboBox>(w, 30);
    box->x = x;
    box->y = y;
    return box;
}

// Rebuilds the whole list, using each label as both arguments of its item. A selected index
// outside the labels becomes -1, no selection: with three labels, 2 is kept and 3 turns into -1.
void fill(Zeph_TouchComboBox& box, const std::vector<std::string>& labels, int selected) {
    box.removeAll();
    for (const auto& l : labels) box.addItem(platform::ListItem::make(l, l));
    box.setSelectedIndex(selected >= 0 && selected < static_cast<int>(labels.size()) ? selected : -1);
}

}  // namespace

VX_PlayerOptionsEditor::VX_PlayerOptionsEditor(VX_PlayerOptionsBox& slot) : myBox(slot) {
    name = "playerOptionsEditor";
    auto& g = graphics();
    g.lineStyle(2, 0xFFCC00);
    g.beginFill(0x1C1C2A);
    g.drawRoundRect(0, 0, kWidth, kHeight, 14);
    g.endFill();
    pName = multiuser::label("", 12, 8, 220, 28, 18);
    pSlotOption = comboAt(240, 8, 148);
    pSlotOption->setPrompt("Slot");
    colorLabel = multiuser::label("Color", 12, 46, 80, 22, 14);
    pColor = std::make_shared<Zeph_TouchColorPicker>(80, 30);
    pColor->x = 12;
    pColor->y = 68;
    teamLabel = multiuser::label("Team", 104, 46, 80, 22, 14);
    pTeam = std::make_shared<Zeph_TouchColorPicker>(80, 30);
    pTeam->x = 104;
    pTeam->y = 68;
    pTeamLabel = multiuser::label("", 104, 100, 90, 22, 13);
    startZoneLabel = multiuser::label("Start Zone", 196, 46, 90, 22, 14);
    pStartZone = comboAt(196, 68, 90);
    readyLabel = multiuser::label("Ready", 300, 46, 80, 22, 14);
    pReady = std::make_shared<Zeph_TouchCheckBox>(30, 30);
    pReady->x = 300;
    pReady->y = 68;
    heroesLabel = multiuser::label("Party", 12, 122, 100, 22, 14);
    partyProfiles = std::make_shared<VX_PartyProfiles>();
    partyProfiles->x = 12;
    partyProfiles->y = 146;
    partyProfiles->setSize(3 * 80 - 2, 80);
    acceptButton = multiuser::button("Accept", 288, 190, 100, 40);
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             pName, colorLabel, teamLabel, pTeamLabel, startZoneLabel, readyLabel, heroesLabel, partyProfiles,
             pColor, pTeam, pStartZone, pReady, acceptButton, pSlotOption})
        addChild(part);
}

VX_PlayerOptionsEditor::~VX_PlayerOptionsEditor() = default;

const VX_HeroLists::Lists& VX_PlayerOptionsEditor::heroLists() const { return myBox.heroLists; }

bool VX_PlayerOptionsEditor::liveRoom() const { return myBox.lobbyLiveRoom(); }

void VX_PlayerOptionsEditor::init() {
    // A second call would add each listener again, and one choice would then run its action twice.
    if (initialised_) return;
    initialised_ = true;
    const std::vector<std::uint32_t> colors(VX_StaticData::colorValues.begin(), VX_StaticData::colorValues.end());
    pColor->setColors(colors);
    pTeam->setColors(colors);
    syncDataFromMyBox();
    acceptButton->setOnClick([this] { accept(); });
    pSlotOption->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        // Without this check, refilling the box from the slot could start a slot action that
        // nobody chose.
        if (syncing_) return;
        const int i = pSlotOption->selectedIndex();
        if (i >= 0 && i < static_cast<int>(myBox.pSlotOptionDP.size()))
            slotActionChosen(myBox.pSlotOptionDP[static_cast<std::size_t>(i)]);
    });
    pColor->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        if (!syncing_) updatePartyColor();
    });
    pTeam->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        if (syncing_) return;
        // With no colour selected the index is -1, which max lifts to 0, so the label reads "T:1";
        // index 2 reads "T:3".
        pTeamLabel->setHtmlText("T:" + std::to_string(std::max(0, pTeam->selectedIndex()) + 1));
    });
    // The id is kept so that deconstruct can remove this listener again.
    partyTap_ = partyProfiles->addEventListener(platform::EventType::Click, [this](platform::Event&) { partyTapped(); });
    partyProfiles->mouseEnabled = true;
}

// Makes the editor mirror the slot, replacing choices that have not been accepted yet. The hero
// indices become working copies, which reach the slot only through accept.
void VX_PlayerOptionsEditor::syncDataFromMyBox() {
    syncing_ = true;
    setPopulated(myBox.isPopulated());
    mageIndex = myBox.mageIndex;
    guard1Index = myBox.guard1Index;
    guard2Index = myBox.guard2Index;
    pColor->setSelectedColor(myBox.colorSelected());
    pTeam->setSelectedColor(myBox.teamColorSelected());
    pTeamLabel->setHtmlText("Team: " + std::to_string(myBox.teamIndex() + 1));
    fill(*pStartZone, myBox.startZonesDP, myBox.startZoneSelected());
    pReady->setSelected(myBox.readySelected());
    const bool live = liveRoom();
    const std::string shown = myBox.playerName();
    // In a live room the words "Open" and "Closed" stand for a seat's state and are left blank
    // here. Other names are escaped because they are placed inside markup.
    pName->setHtmlText(live && (shown == "Open" || shown == "Closed") ? "" : "<b>" + VX_OutsideText::escape(shown) + "</b>");
    setTeamOptions(myBox.selectTeams());
    setStartZoneOptions(myBox.selectStartZones());
    setHeroOptions(myBox.selectHeroes());
    pReady->setEnabled(!myBox.isBot);
    setSlotOptions(myBox.pSlotOptionDP, myBox.pSlotOptionIndex);
    enableSlotOption(myBox.lobbyHostControls());
    updatePartyProfiles();
    // Enabling comes first to undo an earlier disabling; a slot whose myBox is not set is then
    // locked again. In the opposite order every slot would end up editable.
    enableOptionBoxes();
    if (!myBox.myBox) disableOptionBoxes();
    syncing_ = false;
}

// Switches all the player controls together, then narrows the result: for a populated slot, team,
// start zone and heroes stay visible only if the slot lets them be selected.
void VX_PlayerOptionsEditor::setPopulated(bool on) {
    for (auto part : std::vector<std::shared_ptr<platform::DisplayObject>>{
             colorLabel, teamLabel, startZoneLabel, heroesLabel, readyLabel, pTeamLabel, pColor, pTeam, pStartZone,
             pReady, partyProfiles})
        part->visible = on;
    if (on) {
        setTeamOptions(myBox.selectTeams());
        setStartZoneOptions(myBox.selectStartZones());
        setHeroOptions(myBox.selectHeroes());
    }
}

void VX_PlayerOptionsEditor::setTeamOptions(bool show) {
    // The request alone is not enough: an unpopulated slot keeps these controls hidden whatever
    // the caller asks.
    const bool on = show && myBox.isPopulated();
    pTeam->visible = pTeamLabel->visible = teamLabel->visible = on;
}

void VX_PlayerOptionsEditor::setStartZoneOptions(bool show) {
    const bool on = show && myBox.isPopulated();
    pStartZone->visible = startZoneLabel->visible = on;
}

void VX_PlayerOptionsEditor::setHeroOptions(bool show) {
    const bool on = show && myBox.isPopulated();
    partyProfiles->visible = heroesLabel->visible = on;
}

void VX_PlayerOptionsEditor::changeStartZoneDP() {
    // The former value is restored instead of plain false, so a call made during a larger sync
    // does not end that sync's protection early.
    const bool was = syncing_;
    syncing_ = true;
    fill(*pStartZone, myBox.startZonesDP, myBox.startZoneSelected());
    syncing_ = was;
}

void VX_PlayerOptionsEditor::enableOptionBoxes() {
    optionBoxesEnabled_ = true;
    // A bot's ready state is not for the user to change, so this box stays locked even when the
    // others open.
    pReady->setEnabled(!myBox.isBot);
    pColor->setEnabled(true);
    pTeam->setEnabled(true);
    pStartZone->setEnabled(true);
    partyProfiles->setDimmed(false);
    partyProfiles->mouseEnabled = true;
}

void VX_PlayerOptionsEditor::disableOptionBoxes() {
    // partyTapped checks this flag as well, so a tap that still arrives does not open the party
    // builder.
    optionBoxesEnabled_ = false;
    pReady->setEnabled(false);
    pColor->setEnabled(false);
    pTeam->setEnabled(false);
    pStartZone->setEnabled(false);
    partyProfiles->setDimmed(true);
    partyProfiles->mouseEnabled = false;
}

void VX_PlayerOptionsEditor::enableSlotOption(bool on) { pSlotOption->setEnabled(on); }

void VX_PlayerOptionsEditor::setSlotOptions(const std::vector<std::string>& list, int selected) {
    const bool was = syncing_;
    // Raised because setting the selection here must not reach slotActionChosen as though the user
    // had picked an entry.
    syncing_ = true;
    fill(*pSlotOption, list, selected);
    syncing_ = was;
}

void VX_PlayerOptionsEditor::updatePartyProfiles(bool) {
    // Draws the mage and the two guardians from the editor's working indices and the picker's
    // colour, so the preview shows choices the slot does not have yet.
    partyProfiles->show({artOf(heroLists().mages, mageIndex), artOf(heroLists().guardians, guard1Index),
                         artOf(heroLists().guardians, guard2Index)},
                        pColor->selectedColor());
}

void VX_PlayerOptionsEditor::updatePartyColor() { partyProfiles->setColor(pColor->selectedColor()); }

void VX_PlayerOptionsEditor::updateHeroRoster() {
    // The party being chosen keeps its heroes in the rebuilt lists (positions there may differ);
    // a hero the roster no longer holds becomes Random.
    // (The slot's own command, run here too, fills the editor from the slot meanwhile.)
    const VX_HeroLists::Lists before = heroLists();
    // These indices and the copy of the lists must be taken before the slot rebuilds. heroLists()
    // returns a reference into the slot, so afterwards the old positions could no longer be
    // matched to their heroes.
    const int mage = mageIndex, guard1 = guard1Index, guard2 = guard2Index;
    myBox.updateHeroRoster();
    mageIndex = VX_HeroLists::followHero(before.mages, mage, heroLists().mages);
    guard1Index = VX_HeroLists::followHero(before.guardians, guard1, heroLists().guardians);
    guard2Index = VX_HeroLists::followHero(before.guardians, guard2, heroLists().guardians);
    updatePartyProfiles();
}

void VX_PlayerOptionsEditor::accept() {
    // The slot is written only if its myBox is set; otherwise accepting merely closes the editor.
    // The values go in before the send, so that the update is made from the new state.
    if (myBox.myBox) {
        myBox.setColorSelected(pColor->selectedColor());
        myBox.setTeamColorSelected(pTeam->selectedColor());
        // An empty selection is -1 and is stored as zone 0.
        myBox.setStartZoneSelected(std::max(0, pStartZone->selectedIndex()));
        myBox.setReady(pReady->selected());
        myBox.mageIndex = mageIndex;
        myBox.guard1Index = guard1Index;
        myBox.guard2Index = guard2Index;
        myBox.updatePartyProfiles(true);
        myBox.sendPlayerOptionsUpdate();
    }
    deconstruct();
}

void VX_PlayerOptionsEditor::slotActionChosen(const std::string& action) {
    auto& slot = myBox;
    // An action clears the slot states it does not stand for, so at most its own flag survives.
    // "Boot" or "Ban", for example, clears all three.
    if (action != "Closed") slot.isClosed = false;
    if (action != "Computer") slot.isBot = false;
    if (action != "Invite") slot.isInvite = false;
    const bool live = liveRoom();
    // Leaves the action box without a selection, in the slot as well as on screen, so a later sync
    // does not bring the finished action back. The refill goes through setSlotOptions, so it does
    // not re-enter this method.
    auto clearSelection = [&] {
        slot.pSlotOptionIndex = -1;
        setSlotOptions(slot.pSlotOptionDP, -1);
    };
    if (action == "Open") {
        pReady->setEnabled(true);
        pReady->setSelected(false);
        if (live) {
            slot.freeSeat();
            pName->setHtmlText("");
            slot.closePlayerBox();
        } else {
            slot.isClosed = true;
            slot.disableControl();
            slot.closePlayerBox();
            slot.sendPlayerOptionsUpdate();
        }
    } else if (action == "Computer") {
        clearSelection();
        pName->setHtmlText("<b>Computer</b>");
        // A computer player is always ready, so the box is ticked and locked, as syncDataFromMyBox
        // does for a bot.
        pReady->setSelected(true);
        pReady->setEnabled(false);
        // In a live room the bot flag, name and ready state are set here before the seat is taken
        // and the update sent. Elsewhere makeBot takes over the whole step.
        if (live) {
            slot.isBot = true;
            slot.setPlayerName("Computer");
            slot.setReady(true);
            slot.takeSeat("Computer");
            slot.sendPlayerOptionsUpdate();
        } else {
            slot.makeBot();
        }
    } else if (action == "Closed") {
        if (!live) return;
        slot.isClosed = true;
        slot.disableControl();
        slot.closePlayerBox();
        slot.takeSeat("Closed");
        slot.sendPlayerOptionsUpdate();
    } else if (action == "Invite") {
        clearSelection();
        slot.lobbyInvitePlayer();
    } else if (action == "Make Spectator") {
        pName->setHtmlText("");
        clearSelection();
        // The user's id and name are read from the slot before closePlayerBox runs on it; the boot
        // and ban branches keep the same order.
        slot.lobbyUsersPanel().makeSpectator(slot.userId, slot.playerName());
        slot.closePlayerBox();
    } else if (action == "Make Game Host") {
        // No "updatePlayerOptions" after it: the slot is a person's seat, which the server
        // takes only from that person.
        clearSelection();
        slot.lobbyUsersPanel().makeGameHost(slot.userId, slot.playerName());
    } else if (action == "Boot") {
        pName->setHtmlText("");
        clearSelection();
        slot.lobbyUsersPanel().bootUser(slot.userId, slot.playerName());
        slot.closePlayerBox();
    } else if (action == "Ban") {
        // The name is copied first, before the editor's name field and selection are cleared.
        const std::string shown = slot.playerName();
        pName->setHtmlText("");
        clearSelection();
        slot.lobbyUsersPanel().banUser(slot.userId, slot.vxId, shown);
        slot.closePlayerBox();
    }
}

void VX_PlayerOptionsEditor::partyTapped() {
    if (!optionBoxesEnabled_) return;
    // For an invited player the party stays untouched: a notice is shown, if there is a main
    // object to show it, and the builder is not opened.
    if (myBox.isInvite) {
        if (VX_Main::VXMain)
            VX_Main::VXMain->showPrompt("VX_MessagePrompt", "Notice",
                                        "As game organizer, you may customize each player's color, team, and start "
                                        "location, but not their heroes.");
        return;
    }
    // The builder receives this editor, not the slot, so it works with the hero indices held here
    // until accept.
    myBox.lobbyPartyBuilder().open(*this);
}

void VX_PlayerOptionsEditor::deconstruct() {
    if (closed_) return;
    // Set before anything is released, so a call that comes back here during closing returns at
    // once.
    closed_ = true;
    disableOptionBoxes();
    if (partyTap_) partyProfiles->removeEventListener(partyTap_);
    partyTap_ = 0;
    // The slot's pointer may be the last owner. This extra reference keeps the editor alive
    // through the reset below and the call into the lobby.
    auto keep = std::static_pointer_cast<VX_PlayerOptionsEditor>(shared_from_this());
    // The slot is cleared only if it still points to this editor; one opened in its place is left
    // alone.
    if (myBox.playerOptionsEditor.get() == this) myBox.playerOptionsEditor.reset();
    myBox.lobbyCloseSlotEditor(*this);
}

void VX_PlayerOptionsEditor::destruct() {
    // Closing comes first because it still uses the controls and removes the tap listener from
    // partyProfiles; only then are they destroyed.
    deconstruct();
    RM::destruct(pSlotOption);
    RM::destruct(pStartZone);
    RM::destruct(pColor);
    RM::destruct(pTeam);
    RM::destruct(pReady);
    RM::destruct(partyProfiles);
    RM::destruct(acceptButton);
    platform::Sprite::destruct();
}
