/*
 * Gives mages their shared traits and, under the assassination objective, turns a mage's defeat
 * into its player's elimination.
 */
#include "vx/gridObjects/attackers/units/VX_Mage.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"

VX_Mage::VX_Mage() {
    cardType = "Thaumarch";
    isMage = true;
    advanceByLineOfSight();
}

void VX_Mage::defeated() {
    // The base defeat runs under every objective; the elimination below also needs an engine and
    // an owner that still exists.
    VX_Unit::defeated();
    auto* e = engine();
    if (!e || e->gameObjective != ASSASSINATION_OBJECTIVE) return;
    auto p = owner.lock();
    if (!p) return;
    if (e->log)
        e->log->appendToGameLog("<font color=" + p->playerColor + "><b>" + p->nameHtml() +
                                "'s</b></font> Mage has been assassinated!<br>");
    p->eliminatePlayer();
}

void VX_Mage::onDestruct() {
    onCastSummon.clear();
    onCastDestruction.clear();
    onCastManipulation.clear();
    onCastAugmentation.clear();
    VX_Unit::onDestruct();
}
