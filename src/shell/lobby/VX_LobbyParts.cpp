/*
 * Fills the lobby's seams with working parts and keeps the panel and the screen that two of them
 * show. The users part makes its panel on first need and moves the lobby's own list into it on
 * show, so that list has one parent at a time. The party builder part wraps the slot editor in a
 * host, hands that host to a new builder screen and drops the builder once it reports its release.
 * Both parts hold the lobby by reference, so they must not outlive it.
 */
#include "shell/lobby/VX_LobbyParts.hpp"

#include "foundation/RM.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/lobby/VX_GameOptionsEditor.hpp"
#include "shell/lobby/VX_LobbyPanels.hpp"
#include "shell/lobby/VX_SlotEditor.hpp"
#include "shell/lobby/VX_UserOptions.hpp"

namespace {

constexpr double kPanelY = 6;
constexpr double kListWidth = 680, kListHeight = 184, kRowHeight = 52;
constexpr std::uint32_t kColumns = 3, kColumnWidth = 226;

// The slot editor as the party builder's host.
class SlotEditorHost : public VX_PartyBuilderHost {
public:
    // Holds a plain reference, so the editor has to outlive this host. The builder's positions
    // index the very vectors that the editor hands out here.
    explicit SlotEditorHost(VX_PlayerOptionsEditor& editor) : editor_(editor) {}
    const std::vector<Hero>& magesDP() const override { return editor_.heroLists().mages; }
    const std::vector<Hero>& guardiansDP() const override { return editor_.heroLists().guardians; }
    Party partyIndexes() const override { return {editor_.mageIndex, editor_.guard1Index, editor_.guard2Index}; }
    // Stores the positions only; nothing is redrawn until updatePartyProfiles, which the builder
    // calls straight afterwards.
    void setPartyIndexes(const Party& p) override {
        editor_.mageIndex = p.mage;
        editor_.guard1Index = p.guard1;
        editor_.guard2Index = p.guard2;
    }
    void updatePartyProfiles(bool remember) override { editor_.updatePartyProfiles(remember); }
    void updateHeroRoster() override { editor_.updateHeroRoster(); }

private:
    VX_PlayerOptionsEditor& editor_;
};

}  // namespace

// ---- users ----

VX_LobbyUsersPart::~VX_LobbyUsersPart() {
    if (panel_) RM::destruct(panel_);
}

VX_UserOptions& VX_LobbyUsersPart::panel() {
    if (!panel_) {
        panel_ = std::make_shared<VX_UserOptions>(lobby_, lobby_.userList_lb);
        panel_->y = kPanelY;
        // Host rights may have been granted before the panel existed; the remembered flag brings
        // the new panel up to date.
        if (hostButtons_) panel_->enableGameHostUserButtons();
    }
    return *panel_;
}

void VX_LobbyUsersPart::show() {
    auto& p = panel();
    auto list = lobby_.userList_lb;
    list->x = list->y = 0;
    // A battle may have shown the list at its own size: the tab puts its own back.
    list->setSize(kListWidth, kListHeight);
    list->setRowHeight(kRowHeight);
    list->setListColumnCount(kColumns);
    list->setListColumnWidth(kColumnWidth);
    list->visible = true;
    // Index 0 puts the list behind the panel's other children. The parent test avoids re-adding a
    // list that is already here.
    if (list->parent() != &p) p.addChildAt(list, 0);
    if (p.parent() != &lobby_) lobby_.addChild(panel_);
}

void VX_LobbyUsersPart::hide() {
    // The panel leaves the display but is kept, so the next show() reuses it with its state.
    if (panel_) RM::removeFromDisplay(panel_.get());
}

void VX_LobbyUsersPart::enableGameHostUserButtons() {
    hostButtons_ = true;
    if (panel_) panel_->enableGameHostUserButtons();
}

void VX_LobbyUsersPart::disableGameHostUserButtons() {
    hostButtons_ = false;
    if (panel_) panel_->disableGameHostUserControls();
}

void VX_LobbyUsersPart::makeSpectator(int userId, const std::string&) { panel().makeSpectator(userId); }
void VX_LobbyUsersPart::makeGameHost(int userId, const std::string&) { panel().makeGameHost(userId); }
void VX_LobbyUsersPart::bootUser(int userId, const std::string&) { panel().bootUser(userId); }
void VX_LobbyUsersPart::banUser(int userId, std::int64_t vxId, const std::string& name) {
    panel().banUser(userId, vxId, name);
}

std::shared_ptr<VX_TouchButton> VX_LobbyUsersPart::viewProfileButton() { return panel().viewProfileButton; }
std::shared_ptr<VX_TouchButton> VX_LobbyUsersPart::banButton() { return panel().banButton; }

// ---- party builder ----

VX_LobbyPartyBuilderPart::~VX_LobbyPartyBuilderPart() {
    if (builder_) RM::destruct(builder_);
}

void VX_LobbyPartyBuilderPart::open(VX_PlayerOptionsEditor& editor) {
    auto* main = VX_Main::VXMain;
    if (!main) return;
    // An earlier builder goes before host_ is replaced, because it keeps a raw pointer to that
    // host.
    if (builder_) RM::destruct(builder_);
    host_ = std::make_unique<SlotEditorHost>(editor);
    builder_ = std::make_shared<VX_PartyBuilder>(*host_, main->gameLobby());
    builder_->onReleased = [this] {
        // Freed at the end of the frame: the builder is still inside its own exit here.
        if (builder_) RM::destruct(builder_);
    };
    main->switchScreen(builder_, false);
}

void installLobbyParts(VX_GameLobby& lobby) {
    // Each part passes into the lobby's ownership and keeps a reference back to it.
    lobby.setGameOptionsEditor(std::make_unique<VX_GameOptionsEditor>(lobby));
    lobby.setUsersPanel(std::make_unique<VX_LobbyUsersPart>(lobby));
    lobby.setPartyBuilder(std::make_unique<VX_LobbyPartyBuilderPart>(lobby));
    lobby.setInvitations(std::make_unique<VX_LobbyInvitationsPart>(lobby));
    registerLobbyPrompts();
}
