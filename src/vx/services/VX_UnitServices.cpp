/*
 * Holds the removal, link naming and one-time release that units share, and turns class names into
 * unit objects. The registry tries its registered factories first, then the built-in unit classes,
 * and ends with a null unit, so creation never hands back null.
 */
#include "vx/services/VX_UnitServices.hpp"

#include "vx/VX_Engine.hpp"
#include "vx/VX_Log.hpp"
#include "vx/VX_Player.hpp"
#include "vx/gridObjects/attackers/VX_UnitClasses.hpp"

// A second call does nothing, so the removal is logged at most once. The log line needs both a
// living owner and a log, but the unit is marked and moved to square -1, -1 either way.
void VX_UnitApi::removeFromPlay(VX_Engine& engine) {
    if (defeated_) return;
    if (auto p = owner.lock(); p && engine.log) {
        engine.log->appendToGameLog(p->nameTag() + "'s " + "</b>" + unitLinkName() + "</font>" +
                                    " has been removed from play" + "<br>");
    }
    defeated_ = true;
    outOfPlay = true;
    x = -1;
    y = -1;
}

std::string VX_UnitApi::unitLinkName() const {
    if (!label.empty()) return "<a href='event:u" + std::to_string(unitId) + "'>" + label + "</a>";
    std::string name = className;
    // Without a label, "a.b.VX_Knight" becomes "Knight": the text up to the last dot goes first,
    // then the prefix.
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
    if (name.rfind("VX_", 0) == 0) name = name.substr(3);
    return "<a href='event:u" + std::to_string(unitId) + "'>" + name + "</a>";
}

void VX_UnitApi::destruct() {
    if (released_++ == 0) onDestruct();
}

std::map<std::string, VX_UnitRegistry::Factory>& VX_UnitRegistry::table() {
    static std::map<std::string, Factory> t;
    return t;
}

void VX_UnitRegistry::add(const std::string& className, Factory factory) { table()[className] = std::move(factory); }

std::shared_ptr<VX_UnitApi> VX_UnitRegistry::create(const std::string& className) {
    auto it = table().find(className);
    std::shared_ptr<VX_UnitApi> unit = it != table().end() ? it->second() : nullptr;
    // A registered factory that returns null also falls through to here.
    if (!unit) unit = VX_UnitClasses::create(className);
    if (!unit) unit = std::make_shared<VX_NullUnit>();
    unit->className = className;
    return unit;
}

void VX_UnitRegistry::clearForTests() { table().clear(); }
