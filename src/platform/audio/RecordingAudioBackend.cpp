/*
 * Plays the device's part in memory: effects and music only change fields, and calls that act on
 * the sound append a line to calls_. Music outcomes wait in events_, filled by startMusic for a
 * path in unloadablePaths and by finishMusic, until takeMusicEvents hands them over. No time
 * passes here, so an effect stays in playing_ until stopChannel, and the music position moves only
 * when it is set.
 */
#include "platform/audio/RecordingAudioBackend.hpp"

#include <sstream>

namespace platform {
namespace {
std::string num(double v) {
    // Default stream formatting drops trailing zeros: 0.5 is logged as "0.5", where std::to_string
    // would give "0.500000".
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

AudioChannel RecordingAudioBackend::playEffect(const std::string& name, const SoundData&, int loops,
                                               double volume, std::string& error) {
    if (failEffects) {
        error = "cannot decode " + name;
        calls_.push_back("effect " + name + " failed");
        return 0;
    }
    const AudioChannel channel = ++lastChannel_;
    playing_.insert(channel);
    calls_.push_back("effect " + name + " loops " + std::to_string(loops) + " volume " + num(volume) + " -> " +
                     std::to_string(channel));
    return channel;
}

void RecordingAudioBackend::stopChannel(AudioChannel channel) {
    playing_.erase(channel);
    calls_.push_back("stop " + std::to_string(channel));
}

void RecordingAudioBackend::setMasterVolume(double volume) {
    masterVolume_ = volume;
    calls_.push_back("master " + num(volume));
}

void RecordingAudioBackend::startMusic(const std::string& path, double positionMs, double volume) {
    calls_.push_back("music start " + path + " at " + num(positionMs) + " volume " + num(volume));
    musicPath_ = path;
    musicVolume_ = volume;
    // The path and volume are already taken over when a load fails, but the position keeps its
    // former value.
    if (unloadablePaths.count(path)) {
        musicPlaying_ = false;
        events_.push_back({MusicEvent::Kind::LoadError, "cannot open " + path});
        return;
    }
    positionMs_ = positionMs;
    musicPlaying_ = true;
}

void RecordingAudioBackend::stopMusic() {
    calls_.push_back("music stop at " + num(positionMs_));
    musicPlaying_ = false;
}

void RecordingAudioBackend::setMusicVolume(double volume) {
    musicVolume_ = volume;
    calls_.push_back("music volume " + num(volume));
}

std::vector<AudioBackend::MusicEvent> RecordingAudioBackend::takeMusicEvents() {
    std::vector<MusicEvent> out;
    out.swap(events_);
    return out;
}

void RecordingAudioBackend::finishMusic() {
    // Music that was stopped or failed to load gives no Completed event.
    if (!musicPlaying_) return;
    musicPlaying_ = false;
    events_.push_back({MusicEvent::Kind::Completed, ""});
}

std::vector<std::string> RecordingAudioBackend::callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // Matches at the start only: the prefix "stop" finds "stop 1" but not "music stop at 0".
    for (const auto& c : calls_)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace platform
