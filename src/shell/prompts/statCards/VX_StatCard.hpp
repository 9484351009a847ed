#pragma once

#include "platform/display/Shape.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class VX_ProfilePane;
namespace platform {
class TextField;
}

// The base of the statistics cards: the avatar, the player's name and a table of named
// figures, each a caption and a value. Passive: takes no taps. Every value is shown as
// plain text, so nothing another player wrote becomes markup.
class VX_StatCard : public platform::Sprite {
public:
    // The value shown in the named field ("" for a field the card lacks).
    std::string value(const std::string& field) const;
    void destruct() override;

    std::int64_t vxId = 0;
    std::shared_ptr<VX_ProfilePane> profilePane;
    std::shared_ptr<platform::TextField> playerName;
    std::map<std::string, std::shared_ptr<platform::TextField>> fields;

protected:
    VX_StatCard();
    // A captioned figure at a place of the card.
    void addField(const std::string& field, const std::string& caption, double x, double y,
                  double captionWidth = 118, double valueWidth = 90);
    void set(const std::string& field, const std::string& text);
};
