#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/display/Shape.hpp"

class VX_GameLobby;
class VX_TextInputField;
class VX_TouchButton;
namespace platform {
class TextField;
class LocalStore;
}

// The panel behind the slots of a single-player custom battle: the single-player name
// and the local statistics (wins, losses, drops, their total, the time played).
class VX_SP_GameOptions : public platform::Sprite {
public:
    explicit VX_SP_GameOptions(VX_GameLobby& lobby);

    // Adds the time since the last refresh to the stored play time and shows the record.
    void refreshStats();
    // "H:MM:SS" of a count of milliseconds, with "-" in front of a negative count.
    static std::string formatTime(std::int64_t milliseconds);
    // The stored play time: 64-bit milliseconds; a negative or unreadable value reads 0.
    static std::int64_t storedTimePlayed(const nlohmann::json& record);
    void setName(const std::string& name);

    std::shared_ptr<VX_TextInputField> spName;
    std::shared_ptr<VX_TouchButton> spNameUpdateButton;
    std::shared_ptr<platform::TextField> winsField, lossesField, dropsField, totalField, timePlayedField;
    std::int64_t startTime = 0;

    void destruct() override;

private:
    VX_GameLobby& lobby_;
};
