/*
 * Reuses the statistics card as a small table of spell counts, one row per school.
 */
#include "shell/prompts/statCards/VX_SpellsCast.hpp"

#include "platform/text/TextField.hpp"
#include "shell/account/VX_StatFormats.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {
// Matched by index with kCaptions, so both need the same five schools in the same order.
constexpr std::pair<const char*, const char*> kSchools[] = {
    {"augCast", "aC"}, {"desCast", "dC"}, {"manCast", "mC"}, {"recCast", "rC"}, {"sumCast", "sC"}};
constexpr const char* kCaptions[] = {"Augmentation", "Destruction", "Manipulation", "Recovery", "Summon"};
}  // namespace

VX_SpellsCast::VX_SpellsCast() {
    // The base class makes a portrait and a name for each card; here the portrait is hidden and
    // the name, moved to the left edge, serves as the heading.
    profilePane->visible = false;
    playerName->setText("Spells cast");
    playerName->x = 0;
    for (int i = 0; i < 5; ++i) addField(kSchools[i].first, kCaptions[i], 0, 30 + i * 21, 110, 60);
}

void VX_SpellsCast::show(const nlohmann::json& stats) {
    for (const auto& [field, key] : kSchools) set(field, VX_StatFormats::text(stats, key));
}
