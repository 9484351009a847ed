/*
 * Builds the panel that shows the single-player name and the local play statistics. The name goes
 * to the lobby when the update button is clicked. The statistics live in the "stats" record of the
 * main object's shared store: a refresh reads that record, fills the fields, adds the time elapsed
 * since startTime and writes the record back. The constructor sets startTime, so the first refresh
 * counts from the moment the panel was made.
 */
#include "shell/lobby/VX_SinglePlayerPanel.hpp"

#include <cmath>

#include "core/NumberText.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TextInputField.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/Clock.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/lobby/VX_GameLobby.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"

namespace {

// Reads a count however it was stored: integers as they are, other numbers through truncateToInt,
// strings through stoll. A missing key, another type, or text that stoll rejects or finds too
// large gives 0.
std::int64_t countOf(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number()) return platform::truncateToInt(it->get<double>());
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

std::string two(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

VX_SP_GameOptions::VX_SP_GameOptions(VX_GameLobby& lobby) : lobby_(lobby) {
    name = "spOptions";
    auto& g = graphics();
    g.lineStyle(1, 0x8888AA);
    g.beginFill(0x20202E);
    g.drawRoundRect(0, 0, 396, 231, 12);
    g.endFill();
    addChild(multiuser::label("<b>Single Player Name</b>", 12, 8, 300, 24, 16));
    spName = std::make_shared<VX_TextInputField>();
    spName->x = 12;
    spName->y = 36;
    spName->setSize(250, 36);
    spName->setMaxChars(24);
    addChild(spName);
    spNameUpdateButton = multiuser::button("Update", 272, 36, 110, 36);
    addChild(spNameUpdateButton);
    spNameUpdateButton->setOnClick([this] { lobby_.updateSPName(spName->text()); });
    addChild(multiuser::label("<b>Single Player Statistics</b>", 12, 84, 300, 24, 16));
    const char* captions[] = {"Wins:", "Losses:", "Drops:", "Total:", "Time Played:"};
    // Pointers to the members let the loop assign the fields themselves; their order must match
    // the captions.
    std::shared_ptr<platform::TextField>* fields[] = {&winsField, &lossesField, &dropsField, &totalField,
                                                      &timePlayedField};
    for (int i = 0; i < 5; ++i) {
        const double y = 110 + i * 23;
        addChild(multiuser::label(captions[i], 24, y, 140, 22, 15));
        *fields[i] = multiuser::label("0", 170, y, 200, 22, 15);
        addChild(*fields[i]);
    }
    timePlayedField->setHtmlText(formatTime(0));
    startTime = platform::Clock::nowMs();
}

std::string VX_SP_GameOptions::formatTime(std::int64_t milliseconds) {
    const bool negative = milliseconds < 0;
    if (negative) milliseconds = -milliseconds;
    const std::int64_t s = milliseconds / 1000;
    const std::int64_t hours = s / 3600;
    // For 3725000 ms, s is 3725 and hours 1, so minutes is 62 - 60 = 2 and seconds 3725 - 120 -
    // 3600 = 5, giving "1:02:05".
    const std::int64_t minutes = s / 60 - hours * 60;
    const std::int64_t seconds = s - minutes * 60 - hours * 3600;
    return (negative ? "-" : "") + std::to_string(hours) + ":" + two(minutes) + ":" + two(seconds);
}

std::int64_t VX_SP_GameOptions::storedTimePlayed(const nlohmann::json& record) {
    return std::max<std::int64_t>(0, countOf(record, "timePlayed"));
}

void VX_SP_GameOptions::setName(const std::string& n) { spName->setText(n); }

void VX_SP_GameOptions::refreshStats() {
    auto* main = VX_Main::VXMain;
    if (!main || !main->mySharedObject.isOpen()) return;
    nlohmann::json record = main->mySharedObject.get("stats");
    // Leaving here keeps startTime as it was, so the time so far is still counted by a later
    // refresh.
    if (!record.is_object() || !record.contains("wins")) return;
    const std::int64_t wins = countOf(record, "wins"), losses = countOf(record, "losses"),
                       drops = countOf(record, "drops");
    winsField->setHtmlText(std::to_string(wins));
    lossesField->setHtmlText(std::to_string(losses));
    dropsField->setHtmlText(std::to_string(drops));
    totalField->setHtmlText(std::to_string(wins + losses + drops));
    const std::int64_t now = platform::Clock::nowMs();
    // A clock that has been set back adds nothing instead of reducing the stored time.
    const std::int64_t played = storedTimePlayed(record) + std::max<std::int64_t>(0, now - startTime);
    // Restarting the interval here keeps the next refresh from adding the same time twice.
    startTime = now;
    timePlayedField->setHtmlText(formatTime(played));
    // Only this key changes; the rest of the record is written back as it was read.
    record["timePlayed"] = played;
    main->mySharedObject.set("stats", record);
    main->mySharedObject.flush();
}

void VX_SP_GameOptions::destruct() {
    RM::destruct(spNameUpdateButton);
    RM::destruct(spName);
    platform::Sprite::destruct();
}
