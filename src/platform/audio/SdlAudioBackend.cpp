// The audio device backend on SDL2_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.hpp"
#include "platform/core/Trace.hpp"

namespace platform {
namespace {

constexpr int kMixRate = 22050;
constexpr int kChunkSamples = 1024;
// Also the base for packing handles in playEffect and stopChannel, so the two must use the same
// value.
constexpr int kEffectChannels = 16;

// Set by the mixer's thread when a track ends; read between frames.
std::atomic<bool> gMusicFinished{false};
// Only raises the flag, since SDL_mixer forbids calling its functions from this callback.
void onMusicFinished() { gMusicFinished = true; }

// Adding 0.5 before the cut rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 +
// 0.5, cut to 90.
int toMixVolume(double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5); }

class SdlAudioBackend : public AudioBackend {
public:
    ~SdlAudioBackend() override {
        if (!opened_) return;
        // Unhooked first, so that halting the music below no longer reaches the callback. Playback
        // then stops before the music and chunks it reads are freed, and the device closes last.
        Mix_HookMusicFinished(nullptr);
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 2, kChunkSamples) != 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        Mix_AllocateChannels(kEffectChannels);
        // One slot per mixer channel, so a channel number below kEffectChannels is a valid index.
        // 0 marks a channel not used yet, as real numbers start at 1.
        handles_.assign(kEffectChannels, 0);
        Mix_HookMusicFinished(onMusicFinished);
        opened_ = true;
        return true;
    }

    AudioChannel playEffect(const std::string& name, const SoundData& data, int loops, double volume,
                            std::string& error) override {
        Mix_Chunk* chunk = chunkFor(name, data, error);
        if (!chunk) return 0;
        // A negative count would make the mixer loop without end, so it is raised to 0, which
        // plays once.
        const int channel = Mix_PlayChannel(-1, chunk, std::max(0, loops));
        if (channel < 0 || channel >= kEffectChannels) {
            error = Mix_GetError();
            return 0;
        }
        // A mixer channel keeps the volume of its previous sound, so it is set on each play. The
        // unscaled volume is remembered for setMasterVolume to scale again.
        Mix_Volume(channel, toMixVolume(volume * master_));
        volumes_[channel] = volume;
        handles_[channel] = ++lastHandle_;
        // Packs the play number and the channel into one id: play 1 on channel 3 gives 1 * 16 + 3
        // = 19. Play numbers start at 1, so the id is at least 16 and cannot be mistaken for 0,
        // "no channel".
        return handles_[channel] * kEffectChannels + channel;
    }

    void stopChannel(AudioChannel handle) override {
        if (handle <= 0) return;
        const int channel = handle % kEffectChannels;
        // Unpacks the id: 19 gives channel 3 and play 1. If play 5 has since taken channel 3, the
        // numbers differ and the newer sound goes on.
        if (handles_[channel] == handle / kEffectChannels) Mix_HaltChannel(channel);
    }

    void setMasterVolume(double volume) override {
        master_ = std::clamp(volume, 0.0, 1.0);
        // Scales from the remembered volumes rather than the current ones, so nothing is lost on
        // the way: an effect at 0.5 goes to 32 under master 0.5 and back to 64 under master 1.
        // Channels whose sound has ended are set too, which does not matter as the next play sets
        // its own volume.
        for (const auto& [channel, v] : volumes_) Mix_Volume(channel, toMixVolume(v * master_));
        Mix_VolumeMusic(toMixVolume(musicVolume_ * master_));
    }

    void startMusic(const std::string& path, double positionMs, double volume) override {
        // Must come before the track is freed or restarted. It also clears a completion of the old
        // track that was not collected yet, which would otherwise be reported for the new one.
        stopMusic();
        // A track with the same path stays loaded and is only started again from the new position.
        if (music_ && path != musicPath_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        if (!music_) {
            // Streams from the file as it plays; the format is told by the content, not the name.
            SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
            // The last argument hands the file over to the mixer, which closes it with the music.
            music_ = file ? Mix_LoadMUSType_RW(file, MUS_NONE, 1) : nullptr;
        }
        musicPath_ = path;
        if (!music_) {
            events_.push_back({MusicEvent::Kind::LoadError, std::string("cannot load ") + path + ": " + Mix_GetError()});
            return;
        }
        musicVolume_ = volume;
        Mix_VolumeMusic(toMixVolume(volume * master_));
        // Plays once with no fade; the mixer wants seconds, so 1500 ms becomes 1.5. A failure here
        // is also reported as LoadError, but the track stays loaded for the next start.
        if (Mix_FadeInMusicPos(music_, 0, 0, positionMs / 1000.0) != 0)
            events_.push_back({MusicEvent::Kind::LoadError, std::string("cannot play ") + path + ": " + Mix_GetError()});
    }

    void stopMusic() override {
        Mix_HaltMusic();
        // Has to follow the halt, because halting music that plays runs the finished callback and
        // raises the flag.
        gMusicFinished = false;  // a stop is no completion
    }

    double musicPositionMs() const override {
        if (!music_) return 0;
        const double seconds = Mix_GetMusicPosition(music_);
        // The mixer answers -1 when it cannot tell the position; that reads as 0.
        return seconds > 0 ? seconds * 1000.0 : 0.0;
    }

    void setMusicVolume(double volume) override {
        musicVolume_ = volume;
        Mix_VolumeMusic(toMixVolume(volume * master_));
    }

    std::vector<MusicEvent> takeMusicEvents() override {
        // Reads and clears the flag in one step, so a track ending at that moment is reported
        // either now or by the next call, not lost.
        if (gMusicFinished.exchange(false)) events_.push_back({MusicEvent::Kind::Completed, ""});
        std::vector<MusicEvent> out;
        out.swap(events_);
        return out;
    }

private:
    // Returns the decoded effect, calling the source only when the name is not in chunks_ yet.
    // Failures are not remembered, so the next play asks for the data again. The chunks stay owned
    // by this object until its destructor.
    Mix_Chunk* chunkFor(const std::string& name, const SoundData& source, std::string& error) {
        auto it = chunks_.find(name);
        if (it != chunks_.end()) return it->second;
        std::string why;
        const auto data = source ? source(why) : nullptr;
        if (!data || data->empty()) {
            error = "no sound data for " + name + (why.empty() ? "" : ": " + why);
            return nullptr;
        }
        // Reads straight from the bytes without copying them, so data must live until the decoding
        // is done; the chunk then has its own samples.
        SDL_RWops* rw = SDL_RWFromConstMem(data->data(), static_cast<int>(data->size()));
        // Closed here rather than by the mixer, which leaks it when the data is no sound.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) {
            error = std::string("cannot decode ") + name + ": " + Mix_GetError();
            return nullptr;
        }
        chunks_[name] = chunk;  // decoded once, kept for later plays
        return chunk;
    }

    bool opened_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    // By mixer channel, as asked for by the caller, before the master volume is applied.
    std::map<int, double> volumes_;
    std::vector<int> handles_;
    int lastHandle_ = 0;
    double master_ = 1;
    double musicVolume_ = 1;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::vector<MusicEvent> events_;
};

}  // namespace

std::shared_ptr<AudioBackend> createDeviceAudioBackend() {
    auto device = std::make_shared<SdlAudioBackend>();
    std::string error;
    if (device->open(error)) return device;
    trace("audio: no sound device (" + error + "), playing silently");
    return std::make_shared<SilentAudioBackend>();
}

}  // namespace platform
