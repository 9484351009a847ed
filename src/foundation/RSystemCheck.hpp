#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FrameClock.hpp"
#include "platform/core/Timer.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"

// A small overlay with the memory in use and the frames of the last second, refreshed
// once a second. It takes no pointer input.
class RSystemCheck : public platform::Sprite {
public:
    static constexpr std::int64_t kRefreshMs = 1000;
    static constexpr double kFieldHeight = 20;
    static constexpr double kFieldWidth = 120;
    static constexpr double kFieldGap = 10;

    explicit RSystemCheck(std::uint32_t textColor = 0x00FF00, bool showMemory = true, bool showFrameRate = true);
    ~RSystemCheck() override;
    void destruct() override;

    const std::shared_ptr<platform::TextField>& memoryField() const { return memoryField_; }
    const std::shared_ptr<platform::TextField>& fpsField() const { return fpsField_; }
    std::int64_t frameNumber() const { return frameNumber_; }

    // "12.50Mb" for 12.5 MB in bytes.
    static std::string memoryText(std::uint64_t bytes);
    // Runs the once-a-second refresh now (the timer calls it).
    void updateStats();

private:
    std::shared_ptr<platform::TextField> makeField(std::uint32_t colour);
    void stopCounting();

    std::shared_ptr<platform::TextField> memoryField_;
    std::shared_ptr<platform::TextField> fpsField_;
    std::unique_ptr<platform::Timer> refreshTimer_;
    platform::FrameClock::ListenerId frameCounter_ = 0;
    std::int64_t frameNumber_ = 0;
};
