#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AudioBackend;
class ResourceRegistry;
}  // namespace platform

// The one place where the game makes sound: effects by name from the loaded bundles, the
// one looping effect, the music play list and its order, volumes and mute. A static
// service; the audio device behind it is a platform backend (silent when headless).
class VX_SoundEffects {
public:
    // Event sounds.
    static constexpr const char* RECEIVE_PRIVATE_MESSAGE = "pm_snd";
    static constexpr const char* USER_JOIN_ROOM = "userJoinRoomSound";
    static constexpr const char* USER_LEAVE_ROOM = "userLeaveRoomSound";
    static constexpr const char* TURN_START = "s_ui_ig_party_order_v2";
    static constexpr const char* TURN_START_ALLY = "s_ui_ig_party_order_v2";
    static constexpr const char* TURN_START_ENEMY = "ig_party_order";
    static constexpr const char* VICTORY = "s_ui_glb_quest_complete";
    static constexpr const char* DEFEAT = "glb_loreitem_found";
    static constexpr const char* SPELL_FAIL = "s_ui_glb_disabled";

    // Impact sounds, chosen by the unit figure from weapon, hit and block types.
    static constexpr const char* WATER_HIT = "Spell_x_ba_shred_blood";
    static constexpr const char* WATER_BLOCK = "Spell_x_ba_shred_blood";
    static constexpr const char* MONSTER_HIT = "Monster_gen_x_rm_hit";
    static constexpr const char* STONE_HIT = "Knife_Stab_LrgStone";
    static constexpr const char* STONE_BLOCK = "Knife_Stab_MedStone";
    static constexpr const char* PSYCHIC_BLOCK = "s_ui_ig_awp_power_v2_44k";
    static constexpr const char* MACE_TO_ARMOR_HIT = "Blunt_Mtl_Lrg_MedFlesh";
    static constexpr const char* MACE_TO_FLESH_HIT = "Blunt_Mtl_Lrg_MedFlesh";
    static constexpr const char* AXE_TO_ARMOR_HIT = "Axe_Mtl_Lrg_SmlFlesh";
    static constexpr const char* AXE_TO_FLESH_HIT = "Axe_Mtl_Lrg_SmlFlesh";
    static constexpr const char* STONE_TO_ARMOR_HIT = "Stone_Lrg_MedFlesh";
    static constexpr const char* STONE_TO_FLESH_HIT = "Stone_Lrg_MedFlesh";
    static constexpr const char* STONE_TO_WOOD_BLOCK = "Blunt_Wood_Sml_MedClothSoft";
    static constexpr const char* SLICE_TO_ARMOR_HIT = "Knife_SlIce_MedSteel";
    static constexpr const char* SLICE_TO_BONE_HIT = "Knife_SlIce_SmlHardShell";
    static constexpr const char* SLICE_TO_FLESH_HIT = "Knife_SlIce_MedFlesh";
    static constexpr const char* SLICE_TO_METAL_BLOCK = "Blade_Lrg_MedSteel";
    static constexpr const char* SLICE_TO_SHIELD_BLOCK = "Blade_Lrg_MedMetalThrl";
    static constexpr const char* SLICE_TO_WOOD_BLOCK = "Blunt_Wood_Sml_MedSteel";
    static constexpr const char* STAB_TO_ARMOR_HIT = "Knife_Stab_LrgFlesh";
    static constexpr const char* STAB_TO_BONE_HIT = "Knife_Stab_SmlHardShell";
    static constexpr const char* STAB_TO_FLESH_HIT = "Knife_Stab_LrgFlesh";
    static constexpr const char* STAB_TO_METAL_BLOCK = "Blade_Lrg_MedSteel";
    static constexpr const char* STAB_TO_SHIELD_BLOCK = "Knife_Stab_MedMetalThrl";
    static constexpr const char* STAB_TO_WOOD_BLOCK = "Blunt_Wood_Sml_MedSteel";
    static constexpr const char* WOOD_TO_ARMOR_HIT = "Fist_Med_MedSteel";
    static constexpr const char* WOOD_TO_BONE_HIT = "Fist_Med_SmlHardShell";
    static constexpr const char* WOOD_TO_FLESH_HIT = "Fist_Med_MedFlesh";
    static constexpr const char* WOOD_TO_METAL_BLOCK = "Blunt_Wood_Sml_MedSteel";
    static constexpr const char* WOOD_TO_SHIELD_BLOCK = "Knife_Stab_MedMetalThrl";
    static constexpr const char* WOOD_TO_WOOD_BLOCK = "Blunt_Wood_Sml_MedClothSoft";

    // The sound name of an impact constant given by its name ("SLICE_TO_FLESH_HIT"), or
    // "none" when no constant has that name.
    static std::string impactSound(std::string_view constantName);
    // The names of every impact constant, in the order above.
    static std::vector<std::string> impactConstantNames();

    // Effects.
    static void playSound(const std::string& soundClassName, int loops = 0);
    static void stopSoundLoop();
    static bool playSoundEffects() { return state().effectsOn; }
    static void setPlaySoundEffects(bool on);
    static void changeSoundEffectsVolume(double volume);  // 0..100, for effects started afterwards
    // A volume setting as the store or a slider gives it, made usable: clamped to 0..100,
    // and 50 when it is no number (NaN, infinite, text that does not read as one).
    static double volumeSetting(double volume);
    static double volumeSetting(std::string_view stored);
    static double soundEffectsTransform() { return state().effectsVolume; }

    // Volumes and mute.
    static void changeMusicVolume(double volume);  // 0..100, heard at once
    static double musicTransform() { return state().musicVolume; }
    static bool isMuted() { return state().muted; }
    static void setMuted(bool muted);

    // Music.
    static void playMusic();
    static void stopMusic();
    static void nextTrack();
    static void prevTrack();
    static std::string trackPlayingName();
    static const std::vector<std::string>& tracks() { return state().tracks; }
    static void setTracks(std::vector<std::string> tracks) { state().tracks = std::move(tracks); }
    static const std::vector<int>& shuffledTracks() { return state().shuffledTracks; }
    static void setShuffledTracks(std::vector<int> order) { state().shuffledTracks = std::move(order); }
    static int trackIndex() { return state().trackIndex; }
    static void setTrackIndex(int index) { state().trackIndex = index; }
    static const std::string& filePath() { return state().filePath; }
    static void setFilePath(std::string path) { state().filePath = std::move(path); }
    static double musicPausePosition() { return state().pausePositionMs; }

    // Wiring to the platform. The backend defaults to a silent one; sounds are found in the
    // shared registry unless another is given (tests). Setting a backend also routes the
    // sounds of the art's frame scripts here.
    static void setBackend(std::shared_ptr<platform::AudioBackend> backend);
    static platform::AudioBackend& backend();
    static void setRegistry(const platform::ResourceRegistry* registry) { state().registry = registry; }
    // Shows the name of a newly started track (the settings menu's track field); may be empty.
    static void setTrackNameDisplay(std::function<void(const std::string&)> show) {
        state().showTrackName = std::move(show);
    }
    // Hands the music's completion and load errors to their handlers; the frame clock calls
    // it every frame once a backend is set.
    static void processAudioEvents();
    // Back to the start values, with a silent backend.
    static void resetForTests();

private:
    struct State {
        std::shared_ptr<platform::AudioBackend> backend;
        const platform::ResourceRegistry* registry = nullptr;
        std::function<void(const std::string&)> showTrackName;
        int loopChannel = 0;
        bool musicChannel = false;  // a track was started and not replaced
        std::string song;           // the path of the track loaded last
        double effectsVolume = 0.5;
        double musicVolume = 0.5;
        double pausePositionMs = 0;
        std::vector<std::string> tracks{"Marching Into Oblivion.mp3", "Prisoner.mp3"};
        std::vector<int> shuffledTracks{0, 1};
        int trackIndex = 0;
        std::string filePath;
        bool effectsOn = true;
        bool muted = false;
        int failuresInARow = 0;  // load errors since a track last played or was asked for
        std::uint64_t frameListener = 0;
    };
    static State& state();
    static void playSong(const std::string& fileName);
    static void startCurrentTrack();
    static void stepTrack(int delta);
};
