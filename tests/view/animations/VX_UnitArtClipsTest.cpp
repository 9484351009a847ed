/*
 * Checks the frame scripts stored in the built clips of the unit figures, in two ways. The first
 * test parses rows of a short notation into frame-to-calls maps and compares them with the clips
 * as printed text, so a missing, extra or reordered call fails. The second walks fixed lists of
 * figures and labels and checks how the events are placed within each clip, which also covers
 * clips that have no row. Both fetch a clip by a name built from the figure, "_Model." and the
 * label.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/resources/BuiltBundles.hpp"
#include "view/animations/VX_UnitModel.hpp"

namespace {

using platform::ClipCall;
using M = VX_UnitModel;

// The scripted frames of the unit art, as the art's table writes them: "30 block; 45
// impact; 75 end", with "stop, end" for a clip that halts itself and quoted sound names.
std::map<int, std::vector<ClipCall>> readFrames(const std::string& text) {
    // Each word stands for one operation and its argument; "stop" has no argument. The lookup
    // below uses at(), so a misspelt word in a row throws instead of being skipped, and a new word
    // has to be added here before a row can use it.
    static const std::map<std::string, ClipCall> words = {
        {"end", {"event", M::ANIMATION_COMPLETE}}, {"stop", {"stop", ""}},
        {"block", {"event", M::PREPARE_BLOCK}},    {"impact", {"event", M::ATTACK_IMPACT}},
        {"charge", {"event", M::CHARGE_SPELL}},    {"cast", {"event", M::CAST_COMPLETE}},
        {"cycle", {"event", M::MOVE_CYCLE_COMPLETE}},
    };
    // The map sorts by frame, so the order of entries in a row doesn't matter, but calls within
    // one frame keep the order they are written in, and the comparison depends on that order.
    std::map<int, std::vector<ClipCall>> out;
    std::stringstream frames(text);
    std::string entry;
    // Entries are split at ';' and then at ',' before quotes are looked at, so a sound name can
    // hold neither character. The entry 35 "swing_lg_wpn", impact puts two calls on frame 35, the
    // sound first and the event second.
    while (std::getline(frames, entry, ';')) {
        std::stringstream in(entry);
        int frame = 0;
        in >> frame;
        // What follows the number still begins with a space, which the trimming below removes.
        std::string rest;
        std::getline(in, rest);
        std::stringstream calls(rest);
        std::string call;
        while (std::getline(calls, call, ',')) {
            // Trims spaces at both ends: " end" gives a = 1 and b = 3, so three characters are
            // kept from index 1. There must be something other than spaces between two commas, as
            // substr throws when a is npos.
            const auto a = call.find_first_not_of(' ');
            const auto b = call.find_last_not_of(' ');
            call = call.substr(a, b - a + 1);
            // The quotes are what tell a sound from a word of the notation. Taking size() - 2
            // characters from index 1 drops both of them, so the ten characters of "swing_st" with
            // its quotes become the eight of the name.
            if (call.front() == '"') out[frame].push_back({"sound", call.substr(1, call.size() - 2)});
            else out[frame].push_back(words.at(call));
        }
    }
    return out;
}

// One clip of one figure with its complete script: a call the clip has and the row leaves out is a
// failure too. The members point at string literals, so nothing has to own them.
struct Row {
    const char* figure;
    const char* label;
    const char* frames;
};

// The table the unit art must carry, exactly.
const Row kTable[] = {
        {"waterElemental", "Attack", "20 \"en_amb_waterrelease\"; 30 block; 45 impact; 75 end"},
        {"waterElemental", "Block", "20 stop, end"},
        {"waterElemental", "BlockToIdle", "5 end"},
        {"waterElemental", "Cast", "74 cast; 75 end"},
        {"waterElemental", "Defeat", "31 stop, end"},
        {"waterElemental", "IdleToMove", "9 end"},
        {"waterElemental", "Move", "2 cycle; 20 cycle"},
        {"waterElemental", "MoveToIdle", "10 end"},
        {"waterElemental", "IdleToSprint", "6 end"},
        {"waterElemental", "Sprint", "2 cycle; 14 cycle"},
        {"waterElemental", "SprintToIdle", "7 end"},
        {"waterElemental", "Mock", "70 end"},
        {"waterElemental", "TakeDamage", "21 end"},
        {"fleshGolem", "Attack", "25 block; 35 \"swing_st\"; 40 impact; 60 end"},
        {"fleshGolem", "Block", "25 stop, end"},
        {"fleshGolem", "Cast", "69 cast; 70 end"},
        {"fleshGolem", "Mock", "35 end"},
        {"fleshGolem", "TakeDamage", "11 end"},
        {"fireElemental", "Attack", "25 \"Monster_gen_x_zm_atk2\"; 35 block; 50 impact; 60 end"},
        {"fireElemental", "Defeat", "21 stop, end"},
        {"fireElemental", "Mock", "45 end"},
        {"fireElemental", "TakeDamage", "1 end"},
        {"skeletonWarrior", "Attack", "26 block; 40 \"swing_sm_wpn\"; 41 impact; 65 end"},
        {"skeletonWarrior", "Block", "30 stop, end"},
        {"skeletonWarrior", "Cast", "59 cast; 60 end"},
        {"skeletonWarrior", "Defeat", "35 stop, end"},
        {"skeletonWarrior", "Mock", "50 end"},
        {"skeletonWarrior", "TakeDamage", "26 end"},
        {"earthElemental", "Attack", "16 block; 24 \"swing_lg_wpn\"; 31 impact; 51 end"},
        {"earthElemental", "Cast", "54 cast; 55 end"},
        {"earthElemental", "TakeDamage", "16 end"},
        {"airElemental", "Attack", "34 block; 40 \"obj_camwhoosh1_wind\"; 49 impact; 65 end"},
        {"airElemental", "Mock", "30 end"},
        {"crystalGolem", "Attack", "23 block; 31 \"swing_st\"; 38 impact; 50 end"},
        {"crystalGolem", "Defeat", "26 stop, end"},
        {"crystalGolem", "Mock", "40 end"},
        {"ironGolem", "Attack", "35 block; 45 \"swing_lg_wpn\"; 50 impact; 75 end"},
        {"ironGolem", "Cast", "88 cast; 89 end"},
        {"paladin", "Attack", "10 \"swing_lg_wpn\"; 16 \"swing_sm_wpn\"; 21 block; 32 \"swing_lg_wpn\"; 36 impact; 50 end"},
        {"paladin", "Cast", "2 charge; 70 cast; 80 end"},
        {"paladin", "TakeDamage", "25 end"},
        {"psionist", "Attack", "2 \"Spell_nm_encase_charge\"; 20 block; 36 impact; 50 end"},
        {"psionist", "Cast", "5 charge; 56 cast; 65 end"},
        {"psionist", "TakeDamage", "20 end"},
        {"barbarian", "Attack", "13 block; 23 \"swing_lg_wpn\"; 29 impact; 37 end"},
        {"barbarian", "Block", "23 stop, end"},
        {"barbarian", "Cast", "2 charge; 25 \"en_amb_battlecry_1\"; 65 cast; 70 end"},
        {"rogue", "Attack", "32 block; 45 \"swing_bow\"; 48 impact; 60 end"},
        {"rogue", "Cast", "30 charge; 64 cast; 80 end"},
        {"soulReaver", "Attack", "22 \"swing_lg_wpn\"; 29 block; 40 \"swing_lg_wpn\"; 45 impact; 60 end"},
        {"soulReaver", "Block", "41 stop, end"},
        {"soulReaver", "Cast", "13 charge; 46 cast; 61 end"},
        {"soulReaver", "Mock", "75 end"},
        {"soulReaver", "TakeDamage", "31 end"},
        {"bard", "Attack", "22 \"swing_lg_wpn\"; 30 block; 38 \"swing_lg_wpn\"; 45 impact; 80 end"},
        {"bard", "BlockToIdle", "14 end"},
        {"bard", "Cast", "5 \"Spell_x_ba_enchant_cast\"; 35 charge; 105 cast; 114 end"},
        {"samurai", "Attack", "26 block; 40 \"swing_lg_wpn\"; 43 impact; 65 end"},
        {"samurai", "Block", "45 stop, end"},
        {"samurai", "Cast", "5 charge; 34 \"Knife_SlIce_MedFlesh\"; 45 \"Knife_SlIce_MedFlesh\"; 53 \"Knife_SlIce_MedFlesh\"; 70 cast; 100 end"},
        {"warrior", "Attack", "15 block; 19 \"swing_lg_wpn\"; 25 \"swing_lg_wpn\"; 30 impact; 50 end"},
        {"warrior", "Cast", "2 charge; 56 cast; 71 end"},
        {"minotaur", "Attack", "30 block; 35 \"swing_lg_wpn\", impact; 60 end"},
        {"minotaur", "Block", "40 stop, end"},
        {"minotaur", "Cast", "2 \"Monster_gen_kohlbeast_pm\"; 10 charge; 33 \"obj_tower_screams_v2\", cast; 66 end"},
        {"minotaur", "SprintToIdle2", "2 \"Monster_rac_x_champ_atk1\"; 22 \"Monster_gen_kohlbeast_atk2\"; 58 end"},
        {"wizard", "Attack", "13 block; 15 \"swing_st\"; 24 \"swing_st\"; 28 impact; 45 end"},
        {"wizard", "Block", "22 stop, end"},
        {"wizard", "Cast", "10 charge; 45 cast; 60 end"},
        {"sorceress", "Attack", "16 block; 26 \"swing_st\"; 31 impact; 46 end"},
        {"sorceress", "Block", "34 stop, end"},
        {"sorceress", "Cast", "16 charge; 59 cast; 74 end"},
        {"sorceress", "Defeat", "29 stop, end"},
        {"sorceress", "LookToPlayer", "2 end"},
        {"sorceress", "Mock", "41 end"},
        {"sorceress", "TakeDamage", "32 end"},
        {"summoner", "Cast", "16 charge; 55 cast; 74 end"},
        {"fighterMage", "Attack", "9 \"swing_lg_wpn\", block; 24 impact; 45 end"},
        {"fighterMage", "Block", "24 stop, end"},
        {"fighterMage", "Cast", "5 charge; 54 cast; 65 end"},
};

// Gives both sides of a comparison the same text form, so a failed check prints two readable
// scripts. An argument appears in brackets only when there is one, and every frame ends with "; ",
// the last included, which is why the literals in the test below end with a space. A frame stored
// with no calls still prints its number and so counts as a difference.
std::string show(const std::map<int, std::vector<ClipCall>>& scripts) {
    std::string s;
    for (const auto& [f, calls] : scripts) {
        s += std::to_string(f) + ":";
        for (const auto& c : calls) s += " " + c.op + (c.arg.empty() ? "" : "(" + c.arg + ")");
        s += "; ";
    }
    return s;
}

TEST(VX_UnitArtClips, TheScriptedFramesOfTheTableExactly) {
    // A missing clip ends the whole test at its row, since there is nothing to compare; a wrong
    // script is only recorded, and the remaining rows are still checked.
    for (const Row& r : kTable) {
        const auto clip = vxtest::builtClip(std::string(r.figure) + "_Model." + r.label);
        ASSERT_TRUE(clip) << r.figure << " " << r.label;
        EXPECT_EQ(show(clip->scripts), show(readFrames(r.frames))) << r.figure << " " << r.label;
    }
    // These two clips carry calls the row notation has no words for, so their expected text is
    // written directly in the form that show() prints.
    const auto pose = vxtest::builtClip("waterElemental_Model.IdlePose");
    ASSERT_TRUE(pose);
    EXPECT_EQ(show(pose->scripts), "1: event(onIdleBreathCheck); ");
    const auto bracer = vxtest::builtClip("waterElemental_Model.bracerLowerLeft");
    ASSERT_TRUE(bracer);
    EXPECT_EQ(show(bracer->scripts), "1: teamColor; ");
}

// Every label of every figure keeps the protocol, the table's frames or the art's own.
TEST(VX_UnitArtClips, EveryClipOfEveryFigureKeepsTheProtocol) {
    // The figures are listed by hand, so a new one is checked here only once it is added.
    const char* figures[] = {"fighterMage", "sorceress", "summoner", "wizard", "barbarian", "bard", "paladin",
                             "psionist", "rogue", "samurai", "soulReaver", "warrior", "minotaur",
                             "skeletonWarrior", "fireElemental", "ironGolem", "crystalGolem", "waterElemental",
                             "airElemental", "fleshGolem", "earthElemental"};
    // A figure named here must have no charge event in its Cast clip; any figure left out must
    // have one. A new creature therefore belongs in both lists.
    const std::vector<std::string> creatures = {"skeletonWarrior", "fireElemental", "ironGolem", "crystalGolem",
                                                "waterElemental", "airElemental", "fleshGolem", "earthElemental"};
    // Finds the earliest frame that raises the event, as the scripts are walked in frame order.
    // Zero means the event is absent, so the checks below use "greater than 0" for presence and
    // "equal to 0" for absence.
    auto first = [](const platform::ClipData& clip, const std::string& event) {
        for (const auto& [f, calls] : clip.scripts)
            for (const auto& c : calls)
                if (c.op == "event" && c.arg == event) return f;
        return 0;
    };
    for (const char* figure : figures) {
        const bool creature = std::find(creatures.begin(), creatures.end(), figure) != creatures.end();
        for (const char* label : {"LookToPlayer", "Mock", "Attack", "Cast", "Block", "BlockToIdle", "TakeDamage",
                                  "Defeat", "IdleToMove", "MoveToIdle", "IdleToSprint", "SprintToIdle"}) {
            const auto clip = vxtest::builtClip(std::string(figure) + "_Model." + label);
            ASSERT_TRUE(clip) << figure << " " << label;
            const std::string where = std::string(figure) + " " + label;
            // A one-shot clip ends on its last frame; Block and Defeat halt there first.
            EXPECT_EQ(first(*clip, M::ANIMATION_COMPLETE), clip->frames) << where;
            // The check above ties the end event to this frame. If the last frame has no script at
            // all, at() throws and the test ends at this clip.
            const auto& last = clip->scripts.at(clip->frames);
            const bool holds = std::string(label) == "Block" || std::string(label) == "Defeat";
            // Only the first call is looked at, so a holding clip must stop before it reports its
            // end, as in "20 stop, end". The comparison works both ways: a stop in first place on
            // the last frame of any other label fails as well.
            EXPECT_EQ(!last.empty() && last.front().op == "stop", holds) << where;
            if (std::string(label) == "Attack") {
                // Presence has to be checked separately, because an absent block event gives 0 and
                // would pass the ordering check that follows. The paladin's attack has its block
                // at 21 and its impact at 36.
                EXPECT_GT(first(*clip, M::PREPARE_BLOCK), 0) << where;
                EXPECT_LT(first(*clip, M::PREPARE_BLOCK), first(*clip, M::ATTACK_IMPACT)) << where;
            }
            if (std::string(label) == "Cast") {
                EXPECT_GT(first(*clip, M::CAST_COMPLETE), 0) << where;
                // The end event sits on the last frame, so this keeps the cast strictly before it:
                // the paladin casts at 70 and ends at 80.
                EXPECT_LT(first(*clip, M::CAST_COMPLETE), clip->frames) << where;
                if (creature) {
                    EXPECT_EQ(first(*clip, M::CHARGE_SPELL), 0) << where;
                    // Creatures cast exactly one frame before the end, as the waterElemental does
                    // at 74 of 75. Other figures are free to leave a longer tail.
                    EXPECT_EQ(first(*clip, M::CAST_COMPLETE), clip->frames - 1) << where;
                } else {
                    EXPECT_GT(first(*clip, M::CHARGE_SPELL), 0) << where;
                    // The charge must come before the cast, as with the bard's 35 and 105. The
                    // check before this one is needed because a missing charge, being 0, would
                    // pass here.
                    EXPECT_LT(first(*clip, M::CHARGE_SPELL), first(*clip, M::CAST_COMPLETE)) << where;
                }
            }
        }
        // Looping clips follow the opposite rule to the one-shot labels above: they report a
        // completed cycle and must never raise the end event. Only the first cycle event is looked
        // for here; the exact frames, such as 2 and 20 for the waterElemental's Move, are left to
        // the table.
        for (const char* loop : {"Move", "Sprint"}) {
            const auto clip = vxtest::builtClip(std::string(figure) + "_Model." + loop);
            ASSERT_TRUE(clip) << figure << " " << loop;
            EXPECT_GT(first(*clip, M::MOVE_CYCLE_COMPLETE), 0) << figure << " " << loop;
            EXPECT_EQ(first(*clip, M::ANIMATION_COMPLETE), 0) << figure << " " << loop;
        }
        const auto pose = vxtest::builtClip(std::string(figure) + "_Model.IdlePose");
        ASSERT_TRUE(pose) << figure;
        // The breath check has to be on the very first frame of the pose, not merely somewhere in
        // it.
        EXPECT_EQ(first(*pose, M::IDLE_BREATH_CHECK), 1) << figure;
    }
    // This label is outside the lists above, so only its presence is checked here; its frames have
    // a row in the table.
    EXPECT_TRUE(vxtest::builtClip("minotaur_Model.SprintToIdle2"));
}

}  // namespace
