/*
 * Builds the dialogs through which members change their account or add a friend. Each constructor
 * lays out the controls, setPromptParameters fills them and ties OK and Enter to the same action,
 * and destruct gives them up before the base class. The four account changes share
 * sendAccountChange and differ by their "op" value, while adding a friend sends its own message
 * and closes at once. The account id and current settings come from the multiplayer part, which
 * can be null, so its users test for it first.
 */
#include "shell/prompts/VX_AccountPrompts.hpp"

#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchCheckBox.hpp"
#include "foundation/Zeph_TouchColorPicker.hpp"
#include "foundation/Zeph_TouchComboBox.hpp"
#include "platform/display/Events.hpp"
#include "platform/net/SHA1.hpp"
#include "shell/VX_Main.hpp"
#include "shell/account/VX_Avatar.hpp"
#include "shell/multiuser/VX_MultiuserMain.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "shell/prompts/VX_PlayerProfilePrompt.hpp"
#include "view/VX_ProfilePane.hpp"
#include "shell/multiuser/VX_GameServerClient.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

constexpr int kPaneWidth = 500, kPaneHeight = 300;
// With the buttons at x 120 and 265, the pair spans 120 to 380 and leaves 120 on either side of
// the 500 wide pane. They end at 220 + 60 = 280, which is 20 above the pane's lower edge.
constexpr double kButtonWidth = 115, kButtonHeight = 60, kButtonTop = 220;
// Counted in characters, not bytes. kTooShort spells the number out in its own text, so change
// both together.
constexpr std::size_t kMinPasswordLength = 4;

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "é" is stored
// as C3 A9: C3 is counted, A9 & C0 gives 80 and is not, so the result is 1. A letter followed by a
// combining accent still counts as two.
std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// An "Account Change" request under the waiting prompt, which replaces the open prompt.
// Closing the wait gives nothing up: the reply is applied whenever it comes.
void sendAccountChange(nlohmann::json params) {
    // Without a multiplayer part nothing is sent and no wait is shown, so the calling prompt stays
    // open as it was.
    auto* p = multiuser::part();
    if (!p) return;
    // `params` is this function's own copy, already filled from the calling prompt's fields.
    // Replacing that prompt on the next line therefore cannot lose the values, but callers should
    // not touch their controls after this function returns.
    params["vxId"] = p->vxId();
    if (auto* m = VX_Main::VXMain) m->showPrompt("VX_ProcessingRequestPrompt");
    p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Account Change", params);
}

}  // namespace

void registerAccountPrompts() {
    // The account prompts below pass this same string to the VX_Prompt base, so a renamed prompt
    // needs the change in both places and wherever it is shown by name.
    registerPrompt<VX_AddFriendPrompt>("VX_AddFriendPrompt");
    registerPrompt<VX_ChangeAvatarPrompt>("VX_ChangeAvatarPrompt");
    registerPrompt<VX_ChangeEmailPrompt>("VX_ChangeEmailPrompt");
    registerPrompt<VX_ChangeNotificationSettingsPrompt>("VX_ChangeNotificationSettingsPrompt");
    registerPrompt<VX_ChangePasswordPrompt>("VX_ChangePasswordPrompt");
    registerPrompt<VX_PlayerProfilePrompt>("VX_PlayerProfilePrompt");
}

// ---- add friend ----

VX_AddFriendPrompt::VX_AddFriendPrompt(const std::string& title, const std::string& message,
                                       const VX_PromptParams& params)
    : VX_Prompt("VX_AddFriendPrompt", title, message, params, kPaneWidth, kPaneHeight) {
    addChild(multiuser::label("Member's name", 40, 96, 160, 30));
    searchForPlayerName = promptField(190, 90, 270);
    addChild(searchForPlayerName);
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    // The name is sent as typed; the server finds the member, so there is nothing to search.
    searchPlayerButton = std::make_shared<VX_TouchButton>("Search");
    searchPlayerButton->visible = false;
    finishLayout();
}

void VX_AddFriendPrompt::setPromptParameters(const VX_PromptParams&) {
    searchForPlayerName->setFocus();
    okButton->setOnClick([this] { addFriend(); });
    cancelButton->setOnClick([] { closePrompt(); });
    // Enter goes through the same method as OK, so both send the same request.
    onEnterPress = [this] { addFriend(); };
}

void VX_AddFriendPrompt::addFriend() {
    auto* p = multiuser::part();
    // Copied out before closePrompt, which ends the life of the field on screen.
    const std::string name = searchForPlayerName->text();
    if (p)
        p->client().sendExtensionMessage(VX_GameServerClient::EXTENSION, "Add Friend",
                                         nlohmann::json{{"n", name}, {"vxId", p->vxId()}, {"fId", -1}});
    // Closes whether or not a request went out. No waiting prompt is shown here, unlike the
    // account changes.
    closePrompt();
}

void VX_AddFriendPrompt::destruct() {
    RM::destruct(searchForPlayerName);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    RM::destruct(searchPlayerButton);
    VX_Prompt::destruct();
}

// ---- avatar ----

VX_ChangeAvatarPrompt::VX_ChangeAvatarPrompt(const std::string& title, const std::string& message,
                                             const VX_PromptParams& params)
    : VX_Prompt("VX_ChangeAvatarPrompt", title, message, params, kPaneWidth, kPaneHeight) {
    profilePane = std::make_shared<VX_ProfilePane>();
    profilePane->setSize(120, 120);
    profilePane->x = 40;
    profilePane->y = 70;
    pAvatar = std::make_shared<Zeph_TouchComboBox>();
    pAvatar->setSize(260, 44);
    pAvatar->x = 190;
    pAvatar->y = 80;
    pAvatar->setRowCount(5);
    pColor = std::make_shared<Zeph_TouchColorPicker>();
    pColor->setSize(120, 44);
    pColor->x = 190;
    pColor->y = 140;
    pColor->setColors({VX_StaticData::colorValues.begin(), VX_StaticData::colorValues.end()});
    addChild(profilePane);
    addChild(pColor);
    addChild(pAvatar);  // above the colours, so its open list covers them
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

void VX_ChangeAvatarPrompt::setPromptParameters(const VX_PromptParams& params) {
    // Splits the current avatar text into the two values that the preview and the sent text are
    // built from. They stay as they are until a control reports a change.
    std::tie(art, colour) = VX_Avatar::split(params.text("currentAvatar"));
    // With exceptions turned off, malformed text gives a discarded value instead of throwing. That
    // value is not an array, so the portrait list simply stays empty.
    const auto provider = nlohmann::json::parse(params.text("avatarDataProvider", "[]"), nullptr, false);
    int selected = -1;
    if (provider.is_array())
        for (const auto& choice : provider) {
            if (!choice.is_object()) continue;
            const std::string data = choice.value("data", "");
            // The length before adding is the index the new row will get: a match on the third row
            // is found while the list holds two, giving index 2. The test for a negative value
            // keeps the first of several equal entries.
            if (selected < 0 && data == art) selected = pAvatar->length();
            pAvatar->addItem(platform::ListItem::make(choice.value("label", ""), data));
        }
    // With no matching entry nothing is selected here, and `art` keeps the account's portrait, so
    // OK sends it on unchanged.
    if (selected >= 0) pAvatar->setSelectedIndex(selected);
    pColor->setSelectedColor(colour);
    redrawPreview();
    // Attached after the starting selections above, so those cannot run the handlers and overwrite
    // `art` or `colour`. The ids are kept because the handlers capture this prompt and have to be
    // removed in destruct.
    listeners_.push_back(pAvatar->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        if (auto item = pAvatar->selectedItem()) art = item->data.text();
        redrawPreview();
    }));
    listeners_.push_back(pColor->addEventListener(platform::EventType::Change, [this](platform::Event&) {
        // A negative index means that no colour is picked, and the last colour then stays in
        // force.
        if (pColor->selectedIndex() >= 0) colour = pColor->selectedColor();
        redrawPreview();
    }));
    okButton->setOnClick([this] { changeAvatar(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { changeAvatar(); };
}

void VX_ChangeAvatarPrompt::redrawPreview() {
    // An unknown portrait is only drawn as the emblem. `art` itself is not altered, so the preview
    // and the text that is sent can differ.
    profilePane->addArt(VX_Avatar::isKnownPortrait(art) ? art : VX_ProfilePane::EMBLEM_ART, colour);
    profilePane->draw();
}

std::string VX_ChangeAvatarPrompt::chosenAvatar() const {
    // Puts together again the two values that setPromptParameters took apart, using whatever the
    // controls have changed since.
    return VX_Avatar::make(art, colour);
}

void VX_ChangeAvatarPrompt::changeAvatar() {
    sendAccountChange({{"op", "Avatar"}, {"avatar", chosenAvatar()}});
}

void VX_ChangeAvatarPrompt::destruct() {
    // The list holds ids from both controls without noting which gave them, so each id is tried on
    // both. This comes before the controls are taken down, while they can still drop their
    // handlers.
    for (auto id : listeners_) {
        if (pAvatar) pAvatar->removeEventListener(id);
        if (pColor) pColor->removeEventListener(id);
    }
    listeners_.clear();
    if (pAvatar) pAvatar->deconstruct();
    if (pColor) pColor->deconstruct();
    RM::destruct(profilePane);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- e-mail ----

VX_ChangeEmailPrompt::VX_ChangeEmailPrompt(const std::string& title, const std::string& message,
                                           const VX_PromptParams& params)
    : VX_Prompt("VX_ChangeEmailPrompt", title, message, params, kPaneWidth, kPaneHeight) {
    addChild(multiuser::label("E-mail", 40, 96, 140, 30));
    emailAddress = promptField(150, 90, 310);
    addChild(emailAddress);
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

void VX_ChangeEmailPrompt::setPromptParameters(const VX_PromptParams&) {
    auto* p = multiuser::part();
    // Taken once when the prompt opens and sent beside the new address, so a later change in the
    // multiplayer part does not alter it. Without that part both the field and the old address
    // start empty.
    oldEmailAddress = p ? p->emailAddress : "";
    emailAddress->setText(oldEmailAddress);
    emailAddress->setFocus();
    okButton->setOnClick([this] { changeEmail(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { changeEmail(); };
}

void VX_ChangeEmailPrompt::changeEmail() {
    // The address goes out as typed, with no check of its form on the device.
    sendAccountChange({{"op", "Email"}, {"emailAddress", emailAddress->text()}, {"oldEmailAddress", oldEmailAddress}});
}

void VX_ChangeEmailPrompt::destruct() {
    RM::destruct(emailAddress);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- notification settings ----

VX_ChangeNotificationSettingsPrompt::VX_ChangeNotificationSettingsPrompt(const std::string& title,
                                                                         const std::string& message,
                                                                         const VX_PromptParams& params)
    : VX_Prompt("VX_ChangeNotificationSettingsPrompt", title, message, params, kPaneWidth, kPaneHeight) {
    receiveNews = std::make_shared<Zeph_TouchCheckBox>();
    receiveNews->x = 60;
    receiveNews->y = 80;
    receiveEmailNotifys = std::make_shared<Zeph_TouchCheckBox>();
    receiveEmailNotifys->x = 60;
    receiveEmailNotifys->y = 140;
    addChild(receiveNews);
    addChild(receiveEmailNotifys);
    addChild(multiuser::label("Send me the newsletter", 110, 86, 330, 30));
    addChild(multiuser::label("E-mail me when it is my turn", 110, 146, 330, 30));
    okButton = makeButton("OK", 120, kButtonTop, kButtonWidth, kButtonHeight);
    cancelButton = makeButton("Cancel", 265, kButtonTop, kButtonWidth, kButtonHeight);
    finishLayout();
}

void VX_ChangeNotificationSettingsPrompt::setPromptParameters(const VX_PromptParams&) {
    // Without a multiplayer part the boxes keep the state they were built with.
    if (auto* p = multiuser::part()) {
        receiveNews->setSelected(p->receiveNews);
        receiveEmailNotifys->setSelected(p->receiveEmailNotifys);
    }
    okButton->setOnClick([this] { changeSettings(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { changeSettings(); };
}

void VX_ChangeNotificationSettingsPrompt::changeSettings() {
    // Both settings go out each time, even if only one was touched, and as the numbers 1 and 0
    // rather than JSON booleans.
    sendAccountChange({{"op", "Notification Settings"},
                       {"receiveNews", receiveNews->selected() ? 1 : 0},
                       {"receiveEmailNotifys", receiveEmailNotifys->selected() ? 1 : 0}});
}

void VX_ChangeNotificationSettingsPrompt::destruct() {
    receiveNews->deconstruct();
    receiveEmailNotifys->deconstruct();
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}

// ---- password ----

VX_ChangePasswordPrompt::VX_ChangePasswordPrompt(const std::string& title, const std::string& message,
                                                 const VX_PromptParams& params)
    : VX_Prompt("VX_ChangePasswordPrompt", title, message, params, kPaneWidth, kPaneHeight) {
    addChild(multiuser::label("Old password", 40, 66, 150, 30));
    addChild(multiuser::label("New password", 40, 116, 150, 30));
    addChild(multiuser::label("Confirm", 40, 166, 150, 30));
    oldPassword = promptField(200, 60, 260, true);
    newPassword = promptField(200, 110, 260, true);
    newPasswordConfirm = promptField(200, 160, 260, true);
    addChild(oldPassword);
    addChild(newPassword);
    addChild(newPasswordConfirm);
    // Three input rows need more height than the other prompts' fields, so the buttons start 10
    // lower and are 10 shorter. Their lower edge stays at 230 + 50 = 280.
    okButton = makeButton("OK", 120, kButtonTop + 10, kButtonWidth, kButtonHeight - 10);
    cancelButton = makeButton("Cancel", 265, kButtonTop + 10, kButtonWidth, kButtonHeight - 10);
    finishLayout();
}

void VX_ChangePasswordPrompt::setPromptParameters(const VX_PromptParams&) {
    oldPassword->setFocus();
    okButton->setOnClick([this] { changePassword(); });
    cancelButton->setOnClick([] { closePrompt(); });
    onEnterPress = [this] { changePassword(); };
}

void VX_ChangePasswordPrompt::changePassword() {
    auto* m = VX_Main::VXMain;
    auto* c = multiuser::client();
    // The controller is needed to show the error messages and the client for the account name, so
    // without either one nothing happens.
    if (!m || !c) return;
    const std::string typedNew = newPassword->text();
    // Length is tested before the confirmation, so a new password that is both short and
    // mismatched reports only the length. "abc" is refused with 3 characters, "abcd" goes on to
    // the comparison.
    if (characters(typedNew) < kMinPasswordLength) {
        m->showPrompt("VX_MessagePrompt", kErrorTitle, kTooShort);
        // Stop here: the message has taken this prompt's place and no request may follow it.
        return;
    }
    if (typedNew != newPasswordConfirm->text()) {
        m->showPrompt("VX_MessagePrompt", kErrorTitle, kNoMatch);
        return;
    }
    // The account name as the server spells it, lower-cased by the digest like the login's.
    const std::string account = c->myName();
    // Both digests use the same account name, so the old one can match the one made at login. The
    // braces are evaluated before the call begins, which means the old password field is read
    // before the waiting prompt replaces this one.
    sendAccountChange({{"op", "Password"},
                       {"oldPassword", platform::SHA1::getHashedPassword(account, oldPassword->text())},
                       {"newPassword", platform::SHA1::getHashedPassword(account, typedNew)}});
}

void VX_ChangePasswordPrompt::destruct() {
    RM::destruct(oldPassword);
    RM::destruct(newPassword);
    RM::destruct(newPasswordConfirm);
    RM::destruct(okButton);
    RM::destruct(cancelButton);
    VX_Prompt::destruct();
}
