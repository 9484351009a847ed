/*
 * Plays a bundled effect and a music file through the real device backend, then feeds it broken
 * data and a missing file. Effects answer at once through their return value and error text, while
 * music reports through events that are collected afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioBackend.hpp"
#include "platform/resources/BundleLoader.hpp"
#include "platform/resources/ResourceRegistry.hpp"

using platform::AudioBackend;

// Runs against SDL2_mixer with the dummy audio driver: the built music and bundle sounds
// must decode there, and a missing file must come back as a load error, not a crash.
TEST(DeviceAudioBackend, PlaysTheBuiltSoundsAndMusic) {
    // The final 0 keeps a driver the environment has already chosen. It must be set before the
    // backend is created.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto device = platform::createDeviceAudioBackend();
    platform::ResourceRegistry registry;
    platform::BundleLoader loader({std::string(VX_BIN_DIR) + "/vxengine.vxb"}, registry);
    loader.loadAll();
    ASSERT_EQ(loader.state(), platform::BundleLoader::State::Done) << loader.error();
    const auto* sound = registry.findSymbol("swing_st");
    ASSERT_NE(sound, nullptr);
    std::string error;
    // A sound is handed over as a function that fetches its bytes on request and can give a reason
    // for failing.
    const platform::SoundData fromBundle = [sound](std::string& why) {
        return platform::ResourceRegistry::bytesOf(*sound, why);
    };
    EXPECT_GT(device->playEffect("swing_st", fromBundle, 0, 0.5, error), 0) << error;
    const platform::SoundData broken = [](std::string&) {
        return std::make_shared<const std::string>("not a wave");
    };
    // 0 means that nothing plays, here because the bytes are no sound; a playing effect returns a
    // positive number.
    EXPECT_EQ(device->playEffect("broken", broken, 0, 0.5, error), 0);

    device->startMusic(std::string(VX_BIN_DIR) + "/Prisoner.mp3", 0, 0.5);
    for (const auto& e : device->takeMusicEvents())
        EXPECT_TRUE(e.kind != AudioBackend::MusicEvent::Kind::LoadError) << e.detail;
    // The events were taken above, so anything found after this would come from the stop.
    device->stopMusic();
    EXPECT_TRUE(device->takeMusicEvents().empty()) << "a stop is no completion";

    device->startMusic(std::string(VX_BIN_DIR) + "/no such track.mp3", 0, 0.5);
    const auto events = device->takeMusicEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AudioBackend::MusicEvent::Kind::LoadError);
}
