// The unit figures' clips fire their events and sounds on exactly the frames that combat
// timing relies on. The table below is written out independently of the generator.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/resources/BuiltBundles.hpp"

using platform::ClipCall;
using platform::ClipTimeline;

namespace {

// figure | label | frame calls; frame calls; ...  (words: end, stop, block, impact, charge, cast, cycle, "sound")
constexpr const char* kTable = R"(
waterElemental|Attack|20 "en_amb_waterrelease"; 30 block; 45 impact; 75 end
waterElemental|Block|20 stop, end
waterElemental|BlockToIdle|5 end
waterElemental|Cast|74 cast; 75 end
waterElemental|Defeat|31 stop, end
waterElemental|IdleToMove|9 end
waterElemental|Move|2 cycle; 20 cycle
waterElemental|MoveToIdle|10 end
waterElemental|IdleToSprint|6 end
waterElemental|Sprint|2 cycle; 14 cycle
waterElemental|SprintToIdle|7 end
waterElemental|Mock|70 end
waterElemental|TakeDamage|21 end
fleshGolem|Attack|25 block; 35 "swing_st"; 40 impact; 60 end
fleshGolem|Block|25 stop, end
fleshGolem|Cast|69 cast; 70 end
fleshGolem|Mock|35 end
fleshGolem|TakeDamage|11 end
fireElemental|Attack|25 "Monster_gen_x_zm_atk2"; 35 block; 50 impact; 60 end
fireElemental|Defeat|21 stop, end
fireElemental|Mock|45 end
fireElemental|TakeDamage|1 end
skeletonWarrior|Attack|26 block; 40 "swing_sm_wpn"; 41 impact; 65 end
skeletonWarrior|Block|30 stop, end
skeletonWarrior|Cast|59 cast; 60 end
skeletonWarrior|Defeat|35 stop, end
skeletonWarrior|Mock|50 end
skeletonWarrior|TakeDamage|26 end
earthElemental|Attack|16 block; 24 "swing_lg_wpn"; 31 impact; 51 end
earthElemental|Cast|54 cast; 55 end
earthElemental|TakeDamage|16 end
airElemental|Attack|34 block; 40 "obj_camwhoosh1_wind"; 49 impact; 65 end
airElemental|Mock|30 end
crystalGolem|Attack|23 block; 31 "swing_st"; 38 impact; 50 end
crystalGolem|Defeat|26 stop, end
crystalGolem|Mock|40 end
ironGolem|Attack|35 block; 45 "swing_lg_wpn"; 50 impact; 75 end
ironGolem|Cast|88 cast; 89 end
paladin|Attack|10 "swing_lg_wpn"; 16 "swing_sm_wpn"; 21 block; 32 "swing_lg_wpn"; 36 impact; 50 end
paladin|Cast|2 charge; 70 cast; 80 end
paladin|TakeDamage|25 end
psionist|Attack|2 "Spell_nm_encase_charge"; 20 block; 36 impact; 50 end
psionist|Cast|5 charge; 56 cast; 65 end
psionist|TakeDamage|20 end
barbarian|Attack|13 block; 23 "swing_lg_wpn"; 29 impact; 37 end
barbarian|Block|23 stop, end
barbarian|Cast|2 charge; 25 "en_amb_battlecry_1"; 65 cast; 70 end
rogue|Attack|32 block; 45 "swing_bow"; 48 impact; 60 end
rogue|Cast|30 charge; 64 cast; 80 end
soulReaver|Attack|22 "swing_lg_wpn"; 29 block; 40 "swing_lg_wpn"; 45 impact; 60 end
soulReaver|Block|41 stop, end
soulReaver|Cast|13 charge; 46 cast; 61 end
soulReaver|Mock|75 end
soulReaver|TakeDamage|31 end
bard|Attack|22 "swing_lg_wpn"; 30 block; 38 "swing_lg_wpn"; 45 impact; 80 end
bard|BlockToIdle|14 end
bard|Cast|5 "Spell_x_ba_enchant_cast"; 35 charge; 105 cast; 114 end
samurai|Attack|26 block; 40 "swing_lg_wpn"; 43 impact; 65 end
samurai|Block|45 stop, end
samurai|Cast|5 charge; 34 "Knife_SlIce_MedFlesh"; 45 "Knife_SlIce_MedFlesh"; 53 "Knife_SlIce_MedFlesh"; 70 cast; 100 end
warrior|Attack|15 block; 19 "swing_lg_wpn"; 25 "swing_lg_wpn"; 30 impact; 50 end
warrior|Cast|2 charge; 56 cast; 71 end
minotaur|Attack|30 block; 35 "swing_lg_wpn", impact; 60 end
minotaur|Block|40 stop, end
minotaur|Cast|2 "Monster_gen_kohlbeast_pm"; 10 charge; 33 "obj_tower_screams_v2", cast; 66 end
minotaur|SprintToIdle2|2 "Monster_rac_x_champ_atk1"; 22 "Monster_gen_kohlbeast_atk2"; 58 end
wizard|Attack|13 block; 15 "swing_st"; 24 "swing_st"; 28 impact; 45 end
wizard|Block|22 stop, end
wizard|Cast|10 charge; 45 cast; 60 end
sorceress|Attack|16 block; 26 "swing_st"; 31 impact; 46 end
sorceress|Block|34 stop, end
sorceress|Cast|16 charge; 59 cast; 74 end
sorceress|Defeat|29 stop, end
sorceress|LookToPlayer|2 end
sorceress|Mock|41 end
sorceress|TakeDamage|32 end
summoner|Cast|16 charge; 55 cast; 74 end
fighterMage|Attack|9 "swing_lg_wpn", block; 24 impact; 45 end
fighterMage|Block|24 stop, end
fighterMage|Cast|5 charge; 54 cast; 65 end
)";

// Names as they appear in the bundles, where each figure's clip is called the name plus "_Model".
// The protocol test walks this list, so a new figure is checked there only once it is added here.
const std::vector<std::string> kFigures = {
    "waterElemental", "fleshGolem", "fireElemental", "skeletonWarrior", "earthElemental", "airElemental",
    "crystalGolem", "ironGolem", "paladin", "psionist", "barbarian", "rogue", "soulReaver", "bard", "samurai",
    "warrior", "minotaur", "wizard", "sorceress", "summoner", "fighterMage"};
// The figures whose Cast has no charge event and fires "cast" on the last frame but one, such as
// waterElemental with 74 of 75. The others must charge before they cast.
const std::vector<std::string> kCreatures = {"waterElemental", "fleshGolem", "fireElemental", "skeletonWarrior",
                                             "earthElemental", "airElemental", "crystalGolem", "ironGolem"};
// The labels every figure must have. Their number is compared with the clip's own, so a label
// added to the figures has to be added here as well.
const std::vector<std::string> kLabels = {"Idle", "LookToPlayer", "Mock", "Attack", "Cast", "Block", "BlockToIdle",
                                          "TakeDamage", "Defeat", "IdleToMove", "Move", "MoveToIdle", "IdleToSprint",
                                          "Sprint", "SprintToIdle"};

// Sounds keep their quotes so that a sound's name cannot pass for an event word.
std::string word(const ClipCall& c) {
    if (c.op == "sound") return "\"" + c.arg + "\"";
    if (c.op == "stop") return "stop";
    static const std::map<std::string, std::string> events = {
        {"onAnimationComplete", "end"}, {"onPrepareBlock", "block"}, {"onAttackImpact", "impact"},
        {"onChargeSpell", "charge"},    {"onCastComplete", "cast"},  {"onMoveCycleComplete", "cycle"}};
    auto it = events.find(c.arg);
    // An unknown call is written out in full and not dropped, so it shows up as a difference from
    // the table.
    return it == events.end() ? c.op + " " + c.arg : it->second;
}

// Plays a clip from its first frame for `frames` display frames and writes what fired,
// in the table's words ("20 \"en_amb_waterrelease\"; 30 block; ...").
std::string played(const std::shared_ptr<const platform::ClipData>& clip, int frames) {
    // Keyed by frame, not by time: when a clip loops, later passes add their words to the same
    // frame's list, and the result comes out in frame order.
    std::map<int, std::vector<std::string>> fired;
    int frameNow = 1;
    // The callback receives only the call, not the frame, so the frame is tracked outside and must
    // be set before each advance, during which the calls arrive.
    ClipTimeline timeline(clip, [&](const ClipCall& c) { fired[frameNow].push_back(word(c)); });
    // Starting already plays frame 1 and its scripts, which is why the loop makes one advance
    // fewer than the frames asked for. A clip of one frame, fireElemental's TakeDamage, fires its
    // "end" here.
    timeline.start();
    for (int i = 1; i < frames; ++i) {
        // Works out the frame the advance will land on, from the last frame back to 1. This must
        // agree with the timeline's own wrapping, or calls would be logged under the wrong frame.
        frameNow = timeline.currentFrame() >= clip->frames ? 1 : timeline.currentFrame() + 1;
        // After a stop nothing more can fire, so the frame number just worked out goes unused.
        if (!timeline.playing()) break;
        timeline.advance();
    }
    std::ostringstream out;
    for (const auto& [frame, words] : fired) {
        // The stream's position is 0 until something is written, so the first group gets no
        // separator.
        out << (out.tellp() > 0 ? "; " : "") << frame << " ";
        for (size_t i = 0; i < words.size(); ++i) out << (i ? ", " : "") << words[i];
    }
    return out.str();
}

// Each label's animation is a clip of its own, named for instance "paladin_Model.Cast".
std::shared_ptr<const platform::ClipData> labelClip(const std::string& figure, const std::string& label) {
    return vxtest::builtClip(figure + "_Model." + label);
}

bool isCreature(const std::string& f) { return std::find(kCreatures.begin(), kCreatures.end(), f) != kCreatures.end(); }

}  // namespace

TEST(FigureClipScripts, FireOnTheFramesCombatTimingReliesOn) {
    std::istringstream rows(kTable);
    std::string row;
    int checked = 0;
    while (std::getline(rows, row)) {
        // The raw string opens with a line break, so the first row read is empty.
        if (row.empty()) continue;
        const auto a = row.find('|'), b = row.find('|', a + 1);
        // For "fireElemental|TakeDamage|1 end" the bars are at 13 and 24: the label is the 24 - 13
        // - 1 = 10 characters from 14, and the rest, "1 end", is the expected log.
        const std::string figure = row.substr(0, a), label = row.substr(a + 1, b - a - 1), expected = row.substr(b + 1);
        auto clip = labelClip(figure, label);
        ASSERT_NE(clip, nullptr) << figure << " " << label;
        const bool loops = label == "Move" || label == "Sprint";
        // The whole log is compared as text, so an extra call, a missing one or another order
        // within a frame fails as surely as a wrong frame.
        EXPECT_EQ(played(clip, clip->frames), expected) << figure << " " << label;
        if (!loops) {
            // The scripts are ordered by frame, so the last key is the last frame with a call. It
            // must be the clip's final frame, or the clip would run on silently after reporting
            // its end. Looping clips have no such end.
            EXPECT_EQ(clip->scripts.rbegin()->first, clip->frames) << figure << " " << label << " ends on its last frame";
        }
        ++checked;
    }
    // Catches rows lost from the table, which would otherwise pass unnoticed. It has to change
    // whenever a row is added or removed.
    EXPECT_EQ(checked, 80);
}

// The two extra frames bring the timeline to frames 1 and 2 of the third pass, so frame 2 fires
// three times and frame 20 only twice.
TEST(FigureClipScripts, WalkAndRunCyclesKeepFiringWhileTheyLoop) {
    auto walk = labelClip("waterElemental", "Move");
    ASSERT_NE(walk, nullptr);
    // Two full cycles and into the third: the cycle points come again after the wrap.
    EXPECT_EQ(played(walk, walk->frames * 2 + 2), "2 cycle, cycle, cycle; 20 cycle, cycle");
}

TEST(FigureClipScripts, EveryFigureFollowsTheProtocolOnEveryLabel) {
    for (const auto& figure : kFigures) {
        auto model = vxtest::builtClip(figure + "_Model");
        ASSERT_NE(model, nullptr) << figure;
        EXPECT_EQ(model->className, "vx.animations.VX_UnitModel");
        ASSERT_NE(model->part("myModel"), nullptr) << figure;
        // Clips refer to their parts' clips by name. From here the test follows those names down:
        // the figure, its myModel, the idle clip, then the pose inside that.
        auto myModel = vxtest::builtClip(model->part("myModel")->ref);
        ASSERT_NE(myModel, nullptr) << figure;
        auto labels = kLabels;
        if (figure == "minotaur") labels.push_back("SprintToIdle2");
        // An equal count together with every expected label being present leaves no room for a
        // label that is not in the list.
        EXPECT_EQ(myModel->labels.size(), labels.size()) << figure;
        for (const auto& label : labels) EXPECT_GT(myModel->labelFrame(label), 0) << figure << " " << label;
        EXPECT_EQ(myModel->frameClips.count("Cast"), 1u) << figure << ": the clip at Cast bears the name Cast";

        // The idle clip stays on every label; its top child is the idle pose, which asks
        // for its bitmap cache on its first frame.
        const auto* idle = myModel->part("Idle");
        ASSERT_NE(idle, nullptr) << figure;
        auto idleClip = vxtest::builtClip(idle->ref);
        ASSERT_NE(idleClip, nullptr);
        auto pose = vxtest::builtClip(idleClip->parts.back().ref);
        ASSERT_NE(pose, nullptr) << figure;
        // at() throws when the pose has no calls on frame 1, which the test framework reports as a
        // failure. The comparison also demands that this be the frame's only call.
        EXPECT_EQ(pose->scripts.at(1), (std::vector<ClipCall>{{"event", "onIdleBreathCheck"}})) << figure;
        // A team-colour part colours itself on its first frame.
        bool hasTeamPart = false;
        for (const auto& p : pose->parts) {
            if (p.kind != platform::ClipPart::Kind::Clip) continue;
            auto c = vxtest::builtClip(p.ref);
            // Both the count and the comparison are needed: at() would throw for the many possible
            // parts without a script on frame 1, and such a part is simply not the one sought.
            if (c && c->scripts.count(1) && c->scripts.at(1) == std::vector<ClipCall>{{"teamColor", ""}}) hasTeamPart = true;
        }
        EXPECT_TRUE(hasTeamPart) << figure;

        for (const auto& label : labels) {
            // Idle has been followed through its part above and has no end to report.
            if (label == "Idle") continue;
            auto clip = labelClip(figure, label);
            ASSERT_NE(clip, nullptr) << figure << " " << label;
            const std::string log = played(clip, clip->frames);
            // A word of the table, not part of a sound name ("Spell_x_ba_enchant_cast").
            const auto at = [&](const std::string& w) { return log.find(" " + w); };
            if (label == "Move" || label == "Sprint") {
                // A loop never completes, so the check for a final "end" does not apply; it only
                // has to report its cycle.
                EXPECT_NE(at("cycle"), std::string::npos) << figure << " " << label;
                continue;
            }
            const std::string last = std::to_string(clip->frames) + " ";
            // The log is in frame order, so the last frame's group stands at the end. Comparing
            // everything from there on also shows that nothing follows it.
            const auto lastAt = log.rfind(last);
            ASSERT_NE(lastAt, std::string::npos) << figure << " " << label << ": " << log;
            // These two leave the figure standing in its final pose, so the clip stops itself
            // there. The stop comes before "end" in the same frame, and "end" still fires.
            const bool holds = label == "Block" || label == "Defeat";
            EXPECT_EQ(log.substr(lastAt), last + (holds ? "stop, end" : "end")) << figure << " " << label;
            if (label == "Attack") {
                // Positions in the log stand for order in time, because groups are sorted by frame
                // and words within a group keep the order of the calls.
                EXPECT_LT(at("block"), at("impact")) << figure << ": " << log;
            }
            if (label == "Cast") {
                // The spell must be cast before the final frame's group begins. If "cast" is
                // absent, find gives npos, the largest value, and the check fails.
                EXPECT_LT(at("cast"), lastAt) << figure << ": " << log;
                if (isCreature(figure)) {
                    EXPECT_EQ(at("charge"), std::string::npos) << figure;
                    // For skeletonWarrior, whose Cast has 60 frames, this looks for a script on
                    // frame 59.
                    EXPECT_EQ(clip->scripts.count(clip->frames - 1), 1u) << figure << ": cast one frame before the end";
                } else {
                    // Samurai, for example, charges on frame 5 and casts on 70. A missing charge
                    // gives npos and fails here as well.
                    EXPECT_LT(at("charge"), at("cast")) << figure << ": " << log;
                }
            }
        }
    }
}
