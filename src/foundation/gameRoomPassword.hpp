#pragma once

#include <memory>

#include "foundation/VX_TextInputField.hpp"
#include "platform/display/MovieClip.hpp"

// The room-password row of the join-game prompt: a layout clip holding one
// text input field named "password"; it has no behaviour of its own.
class gameRoomPassword : public platform::MovieClip {
public:
    gameRoomPassword() {
        password->name = "password";
        addChild(password);
        stop();
    }
    std::shared_ptr<VX_TextInputField> password = std::make_shared<VX_TextInputField>();
};
