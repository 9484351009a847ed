/*
 * Plays sound effects and the music play list through one replaceable audio backend, with all
 * settings and playback state in a single shared object. Effects are looked up by name in the
 * resource registry, while music follows a shuffled order of indices into the track list. Once a
 * backend is set, a frame listener polls it for music events, which move the play list on when a
 * song ends or fails.
 */
#include "vx/static/VX_SoundEffects.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/audio/AudioBackend.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/resources/BundleArt.hpp"
#include "platform/resources/ResourceRegistry.hpp"

namespace {

using Impact = std::pair<const char*, const char*>;
// Makes the text name and the constant from one token, so the two cannot drift apart.
#define VX_IMPACT(name) Impact{#name, VX_SoundEffects::name}
constexpr std::array kImpacts = {
    VX_IMPACT(WATER_HIT), VX_IMPACT(WATER_BLOCK), VX_IMPACT(MONSTER_HIT), VX_IMPACT(STONE_HIT),
    VX_IMPACT(STONE_BLOCK), VX_IMPACT(PSYCHIC_BLOCK), VX_IMPACT(MACE_TO_ARMOR_HIT), VX_IMPACT(MACE_TO_FLESH_HIT),
    VX_IMPACT(AXE_TO_ARMOR_HIT), VX_IMPACT(AXE_TO_FLESH_HIT), VX_IMPACT(STONE_TO_ARMOR_HIT),
    VX_IMPACT(STONE_TO_FLESH_HIT), VX_IMPACT(STONE_TO_WOOD_BLOCK), VX_IMPACT(SLICE_TO_ARMOR_HIT),
    VX_IMPACT(SLICE_TO_BONE_HIT), VX_IMPACT(SLICE_TO_FLESH_HIT), VX_IMPACT(SLICE_TO_METAL_BLOCK),
    VX_IMPACT(SLICE_TO_SHIELD_BLOCK), VX_IMPACT(SLICE_TO_WOOD_BLOCK), VX_IMPACT(STAB_TO_ARMOR_HIT),
    VX_IMPACT(STAB_TO_BONE_HIT), VX_IMPACT(STAB_TO_FLESH_HIT), VX_IMPACT(STAB_TO_METAL_BLOCK),
    VX_IMPACT(STAB_TO_SHIELD_BLOCK), VX_IMPACT(STAB_TO_WOOD_BLOCK), VX_IMPACT(WOOD_TO_ARMOR_HIT),
    VX_IMPACT(WOOD_TO_BONE_HIT), VX_IMPACT(WOOD_TO_FLESH_HIT), VX_IMPACT(WOOD_TO_METAL_BLOCK),
    VX_IMPACT(WOOD_TO_SHIELD_BLOCK), VX_IMPACT(WOOD_TO_WOOD_BLOCK),
};
#undef VX_IMPACT

constexpr double kPercent = 100.0;
// What a volume setting that is no number stands for.
constexpr double kDefaultVolume = 50.0;

}  // namespace

VX_SoundEffects::State& VX_SoundEffects::state() {
    static State s;
    return s;
}

// Compares the text of the names, not pointers; an unlisted name gives "none".
std::string VX_SoundEffects::impactSound(std::string_view constantName) {
    for (const auto& [name, sound] : kImpacts)
        if (constantName == name) return sound;
    return "none";
}

std::vector<std::string> VX_SoundEffects::impactConstantNames() {
    std::vector<std::string> names;
    for (const auto& [name, sound] : kImpacts) names.emplace_back(name);
    return names;
}

// The backend must not be null, as it is used at once. The mute state is applied again because a
// new backend does not know it.
void VX_SoundEffects::setBackend(std::shared_ptr<platform::AudioBackend> backend) {
    State& s = state();
    s.backend = std::move(backend);
    // The old channel number belongs to the previous backend and must not be stopped on the new
    // one.
    s.loopChannel = 0;
    auto& clock = platform::FrameClock::instance();
    // Replacing the backend keeps the listener already registered; a second one would poll for
    // events twice a frame.
    if (!clock.hasListener(s.frameListener))
        s.frameListener = clock.addListener(platform::FrameClock::Phase::Events, [] { processAudioEvents(); });
    s.backend->setMasterVolume(s.muted ? 0.0 : 1.0);
    // The art's frame scripts play their sounds through this service.
    platform::ClipScriptHooks::shared().playSound = [](const std::string& sound, platform::MovieClip&) {
        playSound(sound);
    };
}

// Falls back to a silent backend, so callers can use the reference without a null check.
platform::AudioBackend& VX_SoundEffects::backend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_shared<platform::SilentAudioBackend>();
    return *s.backend;
}

void VX_SoundEffects::resetForTests() {
    State& s = state();
    // The listener goes first, because resetting the state loses its id.
    platform::FrameClock::instance().removeListener(s.frameListener);
    s = State{};
}

void VX_SoundEffects::playSound(const std::string& soundClassName, int loops) {
    State& s = state();
    // A looping effect lasts only until the next effect is asked for, played or not.
    stopSoundLoop();
    if (!s.effectsOn) return;
    const auto& registry = s.registry ? *s.registry : platform::ResourceRegistry::shared();
    const auto* symbol = registry.findSymbol(soundClassName);
    if (!symbol) {
        platform::trace("SOUND ERROR: no sound named \"" + soundClassName + "\"");
        return;
    }
    if (symbol->kind != platform::ResourceKind::Sound) {
        platform::trace("SOUND ERROR: \"" + soundClassName + "\" is not a sound");
        return;
    }
    std::string error;
    // The backend gets a reader for the sound's bytes rather than the bytes themselves.
    const platform::SoundData data = [symbol](std::string& why) {
        return platform::ResourceRegistry::bytesOf(*symbol, why);
    };
    const int channel =
        backend().playEffect(soundClassName, data, loops > 0 ? loops : 0, s.effectsVolume, error);
    // Channel 0 means the effect did not start; the same value in loopChannel means no loop is
    // running.
    if (channel == 0) {
        platform::trace("SOUND ERROR: " + error);
        return;
    }
    // Only looping effects are remembered, so stopSoundLoop() leaves one-shot sounds to play out.
    if (loops > 0) s.loopChannel = channel;
}

void VX_SoundEffects::stopSoundLoop() {
    State& s = state();
    if (s.loopChannel == 0) return;
    backend().stopChannel(s.loopChannel);
    s.loopChannel = 0;
}

void VX_SoundEffects::setPlaySoundEffects(bool on) {
    state().effectsOn = on;
    if (!on) stopSoundLoop();
}

double VX_SoundEffects::volumeSetting(double volume) {
    // Checked before the clamp, which would let NaN through. Infinity also gives 50, not 100,
    // while 150 becomes 100 and -5 becomes 0.
    if (!std::isfinite(volume)) return kDefaultVolume;
    return std::clamp(volume, 0.0, kPercent);
}

// The whole text must be a number: "75" gives 75, but "75%" and an empty text give 50. The copy
// supplies the terminating zero that strtod needs.
double VX_SoundEffects::volumeSetting(std::string_view stored) {
    const std::string text(stored);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end == text.c_str() || *end != '\0') return kDefaultVolume;
    return volumeSetting(v);
}

// Turns 0 to 100 into 0 to 1, so 80 is stored as 0.8. It applies from the next effect on.
void VX_SoundEffects::changeSoundEffectsVolume(double volume) {
    state().effectsVolume = volumeSetting(volume) / kPercent;
}

// The value is kept even when no music has started, and playSong() passes it on later.
void VX_SoundEffects::changeMusicVolume(double volume) {
    State& s = state();
    s.musicVolume = volumeSetting(volume) / kPercent;
    if (s.musicChannel) backend().setMusicVolume(s.musicVolume);
}

// Mutes through the master volume alone, so the effect and music volumes are still there on
// unmuting.
void VX_SoundEffects::setMuted(bool muted) {
    state().muted = muted;
    backend().setMasterVolume(muted ? 0.0 : 1.0);
}

// Two lookups: trackIndex picks a place in the shuffled order, and the entry there picks the
// track. With order 2, 0, 1 and index 0, the name comes from tracks[2]. Either index out of range
// gives an empty name.
std::string VX_SoundEffects::trackPlayingName() {
    const State& s = state();
    if (s.shuffledTracks.empty() || s.trackIndex < 0 || s.trackIndex >= static_cast<int>(s.shuffledTracks.size()))
        return "";
    const int track = s.shuffledTracks[s.trackIndex];
    if (track < 0 || track >= static_cast<int>(s.tracks.size())) return "";
    std::string name = s.tracks[track];
    static constexpr std::string_view kExtension = ".mp3";
    for (auto at = name.find(kExtension); at != std::string::npos; at = name.find(kExtension))
        name.erase(at, kExtension.size());
    return name;
}

void VX_SoundEffects::playSong(const std::string& fileName) {
    State& s = state();
    // The name shown comes from trackIndex, not from fileName, so the index must be set before
    // this call.
    if (s.showTrackName) s.showTrackName("\"" + trackPlayingName() + "\"");
    s.pausePositionMs = 0;
    s.song = s.filePath + fileName;
    // Set before the outcome is known; a song that cannot play is reported later as a music event.
    s.musicChannel = true;
    backend().startMusic(s.song, 0, s.musicVolume);
}

// Expects a trackIndex that is not negative, which stepTrack() ensures before calling.
void VX_SoundEffects::startCurrentTrack() {
    const State& s = state();
    // The order may name a track the list lacks (an order from another play list): skip it.
    if (s.trackIndex >= static_cast<int>(s.shuffledTracks.size())) return;
    const int track = s.shuffledTracks[s.trackIndex];
    if (track < 0 || track >= static_cast<int>(s.tracks.size())) return;
    playSong(s.tracks[track]);
}

// Stops the music first, so even an empty list falls silent. The index wraps at both ends: with 3
// tracks, 2 goes forward to 0 and 0 goes back to 2.
void VX_SoundEffects::stepTrack(int delta) {
    State& s = state();
    stopMusic();
    const int count = static_cast<int>(s.tracks.size());
    if (count == 0) return;
    s.trackIndex += delta;
    if (s.trackIndex >= count) s.trackIndex = 0;
    if (s.trackIndex < 0) s.trackIndex = count - 1;
    startCurrentTrack();
}

void VX_SoundEffects::nextTrack() {
    // A requested change gives every track a new try. processAudioEvents() calls stepTrack()
    // directly so that its failure count survives.
    state().failuresInARow = 0;
    stepTrack(+1);
}

void VX_SoundEffects::prevTrack() {
    state().failuresInARow = 0;
    stepTrack(-1);
}

void VX_SoundEffects::stopMusic() {
    State& s = state();
    if (!s.musicChannel) return;
    // The position is read before the stop so playMusic() can resume there. musicChannel stays
    // true, which marks the song as resumable.
    s.pausePositionMs = backend().musicPositionMs();
    backend().stopMusic();
}

void VX_SoundEffects::playMusic() {
    State& s = state();
    s.failuresInARow = 0;
    // Resumes the last song from its saved position. If none was started, or the whole list
    // failed, it moves to the next track instead.
    if (s.musicChannel && !s.song.empty()) {
        backend().stopMusic();
        backend().startMusic(s.song, s.pausePositionMs, s.musicVolume);
        return;
    }
    nextTrack();
}

void VX_SoundEffects::processAudioEvents() {
    State& s = state();
    if (!s.backend) return;
    for (const auto& event : s.backend->takeMusicEvents()) {
        if (event.kind == platform::AudioBackend::MusicEvent::Kind::Completed) {
            platform::trace("song finished, play next track");
            s.failuresInARow = 0;
            stepTrack(+1);
            continue;
        }
        platform::trace("songIOErrorHandler: " + event.detail);
        // Each track of the order gets one try; when all have failed in a row the music
        // stays silent until it is asked for again.
        if (++s.failuresInARow >= static_cast<int>(s.tracks.size())) {
            platform::trace("music: no track of the play list can be played");
            // Clearing this makes a later playMusic() pick a new track instead of resuming the
            // failed one.
            s.musicChannel = false;
            continue;
        }
        stepTrack(+1);
    }
}
