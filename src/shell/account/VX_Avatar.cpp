/*
 * Takes avatar texts apart, builds them and checks them against the known portraits, and gathers
 * the portraits offered in the avatar prompt. `make` writes the form that `split` reads back, so
 * the two must change together.
 */
#include "shell/account/VX_Avatar.hpp"

#include "foundation/Utils.hpp"
#include "platform/net/ServerFields.hpp"
#include "vx/static/VX_AvatarArt.hpp"
#include "vx/static/VX_StaticData.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

using VX_AvatarArt::kPortraitSuffix;

// Gives 0 for an entry that is no object or has no usable class id. `choices` adds a hero only
// when the table has a row for the id.
int classIdOf(const nlohmann::json& entry) {
    if (!entry.is_object() || !entry.contains("classId")) return 0;
    const auto& v = entry["classId"];
    if (v.is_number_integer()) return platform::intValue<int>(v).value_or(0);
    if (v.is_string()) return std::atoi(v.get<std::string>().c_str());
    return 0;
}

}  // namespace

const std::vector<VX_Avatar::Choice>& VX_Avatar::fixedChoices() { return VX_AvatarArt::fixedChoices(); }

bool VX_Avatar::isKnownPortrait(const std::string& art) { return VX_AvatarArt::isKnownPortrait(art); }

std::string VX_Avatar::safe(const std::string& avatar) {
    const auto dash = avatar.find('-');
    if (dash == std::string::npos) return "";
    return isKnownPortrait(avatar.substr(0, dash)) ? avatar : "";
}

std::pair<std::string, std::uint32_t> VX_Avatar::split(const std::string& avatar) {
    const auto dash = avatar.find('-');
    if (avatar.empty() || dash == std::string::npos) return {"", 0};
    const std::string art = avatar.substr(0, dash);
    // The colour text runs from the dash to the next dot, or to the end without one:
    // "art-0xFF8800.jpg" gives "0xFF8800".
    const auto dot = avatar.find('.', dash + 1);
    const std::string number = avatar.substr(dash + 1, dot == std::string::npos ? std::string::npos : dot - dash - 1);
    std::uint32_t colour = 0;
    if (number.size() > 2 && (number.rfind("0x", 0) == 0 || number.rfind("0X", 0) == 0)) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(number.c_str() + 2, &end, 16);
        // Any character left after the hexadecimal digits keeps the colour at 0. The mask keeps
        // the low 24 bits, so 0x1FF8800 becomes 0xFF8800.
        if (end && *end == '\0') colour = static_cast<std::uint32_t>(v & 0xFFFFFFu);
    }
    return {art, colour};
}

std::string VX_Avatar::make(const std::string& art, std::uint32_t colour) {
    std::string hex = Utils::rgbToHtmlHex(colour);  // "'#RRGGBB'"
    // Quotes and the hash are stripped, so '#FF8800' becomes FF8800 before the prefix and
    // extension are added.
    hex.erase(std::remove_if(hex.begin(), hex.end(), [](char c) { return c == '\'' || c == '#'; }), hex.end());
    return art + "-0x" + hex + ".jpg";
}

std::vector<VX_Avatar::Choice> VX_Avatar::choices(const nlohmann::json& heroesList) {
    std::vector<Choice> out;
    if (heroesList.is_array())
        for (const auto& entry : heroesList)
            if (const auto* row = VX_StaticData::getHeroObjectFromClassId(classIdOf(entry)))
                out.push_back({row->label, row->asset + kPortraitSuffix});
    for (const auto& c : fixedChoices()) out.push_back(c);
    // The stable sort keeps heroes ahead of fixed choices that share their label.
    std::stable_sort(out.begin(), out.end(), [](const Choice& a, const Choice& b) { return a.label < b.label; });
    return out;
}
