#pragma once

#include <functional>
#include <string>
#include <vector>

class VX_GridObject;

// The markers, marks and highlights that the rules put over squares and units. The view
// sets the hooks; each call shows something only while the engine animates, and does
// nothing headless. None of them decides anything.
class VX_BoardMarks {
public:
    VX_BoardMarks() = delete;

    static constexpr const char* MISS = "MISS";
    static constexpr const char* RESISTS = "Resists";
    static constexpr const char* IMMUNE = "Immune";
    // "Immune" appears this long after the log line.
    static constexpr int IMMUNE_DELAY_FRAMES = 45;

    enum class Mark { PotentialUnit, ConfirmedUnit, ConfirmedSpace };

    struct Hooks {
        std::function<void(const VX_GridObject& at, const std::string& word)> statusWord;
        std::function<void(const VX_GridObject& at, int change)> lifeChange;
        std::function<void(const VX_GridObject& at)> hitMark;
        std::function<void(const VX_GridObject& at, Mark mark)> targetMark;
        std::function<void(const std::vector<const VX_GridObject*>& chosen, bool secondary)> confirmedTargets;
        std::function<void()> clearTargetMarks;
        std::function<void(const std::vector<const VX_GridObject*>& targets)> highlight;
        std::function<void()> stopHighlights;
    };
    static Hooks hooks;

    // A floating word over the square ("MISS", "Resists", "Immune").
    static void statusWord(const VX_GridObject& at, const std::string& word);
    // The life lost (negative) or regained (positive) over the unit's square.
    static void lifeChange(const VX_GridObject& at, int change);
    // The flash where a blow lands.
    static void hitMark(const VX_GridObject& at);
    // Targeting: a mark on a square or unit that may be or has been chosen; the marks go
    // all at once when targeting ends.
    static void targetMark(const VX_GridObject& at, Mark mark);
    // The targets of one set chosen so far, each with its confirmed mark (the set's
    // earlier marks replaced).
    static void confirmedTargets(const std::vector<const VX_GridObject*>& chosen, bool secondary);
    static void clearTargetMarks();
    // The pulsing marks on an announced action's targets, until the action is over.
    static void highlight(const std::vector<const VX_GridObject*>& targets);
    static void stopHighlights();

private:
    static bool animating();
};
