/*
 * Gives the statistics cards their portrait, name and captioned figures. addField places a caption
 * and a value side by side and files the value under its field name; set and value then find it by
 * that name, so a field must be added before it is set.
 */
#include "shell/prompts/statCards/VX_StatCard.hpp"

#include "foundation/RM.hpp"
#include "platform/text/TextField.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "view/VX_ProfilePane.hpp"

namespace {
constexpr double kFieldHeight = 20, kFontSize = 13;
constexpr std::uint32_t kCaptionColour = 0xD9C48F;
}  // namespace

VX_StatCard::VX_StatCard() {
    mouseEnabled = false;
    mouseChildren = false;
    profilePane = std::make_shared<VX_ProfilePane>();
    profilePane->setSize(64, 64);
    profilePane->draw();
    playerName = multiuser::label("", 76, 4, 300, 30, 20);
    addChild(profilePane);
    addChild(playerName);
}

void VX_StatCard::addField(const std::string& field, const std::string& caption, double x, double y,
                           double captionWidth, double valueWidth) {
    auto c = multiuser::label("", x, y, captionWidth, kFieldHeight, kFontSize, kCaptionColour);
    c->setText(caption);
    auto v = multiuser::label("", x + captionWidth, y, valueWidth, kFieldHeight, kFontSize);
    v->name = field;
    addChild(c);
    addChild(v);
    // Adding a name twice leaves both labels on the card, but set and value reach only the newer
    // one.
    fields[field] = v;
}

void VX_StatCard::set(const std::string& field, const std::string& text) {
    // Uses find, as operator[] would insert a null field for an unknown name; such a name is
    // ignored.
    auto it = fields.find(field);
    if (it != fields.end()) it->second->setText(text);
}

std::string VX_StatCard::value(const std::string& field) const {
    auto it = fields.find(field);
    return it == fields.end() ? "" : it->second->text();
}

void VX_StatCard::destruct() {
    RM::destruct(profilePane);
    // Drops the map's hold on the labels; value() answers "" from here on.
    fields.clear();
    RM::dispose(this);
}
