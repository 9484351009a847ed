/*
 * Runs one touch list through a draw after its look values are set, then destructs the clip that
 * holds it.
 */
#include "foundation/globalListSkins.hpp"

#include "foundation/RM.hpp"

globalListSkins::globalListSkins(const LookParameters& parameters) {
    list = std::make_shared<Zeph_TouchList>();
    list->name = "list";
    addChild(list);
    if (parameters) parameters(*list);
    list->setControlsGlobalSkin(true);
}

void globalListSkins::applyStartupLook(const LookParameters& parameters) {
    auto clip = std::make_shared<globalListSkins>(parameters);
    // Without a stage, draw() would only register a listener, so the draw is forced.
    clip->list->forceDraw();
    RM::destruct(clip);
}
