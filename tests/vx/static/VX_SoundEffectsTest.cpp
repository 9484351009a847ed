/*
 * Checks the sound module by the calls it makes on a recording audio device, with no real
 * playback. Effects go by name through a resource registry to numbered channels, and music goes by
 * file name through a track list and a shuffled order of positions in it. The module is static, so
 * its settings would leak from test to test unless they are reset. Music that ends or fails to
 * open is followed up on a tick of the frame clock, so those tests run frames before they look at
 * the result.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/audio/RecordingAudioBackend.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/core/Trace.hpp"
#include "platform/resources/ResourceRegistry.hpp"
#include "vx/static/VX_SoundEffects.hpp"

using platform::RecordingAudioBackend;
using platform::ResourceKind;
using platform::ResourceRegistry;
using Strings = std::vector<std::string>;

namespace {

class SoundEffectsTest : public ::testing::Test {
protected:
    // Resets come first so that no state of an earlier test remains. The calls are cleared last,
    // so anything recorded while the device was being attached stays out of the expected lists.
    void SetUp() override {
        platform::FrameClock::instance().resetForTests();
        VX_SoundEffects::resetForTests();
        for (const char* name : {"en_obj_torchfire_lp", "grgntrx_move", "swing_st", "pm_snd", "Monster_rac_x_champ_atk1"})
            registry.addSymbol(
                {name, ResourceKind::Sound, "test", std::make_shared<const std::string>("RIFF"), {}});
        // Registered under a kind other than Sound, for the case where a name exists but cannot be
        // played.
        registry.addSymbol({"attack_icon",
                            ResourceKind::VectorArt,
                            "test",
                            std::make_shared<const std::string>("<svg/>"),
                            {}});
        VX_SoundEffects::setRegistry(&registry);
        VX_SoundEffects::setBackend(device);
        device->clearCalls();
    }
    void TearDown() override {
        // The module was given the address of this fixture's registry, so it is reset while that
        // member still exists.
        VX_SoundEffects::resetForTests();
        platform::FrameClock::instance().resetForTests();
    }
    // The music files started, in order.
    Strings started() const {
        Strings out;
        // The prefix "music start " is 12 characters long, and the name runs from there to the
        // first " at ": "music start Prisoner.mp3 at 0 volume 0.8" gives "Prisoner.mp3". Attempts
        // that fail to open are listed too. A file name that itself contains " at " would be cut
        // short.
        for (const auto& c : device->callsStartingWith("music start ")) out.push_back(c.substr(12, c.find(" at ") - 12));
        return out;
    }
    void frame() { platform::FrameClock::instance().tick(); }

    ResourceRegistry registry;
    std::shared_ptr<RecordingAudioBackend> device = std::make_shared<RecordingAudioBackend>();
};

}  // namespace

TEST_F(SoundEffectsTest, EveryEffectStopsTheLoopingOne) {
    VX_SoundEffects::playSound("en_obj_torchfire_lp", 999);
    VX_SoundEffects::playSound("swing_st");
    VX_SoundEffects::playSound("grgntrx_move", 10);
    VX_SoundEffects::playSound("grgntrx_move", 10);
    // The number after the arrow is the channel, and "stop" names the channel it ends. The torch
    // on 1 is stopped before the swing starts. The swing does not loop, so no "stop 2" follows. A
    // loop is also stopped when the same sound is asked for again, hence "stop 3" before channel
    // 4.
    EXPECT_EQ(device->calls(), (Strings{"effect en_obj_torchfire_lp loops 999 volume 0.5 -> 1", "stop 1",
                                        "effect swing_st loops 0 volume 0.5 -> 2",
                                        "effect grgntrx_move loops 10 volume 0.5 -> 3", "stop 3",
                                        "effect grgntrx_move loops 10 volume 0.5 -> 4"}));
}

TEST_F(SoundEffectsTest, LoopEndsEvenWhenTheNextEffectIsNotPlayed) {
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"unknown name", [] { VX_SoundEffects::playSound("no_such_sound"); }},
        {"effects off", [] { VX_SoundEffects::setPlaySoundEffects(false); }},
        {"stopSoundLoop", [] { VX_SoundEffects::stopSoundLoop(); }},
    };
    for (const auto& c : cases) {
        // The second case leaves effects switched off, and the next loop could not start without
        // this.
        VX_SoundEffects::setPlaySoundEffects(true);
        VX_SoundEffects::playSound("en_obj_torchfire_lp", 999);
        c.act();
        EXPECT_TRUE(device->playingChannels().empty()) << c.what;
        device->clearCalls();
        // Once a loop has ended its channel must be forgotten, so a second stop sends the device
        // nothing.
        VX_SoundEffects::stopSoundLoop();  // nothing left to stop
        EXPECT_TRUE(device->calls().empty()) << c.what;
    }
}

TEST_F(SoundEffectsTest, EffectsOffPlaysNothing) {
    VX_SoundEffects::setPlaySoundEffects(false);
    VX_SoundEffects::playSound("swing_st");
    EXPECT_TRUE(device->callsStartingWith("effect").empty());
    EXPECT_FALSE(VX_SoundEffects::playSoundEffects());
}

TEST_F(SoundEffectsTest, FailuresAreTracedAndPlayNothing) {
    struct Case {
        const char* name;
        bool deviceFails;
        const char* trace;
    };
    // The three ways to fail: a name that is not registered, a resource of another kind, and a
    // sound that the device cannot decode.
    const std::vector<Case> cases = {
        {"missing_snd", false, "SOUND ERROR: no sound named \"missing_snd\""},
        {"attack_icon", false, "SOUND ERROR: \"attack_icon\" is not a sound"},
        {"swing_st", true, "SOUND ERROR: cannot decode swing_st"},
    };
    for (const auto& c : cases) {
        platform::TraceCapture traces;
        device->failEffects = c.deviceFails;
        // Asks for 5 loops, because only a looping effect is held for a later stop.
        VX_SoundEffects::playSound(c.name, 5);
        EXPECT_TRUE(traces.contains(c.trace)) << traces.text();
        EXPECT_TRUE(device->playingChannels().empty());
        VX_SoundEffects::stopSoundLoop();
        EXPECT_TRUE(device->callsStartingWith("stop").empty()) << "a failed loop must not be held";
    }
}

TEST_F(SoundEffectsTest, EffectsVolumeAppliesToLaterEffectsMusicVolumeAtOnce) {
    VX_SoundEffects::playSound("swing_st");
    VX_SoundEffects::changeSoundEffectsVolume(20);
    VX_SoundEffects::playSound("pm_snd");
    // The first effect keeps the 0.5 it started with, and only the second gets 20 / 100 = 0.2.
    EXPECT_EQ(device->callsStartingWith("effect"),
              (Strings{"effect swing_st loops 0 volume 0.5 -> 1", "effect pm_snd loops 0 volume 0.2 -> 2"}));
    EXPECT_DOUBLE_EQ(VX_SoundEffects::soundEffectsTransform(), 0.2);

    VX_SoundEffects::playMusic();
    VX_SoundEffects::changeMusicVolume(80);
    EXPECT_DOUBLE_EQ(device->musicVolume(), 0.8);
    // The volume must also outlast a change of track: 80 reaches the playing music as 0.8, and the
    // next start carries it again.
    VX_SoundEffects::nextTrack();
    EXPECT_EQ(device->callsStartingWith("music start").back(), "music start Marching Into Oblivion.mp3 at 0 volume 0.8");
}

TEST_F(SoundEffectsTest, MuteSilencesEverythingWithoutStopping) {
    VX_SoundEffects::playSound("en_obj_torchfire_lp", 999);
    VX_SoundEffects::playMusic();
    VX_SoundEffects::setMuted(true);
    EXPECT_TRUE(VX_SoundEffects::isMuted());
    // Muting works through the master volume alone, so the looping effect keeps its channel and
    // the music its place, and both are heard again on unmuting.
    EXPECT_DOUBLE_EQ(device->masterVolume(), 0);
    EXPECT_TRUE(device->musicPlaying());
    EXPECT_EQ(device->playingChannels().size(), 1u);
    VX_SoundEffects::setMuted(false);
    EXPECT_DOUBLE_EQ(device->masterVolume(), 1);
    EXPECT_TRUE(device->musicPlaying());
}

TEST_F(SoundEffectsTest, FirstPlayMusicStartsPositionOneOfTheOrder) {
    VX_SoundEffects::setTracks({"Marching Into Oblivion.mp3", "Prisoner.mp3"});
    VX_SoundEffects::setShuffledTracks({0, 1});
    VX_SoundEffects::playMusic();
    EXPECT_EQ(started(), (Strings{"Prisoner.mp3"}));
    // The first start plays position 1 of the order, not 0, so the track at position 0 is heard
    // only after the order wraps.
    EXPECT_EQ(VX_SoundEffects::trackIndex(), 1);
}

TEST_F(SoundEffectsTest, MusicFollowsTheStartCommandOrderAndWraps) {
    // An "sT" of 2,0,1 over three tracks, as the engine hands it over at a battle start.
    VX_SoundEffects::setFilePath("music/");
    VX_SoundEffects::setTracks({"a.mp3", "b.mp3", "c.mp3"});
    VX_SoundEffects::setShuffledTracks({2, 0, 1});
    VX_SoundEffects::setTrackIndex(0);
    // The index counts positions in the order, not tracks. From 0 it steps to position 1, which
    // holds track 0 (a), then to 2 with track 1 (b), wraps to 0 with track 2 (c), and returns to 1
    // (a).
    VX_SoundEffects::nextTrack();
    for (int i = 0; i < 3; ++i) {
        // finishMusic only reports the end; the next track is expected after the tick.
        device->finishMusic();
        frame();
    }
    EXPECT_EQ(started(), (Strings{"music/a.mp3", "music/b.mp3", "music/c.mp3", "music/a.mp3"}));
    platform::TraceCapture traces;
    device->finishMusic();
    frame();
    EXPECT_TRUE(traces.contains("song finished, play next track"));
}

TEST_F(SoundEffectsTest, NextAndPrevTrackWrapAround) {
    VX_SoundEffects::setTracks({"a.mp3", "b.mp3", "c.mp3"});
    VX_SoundEffects::setShuffledTracks({0, 1, 2});
    VX_SoundEffects::setTrackIndex(2);
    VX_SoundEffects::nextTrack();
    EXPECT_EQ(VX_SoundEffects::trackIndex(), 0);
    VX_SoundEffects::prevTrack();
    EXPECT_EQ(VX_SoundEffects::trackIndex(), 2);
    // With the order 0, 1, 2 a position equals its track: next goes from 2 to 0 (a), and prev goes
    // from 0 back to 2 (c).
    EXPECT_EQ(started(), (Strings{"a.mp3", "c.mp3"}));
}

TEST_F(SoundEffectsTest, StopThenPlayResumesWhereItStopped) {
    VX_SoundEffects::playMusic();
    device->setMusicPosition(12345);
    VX_SoundEffects::stopMusic();
    EXPECT_FALSE(device->musicPlaying());
    EXPECT_DOUBLE_EQ(VX_SoundEffects::musicPausePosition(), 12345);
    // Changed while the music is stopped, so the new volume has to show up in the resuming start,
    // as 0.3.
    VX_SoundEffects::changeMusicVolume(30);
    device->clearCalls();
    VX_SoundEffects::playMusic();
    EXPECT_EQ(device->callsStartingWith("music start"), (Strings{"music start Prisoner.mp3 at 12345 volume 0.3"}));
    // A resumed track must still report its end, or the music would stop after it. The order has
    // two entries here, so position 1 wraps to 0.
    device->finishMusic();
    frame();
    EXPECT_EQ(started().back(), "Marching Into Oblivion.mp3");
}

TEST_F(SoundEffectsTest, StoppedMusicSendsNoCompletion) {
    VX_SoundEffects::playMusic();
    VX_SoundEffects::stopMusic();
    device->finishMusic();  // nothing is playing, so the device has nothing to finish
    frame();
    // A single start shows that a stop is not taken for the end of a track, which would have moved
    // the order on.
    EXPECT_EQ(started().size(), 1u);
}

TEST_F(SoundEffectsTest, UnloadableTrackIsSkipped) {
    device->unloadablePaths = {"Prisoner.mp3"};
    platform::TraceCapture traces;
    VX_SoundEffects::playMusic();
    frame();
    EXPECT_TRUE(traces.contains("songIOErrorHandler: cannot open Prisoner.mp3"));
    // The failed attempt is recorded as a start as well, so both names appear, although only the
    // second one plays.
    EXPECT_EQ(started(), (Strings{"Prisoner.mp3", "Marching Into Oblivion.mp3"}));
    EXPECT_TRUE(device->musicPlaying());
}

TEST_F(SoundEffectsTest, WhenNoTrackLoadsEachIsTriedOnceThenSilence) {
    device->unloadablePaths = {"Prisoner.mp3", "Marching Into Oblivion.mp3"};
    VX_SoundEffects::playMusic();
    // Many more ticks than tracks, to show that the skipping ends after one round and does not
    // circle for ever.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(started(), (Strings{"Prisoner.mp3", "Marching Into Oblivion.mp3"}));
    // Asking again tries again, once per track.
    VX_SoundEffects::nextTrack();
    for (int i = 0; i < 10; ++i) frame();
    // Two attempts from playMusic and two from nextTrack: the count of failures has to begin
    // afresh with each request.
    EXPECT_EQ(started().size(), 4u);
}

TEST_F(SoundEffectsTest, TrackNameTakesOutEveryMp3AndIsShownQuoted) {
    std::vector<std::string> shown;
    VX_SoundEffects::setTrackNameDisplay([&](const std::string& text) { shown.push_back(text); });
    VX_SoundEffects::setTracks({"Prisoner.mp3", "Odd.mp3 Name.mp3"});
    VX_SoundEffects::setShuffledTracks({0, 1});
    VX_SoundEffects::nextTrack();
    // The extension is removed wherever it stands, so "Odd.mp3 Name.mp3" becomes "Odd Name". The
    // quotes are added only to the text passed to the display.
    EXPECT_EQ(VX_SoundEffects::trackPlayingName(), "Odd Name");
    EXPECT_EQ(shown, (Strings{"\"Odd Name\""}));
}

TEST_F(SoundEffectsTest, ImpactConstantsByName) {
    EXPECT_EQ(VX_SoundEffects::impactSound("SLICE_TO_FLESH_HIT"), "Knife_SlIce_MedFlesh");
    EXPECT_EQ(VX_SoundEffects::impactSound("WATER_HIT"), "Spell_x_ba_shred_blood");
    EXPECT_EQ(VX_SoundEffects::impactSound("MACE_TO_METAL_BLOCK"), "none");
    // The lookup is case-sensitive, and a name it does not match gives "none" instead of an error.
    EXPECT_EQ(VX_SoundEffects::impactSound("slice_to_flesh_hit"), "none");  // the figure upper-cases first
    EXPECT_EQ(VX_SoundEffects::impactConstantNames().size(), 31u);
}

// A stored volume that is no number must not reach the device as NaN.
TEST(VX_SoundEffectsVolume, SettingsAreClampedAndNonNumbersGiveFifty) {
    struct Case {
        const char* stored;
        double volume;
    };
    // Finite numbers are clamped to 0 to 100, so "140" gives 100 and "-3" gives 0. Everything else
    // gives 50: "12x" because the whole text must be a number, and "inf" too, which is not clamped
    // to 100.
    for (const Case& c : {Case{"75", 75}, Case{"0", 0}, Case{"100", 100}, Case{"140", 100}, Case{"-3", 0},
                          Case{"abc", 50}, Case{"", 50}, Case{"nan", 50}, Case{"inf", 50}, Case{"12x", 50}})
        EXPECT_EQ(VX_SoundEffects::volumeSetting(std::string_view(c.stored)), c.volume) << c.stored;
    // This test does not use the fixture, so it resets the shared settings itself, before and
    // after.
    VX_SoundEffects::resetForTests();
    // The setters apply the same rule to numbers: NaN becomes 50, stored as 0.5, and 250 becomes
    // 100, stored as 1.0.
    VX_SoundEffects::changeSoundEffectsVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(VX_SoundEffects::soundEffectsTransform(), 0.5);
    VX_SoundEffects::changeMusicVolume(250);
    EXPECT_EQ(VX_SoundEffects::musicTransform(), 1.0);
    VX_SoundEffects::resetForTests();
}
