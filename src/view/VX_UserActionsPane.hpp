#pragma once

#include <memory>
#include <string>

#include "foundation/VX_9Block.hpp"
#include "platform/text/TextField.hpp"

// The pane of the users view, with the game host's name over its middle.
class VX_UserActionsPane : public VX_9Block {
public:
    VX_UserActionsPane();
    // The engine writes the host's name (the pane escapes it).
    void setGameHostName(const std::string& name);
    std::shared_ptr<platform::Sprite> gameHostIndicator;
    std::shared_ptr<platform::TextField> gameHostName;
    void destruct() override;

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }
    void handleDraw() override;
};
