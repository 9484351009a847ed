#include "view/VX_BattleScreen.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"
#include "view/VX_ProfileButton.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/static/VX_SoundEffects.hpp"

namespace {

constexpr std::size_t kSpellBarSlots = 7;
constexpr std::size_t kPortraitSlots = 6;
constexpr std::size_t kLogLinesShown = 60;
constexpr double kTokenRadius = 0.8;
constexpr double kTokenTextSize = 24;
constexpr const char* kRingName = "selectionRing";
constexpr double kRingRadius = 0.92;
constexpr double kRingWidth = 4;

std::string esc(const std::string& s) {
    return vxtext::htmlEscape(s);
}

std::string colored(const std::string& color, const std::string& text) {
    return "<font color='" + (color.empty() ? std::string("#FFFFFF") : color) + "'>" + text + "</font>";
}

}  // namespace

VX_BattleScreen::VX_BattleScreen(VX_Engine& engine, std::function<int()> screenDpi)
    : engine_(engine), gameInterface_(std::make_unique<VX_GameInterface>(engine, std::move(screenDpi))) {
    frameId_ = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::FrameProcesses,
                                                            [this] { onFrame(); });
}

VX_BattleScreen::~VX_BattleScreen() {
    destruct();
}

// ---- set-up and release ----

void VX_BattleScreen::initScreen() {
    platform::Stage* stage = engine_.stage();
    if (stage) {
        lastWidth_ = stage->stageWidth();
        lastHeight_ = stage->stageHeight();
    }
    gameInterface_->initScreen();
    if (stage && engine_.interfaceLayer && engine_.gridContainer) {
        auto sharedStage = std::static_pointer_cast<platform::Stage>(stage->shared_from_this());
        pinchZoom_ = std::make_unique<Zeph_PinchZoom>(engine_.interfaceLayer, engine_.gridContainer, sharedStage,
                                                      gameInterface_->pinchZoom_widthBound,
                                                      gameInterface_->pinchZoom_heightBound);
        pinchZoom_->maxScale = gameInterface_->pinchZoom_maxScale;
    }
    refresh();
}

void VX_BattleScreen::destruct() {
    if (destructed_) return;
    // The units outlive the pane: their portraits come off it before it is released.
    clearUnitProfiles();
    destructed_ = true;
    platform::FrameClock::instance().removeListener(frameId_);
    if (pinchZoom_) pinchZoom_->destruct();
    gameInterface_->destruct();
}

// ---- every frame ----

void VX_BattleScreen::onFrame() {
    if (destructed_ || engine_.isDestructed()) return;
    watchStageSize();
    if (noticeFramesLeft_ > 0 && --noticeFramesLeft_ == 0) gameInterface_->notificationBox->visible = false;
    refresh();
}

void VX_BattleScreen::watchStageSize() {
    platform::Stage* stage = engine_.stage();
    if (!stage) return;
    if (stage->stageWidth() != lastWidth_ || stage->stageHeight() != lastHeight_) {
        lastWidth_ = stage->stageWidth();
        lastHeight_ = stage->stageHeight();
        stableFrames_ = 0;
        relayoutPending_ = true;
        return;
    }
    if (relayoutPending_ && ++stableFrames_ >= kResizeSettleFrames) {
        relayoutPending_ = false;
        gameInterface_->resizeScreen();
    }
}

void VX_BattleScreen::refresh() {
    if (destructed_ || !gameInterface_->hasLayout()) return;
    auto& gi = *gameInterface_;
    const bool canEnd = engine_.endTurnButtonEnabled;
    if (gi.endTurnButton->isEnabled() != canEnd) gi.endTurnButton->setIsEnabled(canEnd);
    refreshTokens();
    refreshUnitPanes();
    refreshBars();
    refreshTexts();
}

void VX_BattleScreen::refreshTokens() {
    for (const auto& u : engine_.unitsInPlay) {
        auto* unit = dynamic_cast<VX_Unit*>(u.get());
        if (!unit || !unit->unitModel || unit->unitModel->getChildByName("token") ||
            unit->unitModel->numChildren() > (unit->unitModel->getChildByName(kRingName) ? 1 : 0))
            continue;
        // A figure without art of its own gets a token in its owner's colour, so the board reads.
        auto token = std::make_shared<platform::Sprite>();
        token->name = "token";
        token->mouseEnabled = false;
        const VX_Player* owner = unit->ownerPlayer();
        const double c = VX_Space::spaceSize / 2.0;
        auto& g = token->graphics();
        g.lineStyle(3, 0x101010);
        g.beginFill(owner ? owner->unitColor : 0x888888);
        g.drawCircle(c, c, c * kTokenRadius);
        g.endFill();
        auto label = std::make_shared<platform::TextField>();
        platform::TextFormat f;
        f.size = kTokenTextSize;
        f.bold = true;
        f.color = 0x101010;
        label->setDefaultTextFormat(f);
        label->setAutoSize(platform::TextField::AutoSize::Center);
        label->mouseEnabled = false;
        std::string initials;
        const std::string name = unit->unitName().empty() ? unit->label : unit->unitName();
        for (std::size_t i = 0; i < name.size() && initials.size() < 2; ++i)
            if (i == 0 || name[i - 1] == ' ') initials += name[i];
        label->setText(initials);
        label->x = c - label->width() / 2;
        label->y = c - label->height() / 2;
        token->addChild(label);
        unit->unitModel->addChild(token);
    }
}

void VX_BattleScreen::refreshUnitPanes() {
    auto& gi = *gameInterface_;
    auto user = engine_.unitCardUser.lock();
    auto* unit = dynamic_cast<VX_Unit*>(user.get());
    if (user.get() != unitPaneUser_) {
        unitPaneUser_ = user.get();
        showUnitActions(unit);
    }
    // The rules name the card user through setUnitCardUser; this keeps the card right when
    // the engine's user changes without a call (a released unit, a restored battle).
    if (gi.unitDetailsPane->cardUser() != unit) gi.unitDetailsPane->setCardUser(unit);
}

void VX_BattleScreen::showUnitActions(VX_Unit* unit) {
    auto& gi = *gameInterface_;
    gi.unitActionsPane->setCardUser(unit);
    if (unit)
        for (int i = 0; i < unit->numAbilities(); ++i) {
            // The buttons show icons only; their ability's name is what a script taps.
            auto button = VX_UnitActionsPane::buttonAsset(*unit, i);
            auto* ability = unit->abilities[static_cast<std::size_t>(i)]->ability();
            if (button && ability) button->name = ability->abilityName();
        }
    gi.placeUnitPaneControls();
}

void VX_BattleScreen::setUnitCardUser(VX_UnitApi* unit) {
    if (destructed_) return;
    auto* u = dynamic_cast<VX_Unit*>(unit);
    gameInterface_->unitDetailsPane->setCardUser(u);
    unitPaneUser_ = unit;
    showUnitActions(u);
}

void VX_BattleScreen::updateUnitCard(VX_UnitApi& unit) {
    if (destructed_) return;
    auto& card = *gameInterface_->unitDetailsPane;
    if (card.cardUser() && card.cardUser() == dynamic_cast<VX_Unit*>(&unit)) card.refreshStats();
}

void VX_BattleScreen::showSelectionRing(VX_UnitApi& unit, std::uint32_t color, bool) {
    if (destructed_) return;
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u || !u->unitModel) return;
    hideSelectionRing(unit);
    // A ring on the square under the figure, in the colour the rules chose (own, enemy, other).
    auto ring = std::make_shared<platform::Sprite>();
    ring->name = kRingName;
    ring->mouseEnabled = false;
    const double c = VX_Space::spaceSize / 2.0;
    auto& g = ring->graphics();
    g.lineStyle(kRingWidth, color);
    g.drawCircle(c, c, c * kRingRadius);
    u->unitModel->addChildAt(ring, 0);
}

void VX_BattleScreen::hideSelectionRing(VX_UnitApi& unit) {
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u || !u->unitModel) return;
    while (auto ring = u->unitModel->getChildByName(kRingName)) ring->removeFromParent();
}

void VX_BattleScreen::refreshBars() {
    auto& gi = *gameInterface_;
    VX_Player* local = engine_.activePlayer();
    // The hand stays in the bar while it is lent for a payment: the cost panel marks the
    // cards where they stand.
    std::vector<const platform::DisplayObject*> bar;
    std::vector<std::shared_ptr<platform::DisplayObject>> barButtons;
    if (local)
        for (const auto& c : local->spellHand().spells()) {
            auto* card = dynamic_cast<VX_SpellAction*>(c.get());
            if (!card || !card->spellButton() || bar.size() >= kSpellBarSlots) continue;
            bar.push_back(card->spellButton().get());
            barButtons.push_back(card->spellButton());
        }
    if (bar != barShown_) {
        barShown_ = bar;
        auto& pane = *gi.spellBar;
        for (auto& item : pane.menuItems) {
            if (item && item->parent() == &pane) item->removeFromParent();
            item.reset();
        }
        for (std::size_t i = 0; i < barButtons.size(); ++i) {
            gi.forget(*barButtons[i]);
            pane.addMenuItemAt(barButtons[i], static_cast<unsigned>(i));
            barButtons[i]->name = "spellBar" + std::to_string(i + 1);
        }
    }
    std::vector<const platform::DisplayObject*> portraits;
    if (local)
        for (const auto& u : local->units) portraits.push_back(dynamic_cast<const platform::DisplayObject*>(u.get()));
    if (portraits != portraitsShown_) {
        clearUnitProfiles();
        if (local)
            for (const auto& u : local->units) addUnitProfile(*u);
    }
}

void VX_BattleScreen::clearUnitProfiles() {
    if (destructed_) return;
    // The portraits belong to their units: they are only taken off the pane.
    auto& pane = *gameInterface_->unitProfilePane;
    for (auto& item : pane.menuItems) {
        if (item && item->parent() == &pane) item->removeFromParent();
        item.reset();
    }
    portraitsShown_.clear();
}

void VX_BattleScreen::addUnitProfile(VX_UnitApi& unit) {
    if (destructed_) return;
    auto* self = dynamic_cast<const platform::DisplayObject*>(&unit);
    if (std::find(portraitsShown_.begin(), portraitsShown_.end(), self) != portraitsShown_.end()) return;
    portraitsShown_.push_back(self);
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u || portraitsShown_.size() > kPortraitSlots) return;
    u->constructProfileButton();
    auto& button = u->profileButton;
    gameInterface_->forget(*button);
    button->name = "portrait" + std::to_string(portraitsShown_.size());
    gameInterface_->unitProfilePane->addMenuItemAt(button, static_cast<unsigned>(portraitsShown_.size() - 1));
}

void VX_BattleScreen::refreshTexts() {
    auto& gi = *gameInterface_;
    const auto& rb = engine_.resourceBar;
    // The bar flattens its art on every apply: it is written only when the rules' record changed.
    if (!resourceBarShown_ || rb.cards != resourceBarShown_->cards || rb.mana != resourceBarShown_->mana ||
        rb.valor != resourceBarShown_->valor || rb.timeField != resourceBarShown_->timeField ||
        rb.timeColor != resourceBarShown_->timeColor || rb.infinityVisible != resourceBarShown_->infinityVisible ||
        rb.logoVisible != resourceBarShown_->logoVisible) {
        resourceBarShown_ = rb;
        gi.resourceBar->applyState(rb);
    }
    std::string players;
    const auto taking = engine_.playerTakingTurn();
    for (const auto& p : engine_.turnOrder) {
        if (!p) continue;
        const auto& badge = p->playerBadge;
        players += (p == taking ? "&#9654; " : "") + colored(p->playerColor, "<b>" + esc(p->playerName) + "</b>") +
                   (badge.eliminated ? " (out)" : "") + "  C " + badge.cardsLeft + " M " + badge.manaLeft + " V " +
                   badge.valor + "<br>";
    }
    gi.playersPane->setText(players);
    if (engine_.log && engine_.log->gameLogEntries.size() != logEntriesShown_) {
        const auto& entries = engine_.log->gameLogEntries;
        logEntriesShown_ = entries.size();
        std::string text;
        const std::size_t from = entries.size() > kLogLinesShown ? entries.size() - kLogLinesShown : 0;
        for (std::size_t i = from; i < entries.size(); ++i) text += entries[i] + "<br>";
        gi.logWindow->setText(text);
        gi.logWindow->field()->setScrollV(gi.logWindow->field()->maxScrollV());
    }
}

// ---- what the engine asks ----

std::string VX_BattleScreen::layoutText() const {
    return vxlayout::describe(gameInterface_->layout());
}

void VX_BattleScreen::showOverlayMessage(const std::string& html) {
    setNotificationText(html);
}

void VX_BattleScreen::setNotificationText(const std::string& html) {
    auto& box = *gameInterface_->notificationBox;
    box.setText("<p align='center'>" + html + "</p>");
    box.visible = true;
    noticeFramesLeft_ = kNoticeFrames;
}

void VX_BattleScreen::playSound(const std::string& name) {
    VX_SoundEffects::playSound(name);
}

void VX_BattleScreen::stopMusic() {
    VX_SoundEffects::stopMusic();
}

void VX_BattleScreen::nextTrack() {
    VX_SoundEffects::nextTrack();
}

void VX_BattleScreen::setTrackOrder(const std::vector<int>& order) {
    VX_SoundEffects::setShuffledTracks(order);
}

void VX_BattleScreen::setTrackIndex(int index) {
    VX_SoundEffects::setTrackIndex(index);
}

int VX_BattleScreen::playlistSize() const {
    return static_cast<int>(VX_SoundEffects::tracks().size());
}

void VX_BattleScreen::switchView(const std::string& name) {
    gameInterface_->switchView(name);
}

void VX_BattleScreen::setPlayerTakingTurn(VX_Player&, bool) {
    refresh();
}

bool VX_BattleScreen::chatInputShown() const {
    return gameInterface_->chatInputShown();
}

void VX_BattleScreen::clearKeyboardFocus() {
    if (auto* s = engine_.stage()) s->setFocus(nullptr);
}

void VX_BattleScreen::sendChatLine() {
    gameInterface_->hideChatInputBox();
}

void VX_BattleScreen::openChatInput(bool) {
    gameInterface_->showChatInputBox();
}

void VX_BattleScreen::pressLogButton() {
    gameInterface_->logButton->onClick()();
}

void VX_BattleScreen::pressLineOfSightButton() {
    gameInterface_->lineOfSightButton->onClick()();
}

void VX_BattleScreen::lineOfSightToolEnded() {
    gameInterface_->lineOfSightButton->toggleOff();
    barShown_.clear();  // the hand's cards go back into the spell bar
}

void VX_BattleScreen::tapSpellBarCard(VX_DeckCard& card) {
    auto* c = dynamic_cast<VX_SpellAction*>(&card);
    if (c && c->spellButton() && c->spellButton()->isEnabled()) c->spellButton()->onClick()();
}

bool VX_BattleScreen::spellActionsShown() const {
    return engine_.spellActionsPane && engine_.spellActionsPane->stage() != nullptr;
}

bool VX_BattleScreen::castButtonEnabled() const {
    return engine_.spellActionsPane->castSpellButton.enabled;
}

void VX_BattleScreen::pressCastButton() {
    engine_.spellActionsPane->castSpellButton.click();
}

bool VX_BattleScreen::discardButtonEnabled() const {
    return engine_.spellActionsPane->discardSpellButton.enabled;
}

void VX_BattleScreen::pressDiscardButton() {
    engine_.spellActionsPane->discardSpellButton.click();
}

bool VX_BattleScreen::spellCancelEnabled() const {
    return engine_.spellActionsPane->cancelButton.enabled;
}

void VX_BattleScreen::pressSpellCancel() {
    engine_.spellActionsPane->cancelButton.click();
}

void VX_BattleScreen::pressEndTurnButton() {
    auto& b = *gameInterface_->endTurnButton;
    if (b.isEnabled() && b.onClick()) b.onClick()();
}

void VX_BattleScreen::setEndTurnButtonEnabled(bool on) {
    auto& b = *gameInterface_->endTurnButton;
    if (b.isEnabled() != on) b.setIsEnabled(on);
}

void VX_BattleScreen::setZoomParams(double maxScale, unsigned widthBound, unsigned heightBound) {
    if (!pinchZoom_) return;
    pinchZoom_->maxScale = maxScale;
    pinchZoom_->widthBound = widthBound;
    pinchZoom_->heightBound = heightBound;
    pinchZoom_->zoomToTarget({0, 0}, engine_.grid.get(), 1);
}

int VX_BattleScreen::maxTouchPoints() const {
    return pinchZoom_ ? pinchZoom_->maxTouchPoints() : 0;
}
