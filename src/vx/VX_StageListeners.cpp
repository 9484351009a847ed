#include "vx/VX_StageListeners.hpp"

#include "platform/core/Trace.hpp"
#include "vx/VX_DeckCard.hpp"
#include "vx/VX_Engine.hpp"
#include "vx/VX_ManaGenerator.hpp"
#include "vx/VX_Player.hpp"
#include "vx/VX_SpellHand.hpp"

namespace {
bool& installedFlag() {
    static bool on = false;
    return on;
}

// The numbers of a link code: the text after the letter, split at "_".
bool readIds(const std::string& text, std::int64_t& first, std::int64_t& second, bool needSecond) {
    const auto sep = text.find('_');
    if (needSecond && sep == std::string::npos) return false;
    first = vxTextToInt(text.substr(0, sep));
    second = sep == std::string::npos ? 0 : vxTextToInt(text.substr(sep + 1));
    return true;
}
}  // namespace

void VX_StageListeners::addStageListeners() { installedFlag() = true; }
void VX_StageListeners::removeStageListeners() { installedFlag() = false; }
bool VX_StageListeners::installed() { return installedFlag(); }

void VX_StageListeners::keyDownHandler(int key, bool shift) {
    VX_Engine* e = VX_Engine::VXEngine;
    if (!installed() || !e) return;
    VX_GameViewApi& v = *e->view();
    if (key == KEY_ENTER && !shift && !e->hasActivePrompt() && v.chatButtonEnabled()) {
        v.clearKeyboardFocus();
        if (v.chatInputShown()) {
            v.sendChatLine();
        } else {
            v.openChatInput(false);
        }
        return;
    }
    if (key == KEY_END && !shift && e->endTurnButtonEnabled && !e->isPaused) {
        e->sendEndTurnCommand();
        return;
    }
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
            if (v.spellBarLabel(static_cast<int>(i)) == std::string(1, static_cast<char>(key))) {
                v.tapSpellBarCard(*cards[i]);
                return;
            }
        }
        return;
    }
    VX_ManaGenerator* panel = e->manaGenerator.get();
    if (key == KEY_C) {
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
    auto unit = e->selectedUnit.lock();
    if (!unit) return;
    for (int i = 0; i < unit->numAbilities(); ++i) {
        const std::string hotKey = unit->hotKey(i);
        if (!unit->isUnitAction(i) || !unit->actionButtonEnabled(i) || hotKey.empty()) continue;
        if (Utils::keyCodeOf(hotKey) != key) continue;
        e->deselectSelectedSpell();
        e->resetTargetingSelection();
        unit->pressActionButton(i);
        return;
    }
}

void VX_StageListeners::linkHandler(const std::string& code) {
    VX_Engine* e = VX_Engine::VXEngine;
    if (!installed() || !e || code.empty()) return;
    if (e->tutorial && !e->tutorial->actionsEnabled() && e->tutorial->hasActiveButton()) {
        e->tutorial->showInstructionPrompt();
        return;
    }
    if (code == "previousCard") {
        e->previousUnitCardUser.reset();
        if (auto u = e->previousCardUserUnit.lock()) {
            e->resetTargetingSelection();
            u->selectMe();
        } else if (e->previousCardUserSpell >= 0) {
            e->resetTargetingSelection();
            e->selectSpell(e->previousCardUserSpell);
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
            if (code.size() < 2 || (code[1] != 'a' && code[1] != 's')) {
                platform::trace("VX_StageListeners: Invalid action code " + code);
                return;
            }
            // Creature cards belong to summon spells, which show them themselves.
            return;
        default:
            return;  // the main controller's own links ("register", "menu")
    }
}
