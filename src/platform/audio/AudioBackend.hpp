#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The RIFF/WAVE data of an effect, asked for only by a device that has not decoded the effect
// before; null with the error set when it cannot be had.
using SoundData = std::function<std::shared_ptr<const std::string>(std::string& error)>;

// A playing effect; 0 is "no channel". A stale id (its sound ended, its channel reused)
// is harmless to stop.
using AudioChannel = int;

// What the game's sound service needs of an audio device: effects from sound data, one
// streamed music track at a time, volumes. Completion and load errors of the music are
// collected and handed over between frames, never called back in the middle of a call.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Plays the effect of that name from its sound data `loops` extra times (0: once) at
    // `volume` 0..1. Returns the channel, or 0 with `error` set.
    virtual AudioChannel playEffect(const std::string& name, const SoundData& data, int loops, double volume,
                                    std::string& error) = 0;
    virtual void stopChannel(AudioChannel channel) = 0;
    // The output volume over everything, effects and music, 0..1.
    virtual void setMasterVolume(double volume) = 0;

    // Starts streaming the file from `positionMs`. A file that cannot be opened or decoded
    // gives a LoadError event (the call itself does not fail).
    virtual void startMusic(const std::string& path, double positionMs, double volume) = 0;
    // Stops the music; no completion follows for it.
    virtual void stopMusic() = 0;
    virtual double musicPositionMs() const = 0;
    virtual void setMusicVolume(double volume) = 0;

    struct MusicEvent {
        enum class Kind { Completed, LoadError };
        Kind kind;
        std::string detail;
    };
    // The events since the last call, oldest first.
    virtual std::vector<MusicEvent> takeMusicEvents() = 0;
};

// Plays nothing: headless runs and machines without a sound device.
class SilentAudioBackend : public AudioBackend {
public:
    AudioChannel playEffect(const std::string&, const SoundData&, int, double, std::string&) override {
        return ++lastChannel_;
    }
    void stopChannel(AudioChannel) override {}
    void setMasterVolume(double) override {}
    void startMusic(const std::string&, double positionMs, double) override { positionMs_ = positionMs; }
    void stopMusic() override {}
    double musicPositionMs() const override { return positionMs_; }
    void setMusicVolume(double) override {}
    std::vector<MusicEvent> takeMusicEvents() override { return {}; }

private:
    AudioChannel lastChannel_ = 0;
    double positionMs_ = 0;
};

// SDL2_mixer on the default audio device. Falls back to nothing when no device opens:
// create() then returns a silent backend and says why in a trace line.
std::shared_ptr<AudioBackend> createDeviceAudioBackend();

}  // namespace platform
