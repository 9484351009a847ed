#pragma once

#include "vx/static/VX_AvatarArt.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The avatar text that names a player's picture everywhere: the art name of a portrait,
// "-", "0x" and six upper-case hexadecimal digits of its colour, then ".jpg". Another
// player's avatar names art this client creates, so it is shown only when the art is a
// portrait the game offers as an avatar; anything else shows the default emblem.
class VX_Avatar {
public:
    VX_Avatar() = delete;

    using Choice = VX_AvatarArt::Choice;

    // The portraits a player may show: every hero table row's, the eight fixed choices and
    // the random hero's.
    static bool isKnownPortrait(const std::string& art);
    // The avatar as received when it names a known portrait, else "" (the default emblem).
    static std::string safe(const std::string& avatar);
    // Art name and colour of an avatar as the avatar prompt reads it: an absent or empty
    // avatar gives an empty art name and colour 0.
    static std::pair<std::string, std::uint32_t> split(const std::string& avatar);
    static std::string make(const std::string& art, std::uint32_t colour);
    // The choices of the avatar prompt, built from the account's roster and sorted by label.
    static std::vector<Choice> choices(const nlohmann::json& heroesList);
    // The eight choices every account has besides its heroes.
    static const std::vector<Choice>& fixedChoices();
};
