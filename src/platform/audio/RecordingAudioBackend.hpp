#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.hpp"

namespace platform {

// Writes down every call as a line of text and lets a test play the device's part:
// finish the music, fail to load a file, move the play position.
class RecordingAudioBackend : public AudioBackend {
public:
    AudioChannel playEffect(const std::string& name, const SoundData& data, int loops, double volume,
                            std::string& error) override;
    void stopChannel(AudioChannel channel) override;
    void setMasterVolume(double volume) override;
    void startMusic(const std::string& path, double positionMs, double volume) override;
    void stopMusic() override;
    double musicPositionMs() const override { return positionMs_; }
    void setMusicVolume(double volume) override;
    std::vector<MusicEvent> takeMusicEvents() override;

    // Every call so far ("effect pm_snd loops 0 volume 0.5 -> 1", "stop 1", "music start a.ogg at 0 volume 0.5").
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The calls that start with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    // The device's part.
    void finishMusic();                        // the track played to its end
    void setMusicPosition(double ms) { positionMs_ = ms; }
    std::set<std::string> unloadablePaths;     // startMusic on these gives a load error
    bool failEffects = false;                  // playEffect fails ("cannot decode")

    // What is sounding now.
    std::set<AudioChannel> playingChannels() const { return playing_; }
    bool musicPlaying() const { return musicPlaying_; }
    const std::string& musicPath() const { return musicPath_; }
    double musicVolume() const { return musicVolume_; }
    double masterVolume() const { return masterVolume_; }

private:
    std::vector<std::string> calls_;
    std::vector<MusicEvent> events_;
    std::set<AudioChannel> playing_;
    AudioChannel lastChannel_ = 0;
    double positionMs_ = 0;
    bool musicPlaying_ = false;
    std::string musicPath_;
    double musicVolume_ = 1;
    double masterVolume_ = 1;
};

}  // namespace platform
