/*
 * Leads the player through an action: paying its cost, choosing its targets and confirming, with
 * discard and sprint questions on the same panel. The step is held in `confirmButton.onClick`,
 * which each stage replaces, so a click runs whatever the latest stage set. `initiateTargeting`
 * leads to `startPayment` or straight to `goToTargets`, which then asks for targets or for
 * confirmation. The rules change only plain button records and the instruction text; `sync` copies
 * these to the visible controls before a frame is rendered. `resetManaGenerator` clears the state
 * between actions.
 */
#include "vx/VX_ManaGenerator.hpp"

#include <algorithm>

#include "foundation/RM.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/services/VX_Text.hpp"
#include "vx/services/VX_ViewPieces.hpp"

VX_ManaGenerator::VX_ManaGenerator(VX_Engine& engine) : engine_(engine) {
    initAtReferenceSize();
    cancelButton.onClick = [this] { cancel(); };
    // The discard button joins the panel only once targeting starts from a card.
    discardSpellButton.onPanel = false;
    VX_ViewPieces::installed().registerArt();
    confirmButtonView = std::make_shared<VX_TouchButton>("", "confirm_icon");
    discardButtonView = std::make_shared<VX_TouchButton>("", "trash_icon");
    cancelButtonView = std::make_shared<VX_TouchButton>("", "cancel_icon");
    confirmButtonView->name = "confirmButton";
    discardButtonView->name = "discardSpellButton";
    cancelButtonView->name = "cancelButton";
    // Each tap presses the rules' button, which acts only while it is enabled then.
    confirmButtonView->setOnClick([this] { confirmButton.click(); });
    discardButtonView->setOnClick([this] { discardSpellButton.click(); });
    cancelButtonView->setOnClick([this] { cancelButton.click(); });
    instructionsField = VX_ViewPieces::installed().serifText(14, 0xFFFFFF);
    instructionsField->name = "instructions";
    instructionsField->setAutoSize(platform::TextField::AutoSize::None);
    instructionsField->setMultiline(true);
    instructionsField->setWordWrap(true);
    instructionsField->setWidth(224);
    instructionsField->setHeight(150);
    addChild(instructionsField);
    for (int i = 0; i < kMarkerPoolStart; ++i) freeMarkers_.push_back(std::make_shared<VX_IconContainer>("xMarker_icon"));
    // The listener captures this object, so it has to be removed before the object goes; the
    // destructor and `destruct` both do so.
    syncId_ = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::PreRender, [this] {
        if (stage()) sync();
    });
}

VX_ManaGenerator::~VX_ManaGenerator() { platform::FrameClock::instance().removeListener(syncId_); }

// A tutorial mission with its actions disabled lets only its highlighted button act.
bool VX_ManaGenerator::gateAllows(const platform::DisplayObject* button) const {
    if (!engine_.tutorial || engine_.tutorial->actionsEnabled()) return true;
    const platform::DisplayObject* highlighted = engine_.tutorial->activeButton();
    // With nothing highlighted, every button is refused.
    return highlighted && highlighted == button;
}

namespace {
void mirror(VX_9Block& pane, const std::shared_ptr<VX_TouchButton>& view, bool shown, bool enabled, unsigned slot) {
    // The slot is compared with the wanted state first, so a call with nothing changed leaves the
    // panel alone.
    const bool inSlot = pane.menuItems.size() > slot && pane.menuItems[slot] == view;
    if (shown && !inSlot) pane.addMenuItemAt(view, slot);
    if (!shown && inSlot) pane.removeMenuItem(view.get());
    if (view->isEnabled() != enabled) view->setIsEnabled(enabled);
}
}  // namespace

void VX_ManaGenerator::sync() {
    // A lent card may stand in slot 7; the discard button then stays off the panel.
    const bool slot7Lent = menuItems.size() > DISCARD_SLOT && menuItems[DISCARD_SLOT] &&
                           menuItems[DISCARD_SLOT] != discardButtonView;
    mirror(*this, confirmButtonView, confirmButton.visible, confirmButton.enabled, CONFIRM_SLOT);
    if (!slot7Lent)
        mirror(*this, discardButtonView, discardSpellButton.onPanel && discardSpellButton.visible,
               discardSpellButton.enabled, DISCARD_SLOT);
    mirror(*this, cancelButtonView, cancelButton.visible, cancelButton.enabled, CANCEL_SLOT);
    if (instructions != shownInstructions_) {
        shownInstructions_ = instructions;
        instructionsField->setText(instructions);
    }
    syncMarkers();
}

void VX_ManaGenerator::syncMarkers() {
    // Every marked card whose button is on display carries one marker, laid over it.
    std::vector<std::shared_ptr<platform::DisplayObject>> wanted;
    // A card without a button, or with a button that is on no parent, gets no marker.
    for (const auto& c : cardsMarkedForDiscard)
        if (auto* card = dynamic_cast<VX_SpellAction*>(c.get()); card && card->spellButton() && card->spellButton()->parent())
            wanted.push_back(card->spellButton());
    // Markers no longer wanted are freed before new ones are handed out, so a marker can pass from
    // one card to another without a new one being made. The button is held weakly, and one that
    // has gone counts as unwanted.
    for (auto it = boundMarkers_.begin(); it != boundMarkers_.end();) {
        auto item = it->spellItem.lock();
        if (item && std::find(wanted.begin(), wanted.end(), item) != wanted.end()) {
            ++it;
            continue;
        }
        it->marker->removeFromParent();
        freeMarkers_.push_back(it->marker);
        it = boundMarkers_.erase(it);
    }
    for (const auto& item : wanted) {
        auto bound = std::find_if(boundMarkers_.begin(), boundMarkers_.end(),
                                  [&](const BoundMarker& b) { return b.spellItem.lock() == item; });
        if (bound == boundMarkers_.end()) {
            if (freeMarkers_.empty()) freeMarkers_.push_back(std::make_shared<VX_IconContainer>("xMarker_icon"));
            BoundMarker b{freeMarkers_.back(), item};
            freeMarkers_.pop_back();
            // The marker covers the card's button, so it must let taps through to it.
            b.marker->mouseEnabled = false;
            boundMarkers_.push_back(b);
            // `push_back` can move the vector's storage, so the iterator is taken again.
            bound = boundMarkers_.end() - 1;
        }
        auto* button = dynamic_cast<RDrawClip*>(item.get());
        auto& m = *bound->marker;
        if (button) m.setSize(button->drawWidth(), button->drawHeight());
        m.x = item->x;
        m.y = item->y;
        if (auto* parent = item->parent()) {
            // The marker has to share the button's parent and stand above it. It is added again
            // only when one of these fails, not on each pass.
            if (m.parent() != parent || parent->getChildIndex(&m) < parent->getChildIndex(item.get()))
                parent->addChild(bound->marker);
        }
        m.draw();
    }
}

void VX_ManaGenerator::handleDraw() {
    const double s = myScaleX;
    instructionsField->scaleX = instructionsField->scaleY = s;
    // The inset grows with the panel: 5 at a size of 234, 10 at 468.
    instructionsField->x = 5.0 / 234 * myWidth;
    instructionsField->y = 5.0 / 234 * myHeight;
    for (auto& m : freeMarkers_) m->setSize(itemWidth, itemHeight);
    syncMarkers();
    VX_9Block::handleDraw();
}

std::string VX_ManaGenerator::plural(const std::string& type) {
    std::string out;
    // Each "y" becomes "ie" before the final "s", so "enemy" gives "enemies" and "space" gives
    // "spaces".
    for (char c : type) out += c == 'y' ? std::string("ie") : std::string(1, c);
    return out + "s";
}

std::string VX_ManaGenerator::verbAndName(const VX_TargetingApi& action) {
    return vxtext::toLower(action.targetActionVerb()) + " \"" + action.abilityName() + "\"";
}

// Starts the first or the second targeting step. The checks run in order: summon limit, any
// targets at all, enough targets, then cost. A failed target check leaves its message on the panel
// and hides the confirm button, so the action cannot go on.
void VX_ManaGenerator::initiateTargeting(const VX_PanelAction& container, bool secondStep, bool checkSummonLimit) {
    if (!container.action) return;
    VX_TargetingApi& action = *container.action;
    if (container.card) {
        discardSpellButton.onPanel = true;
        auto card = container.card;
        // The handler holds its own reference to the card, so the card stays alive as long as the
        // button can discard it.
        discardSpellButton.onClick = [this, card] { initiateDiscard(card); };
    } else {
        discardSpellButton.onClick = nullptr;
        discardSpellButton.onPanel = false;
    }
    VX_Player* owner = action.player();
    // The limit counts summons already in play: with a maximum of 1 and one in play, the next cast
    // asks first.
    if (checkSummonLimit && action.isSummonSpell() && owner &&
        static_cast<int>(owner->summonCardsInPlay.size()) >= owner->maxSummons) {
        // Starts the same targeting over with the limit check off; otherwise confirming the
        // warning would only bring it up again.
        auto again = [this, container, secondStep] { initiateTargeting(container, secondStep, false); };
        if (engine_.showActionWarnings()) {
            const std::string oldest =
                owner->summonCardsInPlay.empty() ? std::string() : owner->summonCardsInPlay.front()->cardName();
            showManaGenerator();
            instructions = "WARNING: You can only have " + std::to_string(owner->maxSummons) +
                           " summon spell in play at a time.  If you cast this spell, \"" + oldest +
                           "\" will be removed. Continue?";
            confirmButton.visible = true;
            confirmButton.enabled = true;
            confirmButton.onClick = again;
        } else {
            again();
        }
        return;
    }
    useSecondaryTargeting = secondStep;
    if (!secondStep) engine_.resetTargetingSelection(true);
    showManaGenerator();
    actionContainerToUse = container;
    action.indicatePotentialTargets(secondStep);
    const int needed = secondStep ? action.getSecondaryTargetCount() : action.targetCount();
    // The first step needs at least one potential target even if the action asks for none. The
    // second step may go on with no candidates when it needs no targets.
    if (action.numPotentialTargets() == 0 && (!secondStep || needed > 0)) {
        instructions = "There are no valid targets for this action.";
        confirmButton.visible = false;
        return;
    }
    if (action.numPotentialTargets() < needed) {
        instructions = "There are not enough valid targets to " + verbAndName(action) + ".";
        confirmButton.visible = false;
        return;
    }
    // Only the first step charges, so an action with two steps is paid for once.
    if (!secondStep && action.cost() > 0) {
        startPayment(action);
    } else {
        goToTargets(action);
    }
}

// Pays in one of two ways. A "Mana" cost is met at once from the player's pool; any other cost
// type lends the hand, so that the player can mark cards to discard.
void VX_ManaGenerator::startPayment(VX_TargetingApi& action) {
    VX_Player* owner = action.player();
    if (action.costType() == "Mana") {
        // The first mana cards of the pool, from the one at the cost's position down to the first.
        const auto& pool = owner ? owner->manaCards() : std::vector<std::shared_ptr<VX_DeckCard>>{};
        // A pool smaller than the cost marks what there is. With cost 3 and five cards, positions
        // 2, 1 and 0 are marked in that order.
        const int count = std::min<int>(action.cost(), static_cast<int>(pool.size()));
        for (int i = count - 1; i >= 0; --i) markSpellForDiscard(pool[static_cast<std::size_t>(i)]);
        goToTargets(action);
        return;
    }
    // The payment stage counts as having seen the targets, so an action without targets runs after
    // payment without a second confirmation.
    hadChanceToSeeTargets = true;
    // The handler must be in place before `checkMana`, which may click the button itself.
    confirmButton.onClick = [this, &action] { goToTargets(action); };
    confirmButton.enabled = false;
    lendHand();
    cardsMarkedForDiscard.clear();
    manaGeneratedValue = 0;
    // Nothing has been generated yet and the cost is above 0, so this leaves the button disabled.
    checkMana();
    instructions.clear();
    confirmButton.visible = engine_.actionCostConfirmation();
}

bool VX_ManaGenerator::isCostPaid() const {
    // Without a current action the cost counts as unpaid.
    const auto* action = actionContainerToUse.action;
    return action && static_cast<int>(manaGeneratedValue) >= action->cost();
}

void VX_ManaGenerator::checkMana() {
    if (isCostPaid()) {
        // The button is enabled before the click, since a disabled one does not act. When costs
        // need no confirmation, paying the last card moves straight on to the targets.
        confirmButton.enabled = true;
        if (!engine_.actionCostConfirmation()) confirmButton.click();
    } else {
        confirmButton.enabled = false;
    }
}

// Ends payment and decides what confirming will do. An action with one step, or one already in its
// second step, is used; otherwise confirming starts the second step.
void VX_ManaGenerator::goToTargets(VX_TargetingApi& action) {
    // Does nothing when the hand was not lent, as with a "Mana" cost or a free action.
    takeBackHand();
    if (!action.usesSecondaryTargeting() || secondaryTargetingActivated || useSecondaryTargeting) {
        confirmButton.onClick = [&action] { action.useAction(); };
    } else {
        // Once set, a later pass takes the branch that uses the action, so the second step is not
        // started twice.
        secondaryTargetingActivated = true;
        auto container = actionContainerToUse;
        confirmButton.onClick = [this, container] { initiateTargeting(container, true); };
    }
    const int needed = useSecondaryTargeting ? action.getSecondaryTargetCount() : action.targetCount();
    if (needed == 0) {
        // With no targets to pick there is nothing to wait for, so the confirm stage follows at
        // once.
        confirmTargets(action);
    } else {
        selectTargets(action);
        action.selectTargets(true, useSecondaryTargeting);
    }
}

// Hides the confirm button and writes the prompt for the kind of action. Two targets of type
// "enemy" give "Select 2 enemies in range to", followed by the verb and the quoted ability name.
void VX_ManaGenerator::selectTargets(VX_TargetingApi& action) {
    confirmButton.visible = false;
    confirmButton.enabled = false;
    // `confirmTargets` reads this flag to decide whether it may confirm on the player's behalf.
    hadChanceToSeeTargets = true;
    const int needed = useSecondaryTargeting ? action.getSecondaryTargetCount() : action.targetCount();
    const std::string type = action.targetType();
    if (action.isMoveAction()) {
        instructions = "Select a space in range where you would like to move.";
    } else if (action.isAttackAction()) {
        instructions = "Select a unit in range you wish to attack.";
    } else if (needed == 1) {
        instructions = "Select " + Utils::aOrAn(type) + " in range to " + verbAndName(action) + ".";
    } else {
        instructions = "Select " + std::to_string(needed) + " " + plural(type) + " in range to " +
                       verbAndName(action) + ".";
    }
    if (action.numPotentialTargets() > 0 && needed >= 1) {
        if (type == "space") {
            instructions += " Potential target spaces are lit.";
        } else if (type == "wallBlock") {
            instructions += " Potential target walls are lit.";
        } else {
            instructions += " Potential targets are marked with a blue reticle.";
        }
    }
}

// Enables confirmation and either waits with a prompt or clicks the button itself. Each click
// inside the branches is followed by a return, so the last line cannot click a second time.
void VX_ManaGenerator::confirmTargets(VX_TargetingApi& action) {
    confirmButton.enabled = true;
    const std::string type = action.targetType();
    const bool one = action.numMarkedTargets() == 1;
    if (action.isMoveAction()) {
        instructions = "Click the selected space again to move there.";
    } else if (action.isAttackAction()) {
        instructions = "Click the selected unit again to attack them.";
    } else {
        instructions = one ? "Click the selected " + type + " again to confirm your selection and perform this action."
                           : "Click any of the selected " + plural(type) +
                                 " again to confirm your selection and perform this action.";
        const bool twoStep = action.usesSecondaryTargeting();
        if (!twoStep && action.targetCount() == 0) {
            // An action without targets runs at once if the player has been through payment or
            // selection; otherwise it waits for an explicit confirm.
            if (hadChanceToSeeTargets) {
                confirmButton.click();
                return;
            }
            instructions = one ? "Click [Confirm] to " + verbAndName(action) + " on the marked " + type + "."
                               : "Click [Confirm] to " + verbAndName(action) + " on all marked " + plural(type) + ".";
        } else if (twoStep && !useSecondaryTargeting) {
            // The first of two steps needs no confirmation of its own when a second choice
            // follows, so the click goes straight to that choice.
            if (action.getSecondaryTargetCount() > 0) {
                confirmButton.click();
                return;
            }
        } else if (twoStep && useSecondaryTargeting && action.getSecondaryTargetCount() == 0) {
            // A second step with nothing to choose uses the action immediately.
            confirmButton.click();
            return;
        }
    }
    // If the settings ask for no target confirmation, a player who has seen the targets is not
    // asked again.
    if (!engine_.requireTargetConfirmation() && hadChanceToSeeTargets) confirmButton.click();
}

void VX_ManaGenerator::initiateSprint(const VX_PanelAction& moveContainer) {
    discardSpellButton.onPanel = false;
    // The sprint is accepted before targeting starts, so the potential targets are worked out
    // afterwards. The container is copied, because the handler may run long after this call
    // returns.
    auto accept = [this, moveContainer] {
        if (moveContainer.action) moveContainer.action->acceptSprint();
        initiateTargeting(moveContainer);
    };
    // The question is asked only while an attack is still left and warnings are on; otherwise the
    // sprint goes ahead at once.
    if (moveContainer.attackHasUsesLeft && engine_.showActionWarnings()) {
        showManaGenerator();
        instructions = kSprintQuestion;
        confirmButton.visible = true;
        confirmButton.enabled = true;
        confirmButton.onClick = accept;
    } else {
        accept();
    }
}

// Asks before discarding; the card is not touched here, and the command goes to the engine only on
// confirm.
void VX_ManaGenerator::initiateDiscard(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    if (!gateAllows(discardButtonView.get())) {
        engine_.tutorial->showInstructionPrompt();
        return;
    }
    // The question is already about discarding, so the button that opens it leaves the panel.
    discardSpellButton.onPanel = false;
    engine_.resetTargetingSelection(true);
    showManaGenerator();
    instructions = "Are you sure you want to discard \"" + card->cardName() + "\"?";
    confirmButton.visible = true;
    confirmButton.enabled = true;
    confirmButton.onClick = [this, card] {
        FlatRecord cmd;
        cmd.set("cT", "dS");
        // Without a log the index sent is 0.
        cmd.set("lC", engine_.log ? engine_.log->cmdIndex() : 0);
        cmd.set("gId", engine_.gameRecordId());
        cmd.set("i", card->deckIndex());
        engine_.processCommand(std::move(cmd));
        // Runs after the command has been handed over and gives back any hand cards still lent.
        resetManaGenerator(true);
    };
}

void VX_ManaGenerator::cancel() {
    if (!gateAllows(cancelButtonView.get())) {
        engine_.tutorial->showInstructionPrompt();
        return;
    }
    engine_.resetTargetingSelection(true);
    if (engine_.selectedSpell >= 0) engine_.deselectSelectedSpell();
}

// Looks only in the active player's hand; a card held elsewhere, such as in the mana pool, gets no
// marker from the count.
bool VX_ManaGenerator::hasButtonOnScreen(const VX_DeckCard& card) const {
    VX_Player* local = engine_.activePlayer();
    return local && local->spellHand().indexOf(&card) >= 0;
}

void VX_ManaGenerator::getMarker() {
    // These functions only keep counts; the marker objects themselves are handled in
    // `syncMarkers`. An empty pool grows by a fixed step before one is taken, so the free count
    // does not drop below zero.
    if (markersFree_ == 0) {
        markersFree_ += kMarkerPoolGrowth;
        markersMade_ += kMarkerPoolGrowth;
    }
    --markersFree_;
    ++markersInUse_;
}

void VX_ManaGenerator::disposeMarker() {
    ++markersFree_;
    --markersInUse_;
}

bool VX_ManaGenerator::isMarked(const VX_DeckCard& card) const {
    return std::any_of(cardsMarkedForDiscard.begin(), cardsMarkedForDiscard.end(),
                       [&card](const auto& c) { return c.get() == &card; });
}

// Marks a card as payment and keeps the number of marked cards within the cost. A null card or one
// already marked changes nothing.
void VX_ManaGenerator::markSpellForDiscard(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card || isMarked(*card)) return;
    card->markedForDiscard = true;
    if (hasButtonOnScreen(*card)) {
        getMarker();
        // Which cards took a marker is remembered, because a card may leave the hand before it is
        // unmarked, and its marker must still be returned exactly once.
        markedWithMarker_.push_back(card.get());
    }
    cardsMarkedForDiscard.push_back(card);
    const auto* action = actionContainerToUse.action;
    const int cost = action ? action->cost() : 0;
    // At cost 2, marking A, B and then C drops A and leaves the generated value at 2. With no
    // action the cost is 0, so the card just added is dropped again.
    if (static_cast<int>(cardsMarkedForDiscard.size()) > cost) {
        auto oldest = cardsMarkedForDiscard.front();
        cardsMarkedForDiscard.erase(cardsMarkedForDiscard.begin());
        oldest->markedForDiscard = false;
        auto it = std::find(markedWithMarker_.begin(), markedWithMarker_.end(), oldest.get());
        if (it != markedWithMarker_.end()) {
            markedWithMarker_.erase(it);
            disposeMarker();
        }
    } else {
        ++manaGeneratedValue;
    }
}

void VX_ManaGenerator::unmarkSpellForDiscard(const std::shared_ptr<VX_DeckCard>& card) {
    if (!card) return;
    card->markedForDiscard = false;
    auto m = std::find(markedWithMarker_.begin(), markedWithMarker_.end(), card.get());
    if (m != markedWithMarker_.end()) {
        markedWithMarker_.erase(m);
        disposeMarker();
    }
    auto it = std::find(cardsMarkedForDiscard.begin(), cardsMarkedForDiscard.end(), card);
    if (it != cardsMarkedForDiscard.end()) {
        cardsMarkedForDiscard.erase(it);
        // The value goes down only for a card that was in the list, and never below zero.
        if (manaGeneratedValue > 0) --manaGeneratedValue;
    }
}

void VX_ManaGenerator::lendHand() {
    VX_Player* local = engine_.activePlayer();
    if (!local) return;
    handLent = true;
    const auto cards = local->spellHand().spells();
    // The hand's cards switch from being selected for casting to being toggled as payment, until
    // `takeBackHand` switches them back.
    for (const auto& c : cards) c->enableDiscardToggleSelection();
    engine_.view()->spellBarPoolCards(*local);
}

void VX_ManaGenerator::takeBackHand() {
    if (!handLent) return;
    // The flag is cleared before the player is looked up, so repeated calls give the hand back
    // once at most.
    handLent = false;
    VX_Player* local = engine_.activePlayer();
    if (!local) return;
    const auto cards = local->spellHand().spells();
    for (const auto& c : cards) c->enableSelection();
    engine_.view()->spellBarReturnCards(*local);
}

std::string VX_ManaGenerator::markedCardsText() const {
    std::string out;
    // Deck indices in marking order: 4 and 7 give "4,7", and no marked cards give an empty text.
    for (const auto& c : cardsMarkedForDiscard) out += (out.empty() ? "" : ",") + std::to_string(c->deckIndex());
    return out;
}

void VX_ManaGenerator::showManaGenerator() {
    shown = true;
    engine_.switchView("manaGenerator");
}

void VX_ManaGenerator::hideManaGenerator() {
    // Without this check, a reset while the panel is hidden would switch the displayed card. A
    // selected spell takes precedence over a selected unit.
    if (!shown) return;
    shown = false;
    if (engine_.selectedSpell >= 0) {
        engine_.showCard("spell");
    } else if (!engine_.selectedUnit.expired()) {
        engine_.showCard("unit");
    }
}

void VX_ManaGenerator::resetManaGenerator(bool giveLentCardsBack) {
    hideManaGenerator();
    hadChanceToSeeTargets = false;
    useSecondaryTargeting = false;
    secondaryTargetingActivated = false;
    // Failed target checks and target selection hide this button, so it is made visible again for
    // the next use.
    confirmButton.visible = true;
    if (actionContainerToUse.action || actionContainerToUse.card) {
        actionContainerToUse = VX_PanelAction{};
        // Unmarking erases from the original list, so the loop walks a copy.
        const auto copy = cardsMarkedForDiscard;
        for (const auto& c : copy)
            if (c->markedForDiscard) unmarkSpellForDiscard(c);
        if (giveLentCardsBack && engine_.activePlayer()) takeBackHand();
    }
    cardsMarkedForDiscard.clear();
    manaGeneratedValue = 0;
}

void VX_ManaGenerator::destruct() {
    // A second call has nothing left to release.
    if (isDestructed) return;
    // The listener goes first, so that no later frame syncs a panel that has been taken apart.
    platform::FrameClock::instance().removeListener(syncId_);
    syncId_ = 0;
    cardsMarkedForDiscard.clear();
    actionContainerToUse = VX_PanelAction{};
    // The handlers hold references to cards and to this panel, so clearing them lets those cards
    // go.
    confirmButton.onClick = nullptr;
    discardSpellButton.onClick = nullptr;
    cancelButton.onClick = nullptr;
    for (auto& b : boundMarkers_) RM::destruct(b.marker);
    boundMarkers_.clear();
    RM::destructArray(freeMarkers_);
    // Lent hand cards in the slots belong to their cards: they are detached, never released.
    for (auto& item : menuItems)
        if (item && item != confirmButtonView && item != discardButtonView && item != cancelButtonView) {
            item->removeFromParent();
            item.reset();
        }
    for (auto* b : {&confirmButtonView, &discardButtonView, &cancelButtonView})
        if (*b && (*b)->parent() != this) RM::destruct(*b);
    VX_9Block::destruct();
}
