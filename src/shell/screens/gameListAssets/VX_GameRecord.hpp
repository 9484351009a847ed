#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Bitmap.hpp"
#include "shell/multiuser/GameListEntry.hpp"

namespace platform {
class TextField;
}
class VX_ProfilePane;

// One recorded game as a row of the game list: id and ranked mark, version, last turn
// and creation times, a status whose colour carries its meaning, and the players as a
// duel or as groups by team. Everything is flattened into one bitmap, which is all the
// row shows. Names come from other players, so they are escaped.
class VX_GameRecord : public RDrawClip {
public:
    struct Status {
        std::string text;
        std::uint32_t color = 0xFFFFFF;
    };
    // Where a player's parts stand in the group layout, in reference units of the
    // group container; the bands and versus marks of the groups.
    struct GroupLayout {
        struct Group {
            int team = 0;
            int firstSlot = 0;
            int players = 0;
            double x = 0, width = 0;
        };
        std::vector<Group> groups;
        std::vector<double> versusX;
        double width = 0;
    };

    static constexpr double REF_W = 776;
    static constexpr double REF_H = 94;

    // The viewer's clock in Unix seconds; tests replace it with a fixed one.
    static std::function<std::int64_t()> clock;

    VX_GameRecord(GameListEntry entry, std::int64_t ownId, const std::uint32_t* colorTable = nullptr,
                  std::size_t colorCount = 0);

    // Keeps the row's aspect inside the requested box; the bitmap is centred in it.
    void setSize(double w, double h) override;
    void destruct() override;

    const GameListEntry& entry() const { return entry_; }
    int myResult = 0;
    bool myTurn = false;
    std::string whoseTurnName;

    std::shared_ptr<platform::Shape> cellBG, blackBar;
    std::shared_ptr<platform::TextField> gameId, gameVersion, lastTurnLabel, lastTurnData, createdLabel,
        createdData, gameStatus, player1Name, player2Name;
    std::shared_ptr<platform::DisplayObject> duelVS;
    std::shared_ptr<VX_ProfilePane> profile1, profile2;
    std::vector<std::shared_ptr<platform::DisplayObject>> inviteIcons;
    std::shared_ptr<platform::Sprite> groupContainer;
    const std::shared_ptr<platform::Bitmap>& bitmap() const { return bitmap_; }
    double requestedWidth() const { return requestedW_; }
    double requestedHeight() const { return requestedH_; }

    // "Unknown", "Moments ago", "N minutes ago", "N hours ago", "N days ago" or the date.
    static std::string getLastTurn(std::int64_t t, std::int64_t now);
    // The clock time today, the weekday within a week, else the date; local time.
    static std::string getCreationDate(std::int64_t t, std::int64_t now);
    // "12:05 AM", "1:07 PM".
    static std::string clockTime(int hour, int minute);
    // "3/5/24".
    static std::string shortDate(std::int64_t t);
    // The first rule of the status table that applies.
    static Status statusOf(const GameListEntry& e, int myResult, bool myTurn, const std::string& whoseTurnName);
    // Groups by team in seat order; players without a team take their place + 1.
    static GroupLayout groupLayout(const std::vector<GameListPlayer>& players);
    // "accept_icon", "decline_icon" or "invite_icon".
    static const char* inviteIconName(int answer);

protected:
    std::uint32_t origWidth() const override { return static_cast<std::uint32_t>(REF_W); }
    std::uint32_t origHeight() const override { return static_cast<std::uint32_t>(REF_H); }
    void init() override;
    void handleDraw() override;
    void convertToBitmap() override;

private:
    void readPlayers();
    void drawDuel(platform::Sprite& parts);
    void drawGroups(platform::Sprite& parts);
    void releaseMadeParts();

    GameListEntry entry_;
    std::int64_t ownId_ = 0;
    std::vector<std::uint32_t> colors_;
    std::shared_ptr<platform::Sprite> parts_;
    std::shared_ptr<platform::Bitmap> bitmap_ = std::make_shared<platform::Bitmap>(nullptr, true);
    double requestedW_ = 0, requestedH_ = 0;
};
