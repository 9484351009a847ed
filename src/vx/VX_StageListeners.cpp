/*
 * Turns key presses and text-link codes into calls on the running engine and its view. One static
 * record holds the listening state, and both handlers do nothing unless it is switched on and an
 * engine exists. A key press runs through a fixed order of cases, from chat through the spell bar
 * to the selected unit's hot keys, and the first case that takes the key ends the search. Apart
 * from "previousCard", links are told apart by their first letter. Creature links store what was
 * selected so that "previousCard" can go back to it.
 */
#include "vx/VX_StageListeners.hpp"

#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "vx/abilities/abilityContainers/VX_AbilityContainer.hpp"
#include "vx/abilities/abilityContainers/VX_SpellAction.hpp"
#include "vx/abilities/actions/spells/summonSpells/VX_SummonSpell.hpp"
#include "vx/gridObjects/attackers/VX_Unit.hpp"
#include "vx/gridObjects/attackers/units/VX_Creature.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"

namespace {
struct Installed {
    bool on = false;
    // Held weakly, so this record never keeps a stage alive; once the stage is gone the lock fails
    // and there is nothing left to unsubscribe from.
    std::weak_ptr<platform::DisplayObject> stage;
    platform::EventListenerId keyId = 0, linkId = 0;
};
Installed& installedState() {
    static Installed state;
    return state;
}

// The summon spell a creature link names: "ca" + unit id + "_" + ability index, or "cs" + deck index.
VX_SummonSpell* summonSpellOf(VX_Engine& e, const std::string& code) {
    VX_Ability* ability = nullptr;
    // The second letter must exist, which linkHandler checks before it calls. "ca12_3" leaves
    // "12_3", so unit 12 and its ability 3; "cs17" asks the deck for the card with index 17.
    if (code[1] == 'a') {
        const std::string ids = code.substr(2);
        const auto sep = ids.find('_');
        if (sep == std::string::npos) return nullptr;
        auto unit = std::dynamic_pointer_cast<VX_Unit>(e.getUnitWithId(vxTextToInt(ids.substr(0, sep))));
        const auto index = vxTextToInt(ids.substr(sep + 1));
        if (!unit || index < 0 || index >= unit->numAbilities()) return nullptr;
        ability = unit->abilities[static_cast<std::size_t>(index)]->ability();
    } else {
        auto* deck = e.spellDeck();
        auto card = deck ? deck->getSpellAt(static_cast<int>(vxTextToInt(code.substr(2)))) : nullptr;
        auto* container = dynamic_cast<VX_SpellAction*>(card.get());
        ability = container ? container->ability() : nullptr;
    }
    // The cast gives null both for a missing ability and for one that is no summon spell, so the
    // caller needs a single test.
    return dynamic_cast<VX_SummonSpell*>(ability);
}

// Both unit panes show the creature of a summon spell; what they showed and the
// selection are remembered for "previousCard".
void showCreatureCard(VX_Engine& e, VX_SummonSpell& summon) {
    auto creature = summon.creature();
    if (!creature) return;
    e.resetTargetingSelection();
    // A selected spell wins over a selected unit. Storing one clears the other, because
    // "previousCard" tries the unit first and would otherwise return to an older one.
    if (e.selectedSpell >= 0) {
        e.previousCardUserSpell = e.selectedSpell;
        e.previousCardUserUnit.reset();
    } else if (auto u = e.selectedUnit.lock()) {
        e.previousCardUserUnit = u;
        e.previousCardUserSpell = -1;
    }
    // The old user has to be saved before the next line replaces it.
    e.previousUnitCardUser = e.unitCardUser;
    e.unitCardUser = std::shared_ptr<VX_UnitApi>(creature);
    e.view()->showCreatureCard(*creature);
    e.showCard("unit");
}

// The numbers of a link code: the text after the letter, split at "_".
bool readIds(const std::string& text, std::int64_t& first, std::int64_t& second, bool needSecond) {
    // "12_3" gives 12 and 3. Plain "12" is refused when a second number is needed; otherwise
    // substr with npos takes the whole text and the second number is 0.
    const auto sep = text.find('_');
    if (needSecond && sep == std::string::npos) return false;
    first = vxTextToInt(text.substr(0, sep));
    second = sep == std::string::npos ? 0 : vxTextToInt(text.substr(sep + 1));
    return true;
}
}  // namespace

void VX_StageListeners::addStageListeners(platform::Stage* stage) {
    // Removing first means a repeated call cannot leave two sets of listeners that would handle
    // each key twice.
    removeStageListeners();
    Installed& st = installedState();
    // Set before the null test, so a battle without a stage still counts as installed.
    st.on = true;
    if (!stage) return;
    st.stage = stage->weak_from_this();
    st.keyId = stage->addEventListener(platform::EventType::KeyDown, [](platform::Event& ev) {
        auto& k = static_cast<platform::KeyboardEvent&>(ev);
        keyDownHandler(k.keyCode, k.shiftKey);
    });
    st.linkId = stage->addEventListener(platform::EventType::Link, [](platform::Event& ev) {
        linkHandler(static_cast<platform::TextEvent&>(ev).text);
    });
}

void VX_StageListeners::removeStageListeners() {
    Installed& st = installedState();
    if (auto stage = st.stage.lock()) {
        stage->removeEventListener(st.keyId);
        stage->removeEventListener(st.linkId);
    }
    // Resetting the whole record also switches the handlers off for direct calls.
    st = Installed{};
}

bool VX_StageListeners::installed() { return installedState().on; }
bool VX_StageListeners::listensToStage() { return !installedState().stage.expired(); }

void VX_StageListeners::keyDownHandler(int key, bool shift) {
    VX_Engine* e = VX_Engine::VXEngine;
    if (!installed() || !e) return;
    VX_GameViewApi& v = *e->view();
    // Enter is tested ahead of the chat check further down, since it must still work while the
    // input is open: it sends the line then, and opens the input otherwise.
    if (key == KEY_ENTER && !shift && !e->hasActivePrompt() && v.chatButtonEnabled()) {
        v.clearKeyboardFocus();
        if (v.chatInputShown()) {
            v.sendChatLine();
        } else {
            v.openChatInput(false);
        }
        return;
    }
    // End presses the end-turn button, so its question and tutorial gate apply.
    if (key == KEY_END && !shift && v.hasEndTurnButton() && e->endTurnButtonEnabled && !e->isPaused) {
        v.pressEndTurnButton();
        return;
    }
    // Past this point, letters and digits typed into the chat must not act as shortcuts, and
    // nothing reacts during a pause.
    if (v.chatInputShown() || e->isPaused) return;
    if (key == KEY_T && e->gameType == "team") {
        v.openChatInput(true);
        return;
    }
    if (key == KEY_L && v.logButtonEnabled()) {
        v.pressLogButton();
        return;
    }
    if (key == KEY_E && v.lineOfSightButtonEnabled()) {
        v.pressLineOfSightButton();
        return;
    }
    VX_Player* local = e->activePlayer();
    if (key >= KEY_F1 && key <= KEY_F12) {
        // F3 is 114, so n = 114 - 112 + 1 = 3, which picks units[2]. A number beyond the player's
        // units does nothing, but the key is still used up.
        const std::size_t n = static_cast<std::size_t>(key - KEY_F1 + 1);
        if (local && local->units.size() >= n && v.boardTakesPointer()) {
            auto& unit = local->units[n - 1];
            if (unit->hasSelectFunction()) unit->runSelectFunction();
        }
        return;
    }
    if (key >= KEY_1 && key <= KEY_7) {
        if (!local) return;
        const auto& cards = local->spellHand().spells();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            // The codes 49 to 55 are also the characters "1" to "7", so key 51 looks for the card
            // labelled "3". The label on the bar decides, not the position in the hand.
            if (v.spellBarLabel(static_cast<int>(i)) == std::string(1, static_cast<char>(key))) {
                v.tapSpellBarCard(*cards[i]);
                return;
            }
        }
        return;
    }
    VX_ManaGenerator* panel = e->manaGenerator.get();
    if (key == KEY_C) {
        // An open mana panel takes C, and Esc below, ahead of the selected spell.
        if (panel && panel->shown) {
            panel->confirmButton.click();
        } else if (e->selectedSpell >= 0 && v.spellActionsShown() && v.castButtonEnabled()) {
            v.pressCastButton();
        }
        return;
    }
    if (key == KEY_D) {
        if (e->selectedSpell >= 0 && v.discardButtonEnabled()) v.pressDiscardButton();
        return;
    }
    if (key == KEY_ESC) {
        if (panel && panel->shown) {
            panel->cancelButton.click();
        } else if (e->selectedSpell >= 0 && v.spellActionsShown() && v.spellCancelEnabled()) {
            v.pressSpellCancel();
        }
        return;
    }
    // What is left may be a hot key of the selected unit. C, D, Esc, the digits and F1 to F12
    // never get here, while T, L and E do when their own conditions above fail.
    auto unit = e->selectedUnit.lock();
    if (!unit) return;
    for (int i = 0; i < unit->numAbilities(); ++i) {
        const std::string hotKey = unit->hotKey(i);
        if (!unit->isUnitAction(i) || !unit->actionButtonEnabled(i) || hotKey.empty()) continue;
        if (Utils::keyCodeOf(hotKey) != key) continue;
        // Spell selection and targeting are dropped before the ability's button is pressed; the
        // first ability with a matching key wins.
        e->deselectSelectedSpell();
        e->resetTargetingSelection();
        unit->pressActionButton(i);
        return;
    }
}

void VX_StageListeners::linkHandler(const std::string& code) {
    VX_Engine* e = VX_Engine::VXEngine;
    if (!installed() || !e || code.empty()) return;
    // Links are read only while the battle runs on this engine's screen.
    if (e->tutorial && !e->tutorial->actionsEnabled() && e->tutorial->hasActiveButton()) {
        e->tutorial->showInstructionPrompt();
        return;
    }
    if (code == "previousCard") {
        e->unitCardUser = e->previousUnitCardUser;
        e->previousUnitCardUser.reset();
        if (auto u = e->previousCardUserUnit.lock()) {
            e->previousCardUserUnit.reset();
            e->resetTargetingSelection();
            e->deselectSelectedUnit();
            u->selectMe();
        } else if (e->previousCardUserSpell >= 0) {
            const int index = e->previousCardUserSpell;
            // The index was copied first because the field is cleared here, before the card is
            // looked up.
            e->previousCardUserSpell = -1;
            e->resetTargetingSelection();
            if (auto card = e->spellDeck() ? e->spellDeck()->getSpellAt(index) : nullptr) {
                e->deselectSelectedSpell();
                card->selectMe(false);
            }
        }
        return;
    }
    std::int64_t first = 0, second = 0;
    switch (code[0]) {
        case 'u':
            if (auto unit = e->getUnitWithId(vxTextToInt(code.substr(1)))) unit->selectMe();
            return;
        case 'a':
            if (!readIds(code.substr(1), first, second, true)) return;
            // The index must lie below the ability count: "a12_3" shows a card only if unit 12 has
            // at least four abilities.
            if (auto unit = e->getUnitWithId(first); unit && second >= 0 && second < unit->numAbilities())
                unit->showAbilityCard(static_cast<int>(second));
            return;
        case 's': {
            const auto index = vxTextToInt(code.substr(1));
            // A card outside the hand is shown without selecting its thaumarch.
            if (auto card = e->spellDeck() ? e->spellDeck()->getSpellAt(static_cast<int>(index)) : nullptr)
                card->selectMe(false);
            return;
        }
        case 'c':
            // The length test comes first, so a lone "c" is reported and code[1] is never read
            // from it.
            if (code.size() < 2 || (code[1] != 'a' && code[1] != 's')) {
                platform::trace("VX_StageListeners: Invalid action code " + code);
                return;
            }
            if (auto* summon = summonSpellOf(*e, code)) showCreatureCard(*e, *summon);
            return;
        default:
            return;  // the main controller's own links ("register", "menu")
    }
}
