/*
 * Shows memory use and a frame count in up to two text fields. A frame listener raises
 * frameNumber_ on each frame, and a timer calls updateStats(), which writes the texts and sets the
 * count back to zero. Both callbacks hold a bare this pointer, so stopCounting() has to end them
 * before the object goes; the destructor and destruct() both call it.
 */
#include "foundation/RSystemCheck.hpp"

#include <cstdio>

#include "foundation/RM.hpp"
#include "platform/core/Memory.hpp"

RSystemCheck::RSystemCheck(std::uint32_t textColor, bool showMemory, bool showFrameRate) {
    mouseEnabled = false;
    mouseChildren = false;
    if (showMemory) memoryField_ = makeField(textColor);
    if (showFrameRate) fpsField_ = makeField(textColor);
    if (memoryField_) addChild(memoryField_);
    if (fpsField_) addChild(fpsField_);
    refreshTimer_ = std::make_unique<platform::Timer>(kRefreshMs, [this] { updateStats(); });
    refreshTimer_->start();
    frameCounter_ = platform::FrameClock::instance().addListener(platform::FrameClock::Phase::Events,
                                                                 [this] { ++frameNumber_; });
}

RSystemCheck::~RSystemCheck() { stopCounting(); }

std::shared_ptr<platform::TextField> RSystemCheck::makeField(std::uint32_t colour) {
    auto field = std::make_shared<platform::TextField>();
    field->selectable = false;
    field->mouseEnabled = false;
    field->mouseWheelEnabled = false;
    platform::TextFormat format;
    // Only the low 24 bits are kept, so 0xFF00FF00 becomes 0x00FF00.
    format.color = colour & 0xFFFFFF;
    field->setDefaultTextFormat(format);
    field->setWidth(kFieldWidth);
    field->setHeight(kFieldHeight);
    return field;
}

std::string RSystemCheck::memoryText(std::uint64_t bytes) {
    char text[48];
    // The division uses units of 1024 x 1024 bytes: 1572864 bytes give "1.50Mb".
    std::snprintf(text, sizeof text, "%.2fMb", double(bytes) / 1024.0 / 1024.0);
    return text;
}

void RSystemCheck::updateStats() {
    if (memoryField_) memoryField_->setText(memoryText(platform::Memory::currentUsageBytes()));
    if (fpsField_) {
        fpsField_->setText(std::to_string(frameNumber_) + "fps");
        // The memory text changes width as its digits change, so the frame field is placed anew at
        // each refresh. A text 60 wide puts it at 70.
        if (memoryField_) fpsField_->x = memoryField_->textWidth() + kFieldGap;
    }
    // The count covers the time since the last refresh, so an extra call to updateStats() shortens
    // the next reading.
    frameNumber_ = 0;
}

// Clearing the id makes a second call do nothing, which matters because destruct() may be followed
// by the destructor.
void RSystemCheck::stopCounting() {
    refreshTimer_.reset();
    if (frameCounter_) platform::FrameClock::instance().removeListener(frameCounter_);
    frameCounter_ = 0;
}

void RSystemCheck::destruct() {
    stopCounting();
    RM::destruct(memoryField_);
    RM::destruct(fpsField_);
}
