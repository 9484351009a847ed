#pragma once

#include <string>
#include <vector>

// The portraits a player may show as avatar: every hero table row's, eight fixed choices and the
// random hero's. The program draws them; the server takes no avatar that names other art.
namespace VX_AvatarArt {

struct Choice {
    std::string label;
    std::string data;  // the art name
};

// The eight choices every account has besides its heroes.
const std::vector<Choice>& fixedChoices();
// The art name of a hero's portrait: its asset and this suffix.
inline constexpr const char* kPortraitSuffix = "_Profile";
bool isKnownPortrait(const std::string& art);

}  // namespace VX_AvatarArt
