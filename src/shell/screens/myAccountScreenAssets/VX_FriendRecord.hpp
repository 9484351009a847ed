#pragma once

#include "foundation/RDrawClip.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

class VX_ProfilePane;
namespace platform {
class TextField;
}

// One row of the friends list: the friend's avatar, name and, while a request waits,
// "Pending..." (own request) or "Wants to be friends" (theirs).
class VX_FriendRecord : public RDrawClip {
public:
    static inline const std::string kPending = "Pending...";
    static inline const std::string kWantsToBeFriends = "Wants to be friends";
    static constexpr int kOwnRequest = -1, kTheirRequest = -2;

    explicit VX_FriendRecord(nlohmann::json entry);
    // The status text of a relation value.
    static std::string statusText(int relation);
    std::string nameText() const;
    std::string statusText() const;
    const nlohmann::json& entry() const { return entry_; }
    void destruct() override;

    std::shared_ptr<VX_ProfilePane> friendProfile;
    std::shared_ptr<platform::TextField> friendName, friendStatus;
    std::shared_ptr<platform::Shape> cellBG;

protected:
    std::uint32_t origWidth() const override { return 400; }
    std::uint32_t origHeight() const override { return 46; }
    void handleDraw() override;

private:
    nlohmann::json entry_;
};
