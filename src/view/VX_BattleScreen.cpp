/*
 * Connects a battle engine to the pieces of its screen: the engine calls in to show cards, rings,
 * notices and sounds, and the screen passes this on to the game interface. A frame listener also
 * polls the engine, so state that changed without a call still reaches the panes, the badges and
 * the spell bar. Most refresh steps keep what they last showed and write only on a difference.
 * initScreen must run before there is a layout to refresh, and destruct takes the units' and
 * cards' buttons off the panes before the interface is released.
 */
#include "view/VX_BattleScreen.hpp"

#include <algorithm>
#include <map>

#include "foundation/RM.hpp"
#include "platform/display/Stage.hpp"
#include "view/VX_PlayerBadge.hpp"
#include "view/VX_ProfileButton.hpp"
#include "view/VX_SpellButton.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Grid.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "platform/display/MovieClip.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_DropTimer.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/VX_StatusEffect.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/static/VX_SoundEffects.hpp"
#include "vx/static/VX_StaticData.hpp"

namespace {

// Token and ring radii are shares of half a square. On a square of 100 the token's radius is 40
// and the ring's 46; the ring's stroke of 4 reaches 48, so it shows around the token and stays
// inside the square.
constexpr double kTokenRadius = 0.8;
constexpr double kTokenTextSize = 24;
// The first name marks a ring while it sits on a figure, and refreshTokens and hideSelectionRing
// find it by that name. The other two are looked up inside the board's ring art, the colour part
// within the animation.
constexpr const char* kRingName = "selectionRing";
constexpr const char* kRingAnimation = "selectionAnimation";
constexpr const char* kRingColor = "color";
constexpr double kRingRadius = 0.92;
constexpr double kRingWidth = 4;

// Gives null for a deck card that is not a spell action; callers test for it and skip such a card.
VX_SpellAction* asCard(VX_DeckCard& card) {
    return dynamic_cast<VX_SpellAction*>(&card);
}

// The badge's portrait: the player's Thaumarch, else its first guardian.
std::string badgeArt(const VX_Player& player) {
    auto* mage = dynamic_cast<VX_Unit*>(player.thaumarch().get());
    if (mage) return mage->getProfileArtClassName();
    for (const auto& u : player.units)
        if (auto* unit = dynamic_cast<VX_Unit*>(u.get())) return unit->getProfileArtClassName();
    // A player without a usable unit gets an empty art name. addProfile asks once, when it builds
    // the badge, so units that arrive later do not change the portrait.
    return "";
}

}  // namespace

namespace {
// One battle screen per engine; an engine shows at most one.
std::map<const VX_Engine*, VX_BattleScreen*>& screensByEngine() {
    // Built on first use, so it exists whenever the first screen registers, whatever the order of
    // static initialisation.
    static std::map<const VX_Engine*, VX_BattleScreen*> screens;
    return screens;
}
}  // namespace

// A null engine is never registered, because the constructor takes a reference, so it returns at
// the first test before engine is dereferenced.
VX_BattleScreen* VX_BattleScreen::of(const VX_Engine* engine) {
    auto it = screensByEngine().find(engine);
    if (it == screensByEngine().end()) return nullptr;
    // Only while it is the view the engine shows.
    return engine->view() == it->second ? it->second : nullptr;
}

VX_BattleScreen::VX_BattleScreen(VX_Engine& engine, std::function<int()> screenDpi)
    : engine_(engine), gameInterface_(std::make_unique<VX_GameInterface>(engine, std::move(screenDpi))) {
    // A second screen for the same engine takes over the entry. The frame listener captures this,
    // so destruct has to remove it before the object goes away.
    screensByEngine()[&engine] = this;
    frameId_ = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::FrameProcesses,
                                                            [this] { onFrame(); });
}

VX_BattleScreen::~VX_BattleScreen() {
    destruct();
    // The entry is erased only if it still points here; a newer screen of the same engine may have
    // replaced it.
    if (auto it = screensByEngine().find(&engine_); it != screensByEngine().end() && it->second == this)
        screensByEngine().erase(it);
}

// ---- set-up and release ----

void VX_BattleScreen::initScreen() {
    platform::Stage* stage = engine_.stage();
    if (stage) {
        // The size is noted before the interface lays itself out, so the first frame does not take
        // it for a resize and lay out again.
        lastWidth_ = stage->stageWidth();
        lastHeight_ = stage->stageHeight();
    }
    gameInterface_->initScreen();
    if (stage && engine_.interfaceLayer && engine_.gridContainer) {
        // shared_from_this needs a stage that is already owned by a shared_ptr. The zoom is built
        // after the interface's initScreen because it takes its bounds and limit from the
        // interface. Without a stage, an interface layer or a grid container there is no zoom, and
        // the methods that use it allow for that.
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
    // The units and cards outlive the panes: their portraits and buttons come off first.
    clearUnitProfiles();
    spellBarRemoveAllCards();
    // Set only after the two calls above, which return at once when the flag is up and would leave
    // the portraits and cards on the panes.
    destructed_ = true;
    // The drop handlers hold plain pointers to the engine and the player. They are cleared here so
    // that a button kept alive elsewhere cannot call through them later.
    for (auto& [player, b] : badges_)
        if (b.badge && b.badge->dropButton()) b.badge->dropButton()->setOnClick(nullptr);
    badges_.clear();
    platform::FrameClock::instance().removeListener(frameId_);
    if (pinchZoom_) pinchZoom_->destruct();
    gameInterface_->destruct();
}

// ---- every frame ----

void VX_BattleScreen::onFrame() {
    if (destructed_ || engine_.isDestructed()) return;
    // The size is checked first, so a relayout done in this frame is followed by a refresh against
    // the new layout.
    watchStageSize();
    refresh();
}

// Waits until a resize has settled. Each change of size sets the count back to zero, and the
// layout runs once, after kResizeSettleFrames frames in a row without a change. A drag over many
// frames therefore costs one relayout, and a stage that returns to its old size is still laid out
// again.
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

// Runs every frame and also straight after some engine calls, so its steps have to be cheap when
// nothing changed and harmless when repeated. Before the interface has a layout it does nothing.
void VX_BattleScreen::refresh() {
    if (destructed_ || !gameInterface_->hasLayout()) return;
    auto& gi = *gameInterface_;
    const bool canEnd = engine_.endTurnButtonEnabled;
    if (gi.endTurnButton->isEnabled() != canEnd) gi.endTurnButton->setIsEnabled(canEnd);
    refreshTokens();
    refreshUnitPanes();
    refreshBars();
    refreshBadges();
    refreshSpellBar();
    refreshTexts();
}

void VX_BattleScreen::refreshTokens() {
    for (const auto& u : engine_.unitsInPlay) {
        auto* unit = dynamic_cast<VX_Unit*>(u.get());
        // Only a figure with nothing but a possible ring on it gets a token. A model holding just
        // the ring has 1 child, and 1 > 1 is false, so it gets one; a model with ring and art has
        // 2 children and is skipped. The name test stops a second token on the next frame.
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
        // Takes the first character and each one after a space, two at most: "Stone Golem Lord"
        // gives "SG" and "Golem" gives "G".
        for (std::size_t i = 0; i < name.size() && initials.size() < 2; ++i)
            if (i == 0 || name[i - 1] == ' ') initials += name[i];
        label->setText(initials);
        // Centred only after the text is set, because the label's width and height depend on it.
        label->x = c - label->width() / 2;
        label->y = c - label->height() / 2;
        token->addChild(label);
        unit->unitModel->addChild(token);
    }
}

void VX_BattleScreen::refreshUnitPanes() {
    auto& gi = *gameInterface_;
    // The engine holds the card user weakly; the locked pointer keeps the unit alive until this
    // method ends, and a released unit reads as null.
    auto user = engine_.unitCardUser.lock();
    auto* unit = dynamic_cast<VX_Unit*>(user.get());
    // The actions pane is filled again only when the user changes, not every frame. The raw
    // pointer is compared rather than the cast one, so a user that is not a VX_Unit counts as one
    // change and then stays quiet.
    if (user.get() != unitPaneUser_) {
        unitPaneUser_ = user.get();
        showUnitActions(unit);
    }
    // The rules name the card user through setUnitCardUser; this keeps the card right when
    // the engine's user changes without a call (a released unit, a restored battle).
    if (gi.unitDetailsPane->cardUser() != unit) gi.unitDetailsPane->setCardUser(unit);
    // Effects placed while the card showed another unit, or by a battle restored from its list.
    gi.unitDetailsPane->refreshEffects();
}

// Null is a valid argument: the pane is given no user, the naming is skipped and the controls are
// still placed.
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
    // Recorded so that the next refreshUnitPanes does not fill the actions pane a second time.
    // That refresh goes by the engine's own card user, so a unit set here stays only if the engine
    // names the same one.
    unitPaneUser_ = unit;
    showUnitActions(u);
}

void VX_BattleScreen::updateUnitCard(VX_UnitApi& unit) {
    if (destructed_) return;
    auto& card = *gameInterface_->unitDetailsPane;
    // Without the first test an empty card would match a unit that is not a VX_Unit, since both
    // sides would then be null.
    if (card.cardUser() && card.cardUser() == dynamic_cast<VX_Unit*>(&unit)) {
        card.refreshStats();
        card.refreshEffects();
    }
}

void VX_BattleScreen::showSelectionRing(VX_UnitApi& unit, std::uint32_t color, bool) {
    if (destructed_) return;
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u || !u->unitModel) return;
    // The old ring goes first, whichever kind it was, so a figure never carries two. After that,
    // any missing link in the chain of ring, animation and colour part ends in the drawn ring.
    hideSelectionRing(unit);
    auto ring = engine_.grid ? engine_.grid->unitSelectionIndicator() : nullptr;
    auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(ring.get());
    auto animation = holder ? dynamic_cast<platform::DisplayObjectContainer*>(holder->getChildByName(kRingAnimation).get())
                            : nullptr;
    auto colorPart = animation ? std::dynamic_pointer_cast<platform::MovieClip>(animation->getChildByName(kRingColor))
                               : nullptr;
    if (!colorPart) return showDrawnRing(*u, color);
    // The board's one ring: off whatever figure held it, tinted in the colour the rules chose
    // (own, enemy, other), under the figure's art, its colour animation from its first frame.
    ring->removeFromParent();
    ring->name = kRingName;
    ring->x = ring->y = VX_Space::spaceSize / 2.0;
    colorPart->colorTransform = platform::ColorTransform::tint(color, 1.0);
    auto& figure = *u->unitModel;
    // getChildIndex needs a direct child of the figure, so the loop climbs from the model clip
    // until it finds one. With a clip inside a holder inside the figure, the holder's index is
    // used and the ring lands just under it. If no such child is found, index 0 puts the ring at
    // the bottom. The ring was detached above, so its removal cannot shift this index.
    int index = 0;
    if (auto* model = dynamic_cast<VX_UnitModel*>(&figure); model && model->modelClip)
        for (auto* art = model->modelClip->parent(); art && art->parent(); art = art->parent())
            if (art->parent() == &figure) {
                index = figure.getChildIndex(art);
                break;
            }
    figure.addChildAt(ring, index);
    // Frames of a movie clip are counted from 1.
    colorPart->gotoAndPlay(1);
}

// Expects the caller to have checked unitModel and removed an earlier ring, as showSelectionRing
// does.
void VX_BattleScreen::showDrawnRing(VX_Unit& u, std::uint32_t color) {
    // Without the board's ring art: a ring drawn on the square under the figure.
    auto ring = std::make_shared<platform::Sprite>();
    ring->name = kRingName;
    ring->mouseEnabled = false;
    const double c = VX_Space::spaceSize / 2.0;
    auto& g = ring->graphics();
    g.lineStyle(kRingWidth, color);
    g.drawCircle(c, c, c * kRingRadius);
    u.unitModel->addChildAt(ring, 0);
}

// Detaches children by name until none is left, so it covers both the board's ring and a drawn
// one, and does nothing on a figure without a ring.
void VX_BattleScreen::hideSelectionRing(VX_UnitApi& unit) {
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u || !u->unitModel) return;
    while (auto ring = u->unitModel->getChildByName(kRingName)) ring->removeFromParent();
}

void VX_BattleScreen::refreshBars() {
    VX_Player* local = engine_.activePlayer();
    std::vector<const platform::DisplayObject*> portraits;
    if (local)
        for (const auto& u : local->units) portraits.push_back(dynamic_cast<const platform::DisplayObject*>(u.get()));
    // The units are compared by address and in order, so a unit that was added, lost or moved
    // rebuilds the whole pane. Without an active player the list is empty and the pane is cleared.
    if (portraits != portraitsShown_) {
        clearUnitProfiles();
        if (local)
            for (const auto& u : local->units) addUnitProfile(*u);
    }
}

void VX_BattleScreen::clearUnitProfiles() {
    if (destructed_) return;
    // The portraits belong to their units: they are only taken off the pane.
    gameInterface_->unitProfilePane->removeAllItems();
    // Emptied together with the pane; otherwise addUnitProfile would take the units for shown and
    // leave them out.
    portraitsShown_.clear();
}

void VX_BattleScreen::addUnitProfile(VX_UnitApi& unit) {
    if (destructed_) return;
    auto* self = dynamic_cast<const platform::DisplayObject*>(&unit);
    // A unit already on the pane is ignored, so the engine's own call and refreshBars can both add
    // it without a double portrait.
    if (std::find(portraitsShown_.begin(), portraitsShown_.end(), self) != portraitsShown_.end()) return;
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    if (!u) return;
    portraitsShown_.push_back(self);
    u->constructProfileButton();
    auto& button = u->profileButton;
    gameInterface_->forget(*button);
    // The unit was pushed just above, so the numbering starts at portrait1.
    button->name = "portrait" + std::to_string(portraitsShown_.size());
    // A seventh unit (a summoned creature) goes onto the pane's next page, which it shows.
    gameInterface_->unitProfilePane->addMenuIcon(button);
}

void VX_BattleScreen::showUnitProfilePageOf(VX_UnitApi& unit) {
    if (destructed_) return;
    auto* u = dynamic_cast<VX_Unit*>(&unit);
    // The button is made in addUnitProfile; a unit that has none changes nothing.
    if (u && u->profileButton) gameInterface_->unitProfilePane->showPageOfItem(u->profileButton.get());
}

// ---- the players pane ----

VX_PlayerBadge* VX_BattleScreen::badgeOf(const VX_Player& player) const {
    auto it = badges_.find(&player);
    return it == badges_.end() ? nullptr : it->second.badge.get();
}

void VX_BattleScreen::addProfile(int slot, VX_Player& player) {
    // Slots count from 0 and one outside the pane's rows is ignored, while the badge names count
    // from 1: slot 0 holds badge1. The badge is built once per player and used again when the
    // player is given another slot.
    if (destructed_ || slot < 0 || slot >= static_cast<int>(VX_PlayersPane::ROWS)) return;
    auto& entry = badges_[&player];
    if (!entry.badge) {
        const bool teams = engine_.gameType == "team";
        // Teams count from 1, so team 3 takes the third colour. A team of 0 or less is held at the
        // first colour before the cast, where a negative number would turn into a huge index, and
        // teams beyond the list start again from its beginning.
        const std::size_t teamIndex = static_cast<std::size_t>(std::max(0, player.team - 1));
        const std::uint32_t teamColor = VX_StaticData::colorValues[teamIndex % VX_StaticData::colorValues.size()];
        entry.badge = std::make_shared<VX_PlayerBadge>(player.playerName, badgeArt(player), player.unitColor,
                                                       teamColor, teams ? player.team : 0);
    }
    entry.badge->name = "badge" + std::to_string(slot + 1);
    gameInterface_->playersPane->addProfile(static_cast<unsigned>(slot), entry.badge);
    badgeChanged(player);
}

void VX_BattleScreen::badgeChanged(VX_Player& player) {
    auto it = badges_.find(&player);
    if (destructed_ || it == badges_.end()) return;
    auto& entry = it->second;
    // The applied flag is needed for a new badge: its first record may equal the default one in
    // shown, and the comparison alone would then leave it undrawn.
    if (entry.applied && entry.shown == player.playerBadge) return;
    entry.shown = player.playerBadge;
    entry.applied = true;
    entry.badge->applyState(player.playerBadge);
    // The drop button is the badge's; what it does is the disconnect allowance's.
    if (const auto& drop = entry.badge->dropButton(); drop && !drop->onClick()) {
        VX_Engine* e = &engine_;
        const VX_Player* who = &player;
        // The player is looked up by address when the button is pressed, so one who has left the
        // engine's list is never dereferenced. The test for an existing handler means this is set
        // once per badge.
        drop->setOnClick([e, who] {
            for (const auto& p : e->players)
                if (p.get() == who && p->dropTimer) p->dropTimer->drop();
        });
    }
}

void VX_BattleScreen::refreshBadges() {
    // The rules write the badges' records; a badge is drawn again only when its record changed.
    for (const auto& p : engine_.players)
        if (p) badgeChanged(*p);
}

void VX_BattleScreen::setPlayerTakingTurn(VX_Player& player, bool animate) {
    if (destructed_) return;
    auto it = badges_.find(&player);
    if (it != badges_.end()) gameInterface_->playersPane->setPlayerTakingTurn(it->second.badge, animate);
    // Brings the rest of the screen up to date with the new turn at once instead of on the next
    // frame; this happens even if the player has no badge.
    refresh();
}

// ---- the spell bar ----

void VX_BattleScreen::nameSpellBarButtons() {
    // Scripts and tutorials find the bar's cards by their place in it.
    const auto& icons = gameInterface_->spellBar->icons();
    // All cards are renumbered after each change, because a removal shifts the rest: without the
    // first of three, spellBar2 becomes spellBar1.
    for (std::size_t i = 0; i < icons.size(); ++i) icons[i]->name = "spellBar" + std::to_string(i + 1);
    // Forces the dimming to be worked out again. Swapping one card for another can leave the hand
    // size, and so the key, the same. A computed key contains separators and cannot equal the
    // empty one.
    spellStatusKey_.clear();
}

void VX_BattleScreen::spellBarAddCard(VX_DeckCard& card) {
    if (destructed_) return;
    if (auto* c = asCard(card)) {
        // The button is made the first time the card reaches the bar and is used again after that.
        if (!c->spellButton()) c->createSpellButtonAsset();
        if (c->spellButton()) gameInterface_->forget(*c->spellButton());
        gameInterface_->spellBar->addCard(*c);
    }
    nameSpellBarButtons();
}

void VX_BattleScreen::spellBarRemoveCard(VX_DeckCard& card) {
    if (destructed_) return;
    if (auto* c = asCard(card)) gameInterface_->spellBar->removeCard(*c);
    nameSpellBarButtons();
}

void VX_BattleScreen::spellBarRemoveAllCards() {
    if (destructed_) return;
    gameInterface_->spellBar->removeAllCards();
    spellStatusKey_.clear();
}

void VX_BattleScreen::spellBarPoolCards(VX_Player& player) {
    if (destructed_) return;
    auto& bar = *gameInterface_->spellBar;
    // Both fields have to be set before the cards are pooled. The container is reset to null first
    // so that no card from an earlier payment is held back when there is no generator.
    bar.costPanel = engine_.manaGenerator;
    bar.actionContainerToUse = nullptr;
    // The card the panel is paying for is never lent (a deck card pays from the mana pool).
    if (engine_.manaGenerator) bar.actionContainerToUse = engine_.manaGenerator->actionContainerToUse.card.get();
    bar.poolCardsForDiscarding(player);
}

void VX_BattleScreen::spellBarReturnCards(VX_Player& player) {
    if (destructed_) return;
    gameInterface_->spellBar->returnCardsToSpellBar(player);
}

void VX_BattleScreen::refreshSpellBar() {
    VX_Player* local = engine_.activePlayer();
    if (!local) return;
    auto& bar = *gameInterface_->spellBar;
    // The hand and the bar agree after every add and remove; a hand that changed without a
    // call (a battle restored from its list) is put into the bar again, never while it is lent.
    if (!bar.isLending()) {
        std::vector<const platform::DisplayObject*> hand, shown;
        for (const auto& c : local->spellHand().spells())
            if (auto* card = asCard(*c); card && card->spellButton()) hand.push_back(card->spellButton().get());
        for (const auto& icon : bar.icons()) shown.push_back(icon.get());
        if (hand != shown) {
            // The bar is emptied and filled in hand order rather than patched, which also puts
            // right a mere change of order.
            spellBarRemoveAllCards();
            for (const auto& c : local->spellHand().spells()) spellBarAddCard(*c);
        }
    }
    // Cards that cannot be cast now are dimmed; the reasons change with the turn, the
    // mana and the selection, so the dimming is worked out again only then.
    const auto taking = engine_.playerTakingTurn();
    // The separators keep neighbouring figures apart: mana 1 with 12 cards and mana 11 with 2
    // cards would both read 112 without them. Anything new that decides whether a card can be cast
    // has to join this key, or the dimming goes stale.
    const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(taking.get())) + "|" +
                            std::to_string(engine_.actionFunctionsEnabled) + std::to_string(engine_.runningCommandList()) +
                            "|" + local->playerBadge.manaLeft + "|" + std::to_string(local->spellHand().spells().size()) +
                            "|" + std::to_string(engine_.selectedSpell) + "|" + std::to_string(engine_.unitsInPlay.size());
    if (key != spellStatusKey_) {
        spellStatusKey_ = key;
        bar.updateSpellStatus(*local);
    }
}

void VX_BattleScreen::refreshTexts() {
    auto& gi = *gameInterface_;
    // Nothing has been applied at first, so the first pass writes without reading the old fields.
    // A field added to the record must be added to this comparison too, or a change in it alone
    // will not show.
    const auto& rb = engine_.resourceBar;
    // The bar flattens its art on every apply: it is written only when the rules' record changed.
    if (!resourceBarShown_ || rb.cards != resourceBarShown_->cards || rb.mana != resourceBarShown_->mana ||
        rb.valor != resourceBarShown_->valor || rb.timeField != resourceBarShown_->timeField ||
        rb.timeColor != resourceBarShown_->timeColor || rb.infinityVisible != resourceBarShown_->infinityVisible ||
        rb.logoVisible != resourceBarShown_->logoVisible) {
        resourceBarShown_ = rb;
        gi.resourceBar->applyState(rb);
    }
}

// ---- what the engine asks ----

std::string VX_BattleScreen::layoutText() const {
    return vxlayout::describe(gameInterface_->layout());
}

void VX_BattleScreen::showOverlayMessage(const std::string& html) {
    // Notices (a surrender, a discard, a dropped player) show over the chat box, not in the chat log.
    if (!destructed_) gameInterface_->chatInputBox->showOverlayMessage(html);
}

void VX_BattleScreen::receiveChatMessage(const std::string& text, const std::string& type, const std::string& sender) {
    if (!destructed_) gameInterface_->chatInputBox->receiveMessage(text, type, sender);
}

void VX_BattleScreen::setNotificationText(const std::string& html) {
    if (!destructed_) gameInterface_->notificationBox->setNotificationText(html);
}

void VX_BattleScreen::showActionEvent(std::shared_ptr<platform::DisplayObject> actionIcon,
                                      std::shared_ptr<platform::DisplayObject> attackerProfile,
                                      std::shared_ptr<platform::DisplayObject> targetProfile) {
    if (destructed_) return;
    gameInterface_->eventIndicator->actionEvent(actionIcon, attackerProfile, targetProfile);
}

void VX_BattleScreen::showEffectCard(VX_StatusEffect* effect) {
    if (destructed_ || !effect || !gameInterface_->hasLayout()) return;
    // The engine has put the effect on the spell card; it is drawn at the card's place.
    if (auto& card = gameInterface_->spellDetailsPane) card->draw();
}

// The sound and music calls go straight to static functions and keep no state here, so they do not
// depend on whether the screen has been released.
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

bool VX_BattleScreen::chatInputShown() const {
    return gameInterface_->chatInputShown();
}

void VX_BattleScreen::clearKeyboardFocus() {
    if (auto* s = engine_.stage()) s->setFocus(nullptr);
}

// This and the next two report a disabled button once the screen is released, without touching the
// interface.
bool VX_BattleScreen::chatButtonEnabled() const {
    return !destructed_ && gameInterface_->chatButton->isEnabled();
}

bool VX_BattleScreen::logButtonEnabled() const {
    return !destructed_ && gameInterface_->logButton->isEnabled();
}

bool VX_BattleScreen::lineOfSightButtonEnabled() const {
    return !destructed_ && gameInterface_->lineOfSightButton->isEnabled();
}

void VX_BattleScreen::sendChatLine() {
    // What the send button does: the typed line goes out, the box closes.
    if (auto& send = gameInterface_->chatInputBox->sendButton; send && send->onClick()) send->onClick()();
}

void VX_BattleScreen::openChatInput(bool teamChat) {
    // The mode is set before the box is shown, so it opens as team or general chat from the start.
    gameInterface_->chatInputBox->setTeamChat(teamChat);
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
    // Cards lent out of the bar come back when the tool ends; without an active player there is no
    // hand to return them to.
    if (VX_Player* local = engine_.activePlayer()) spellBarReturnCards(*local);
}

void VX_BattleScreen::tapSpellBarCard(VX_DeckCard& card) {
    auto* c = dynamic_cast<VX_SpellAction*>(&card);
    // Goes through the button's own click handler, so a scripted tap does the same as a finger,
    // and a disabled card ignores it.
    if (c && c->spellButton() && c->spellButton()->isEnabled()) c->spellButton()->onClick()();
}

// A pane that exists but is not attached to the stage counts as hidden. The cast, discard and
// cancel methods below read the pane directly, so they need one to exist.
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
    // The next refresh sets the button from the engine's endTurnButtonEnabled again, so a value
    // given here lasts only while that flag agrees.
    if (b.isEnabled() != on) b.setIsEnabled(on);
}

void VX_BattleScreen::setGameHostIndicator(const std::string& hostName, bool banEnabled) {
    if (gameInterface_) gameInterface_->setGameHostIndicator(hostName, banEnabled);
}

void VX_BattleScreen::setZoomParams(double maxScale, unsigned widthBound, unsigned heightBound) {
    // Before initScreen has built the zoom there is nothing to update; it copies the interface's
    // limits itself when it does so.
    if (!pinchZoom_) return;
    pinchZoom_->maxScale = maxScale;
    pinchZoom_->widthBound = widthBound;
    pinchZoom_->heightBound = heightBound;
    // Called last, so that the view is reset under the new limits rather than the old ones.
    pinchZoom_->zoomToTarget({0, 0}, engine_.grid.get(), 1);
}

int VX_BattleScreen::maxTouchPoints() const {
    // Zero when the screen has no zoom.
    return pinchZoom_ ? pinchZoom_->maxTouchPoints() : 0;
}
