#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/FlatRecord.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "vx/services/VX_TutorialServices.hpp"
#include "vx/static/VX_SoundEffects.hpp"
#include "missions/VX_Dialog.hpp"
#include "missions/VX_MissionCommands.hpp"

class VX_Engine;
class VX_BattleScreen;
class VX_GameInterface;
class VX_Player;
class VX_Unit;
class VX_UnitApi;
class VX_TargetingAction;
class VX_AbilityContainer;
struct VX_PanelButton;

// The base of the six scripted tutorial missions: an ordinary battle with a script
// around it. It locks the battle controls on the one button or unit a step allows,
// overrides buttons, points at controls and squares, slides the side panes, zooms onto
// units, shows the story dialog, guides single presses, selections and whole actions
// (hints), and ends the mission in victory or defeat.
class VX_Tutorial : public VX_TutorialApi, public std::enable_shared_from_this<VX_Tutorial> {
public:
    static constexpr const char* QUEST_BEGIN = "s_ui_glb_message_quest_chant_found";
    static constexpr const char* RIGHT_ACTION = "s_ui_glb_message_quest_neutral";
    static constexpr const char* WRONG_ACTION = "s_ui_glb_message_quest_bad";
    static constexpr const char* NOTE_ALERT = "s_ui_glb_message_quest_player";
    static constexpr const char* VICTORY = VX_SoundEffects::VICTORY;
    static constexpr const char* DEFEAT = VX_SoundEffects::DEFEAT;
    static constexpr const char* NOTE_TITLE = "Tutorial Note";
    static constexpr const char* ACTION_REFUSAL =
        "Normally you'd be able to select this action, but for the purpose of this tutorial please ";
    static constexpr const char* UNIT_REFUSAL =
        "Normally you'd be able to select this unit, but for the purpose of this tutorial please ";
    static constexpr const char* ABANDON_TITLE = "Abandon Hint?";
    static constexpr const char* ABANDON_TEXT =
        "Hints are great but they'll never be as effective as the strategies you devise. Ready to abandon this "
        "hint and plan your own tactics?";
    static constexpr const char* NOT_YOUR_TURN =
        "It's not your turn yet. Please wait until the computer has completed their turn.";
    static constexpr const char* RESPOND = "respond to the dialog";
    static constexpr const char* HINT_LABEL = "<font size = '36'>Hint</font>";

    VX_Tutorial();
    ~VX_Tutorial() override;

    // What the engine and the controls ask.
    bool actionsEnabled() const override { return actionsEnabled_; }
    void setActionsEnabled(bool on) { actionsEnabled_ = on; }
    bool hasActiveButton() const override { return !activeButton_.expired(); }
    const platform::DisplayObject* activeButton() const override { return activeButton_.lock().get(); }
    void setActiveButton(const std::shared_ptr<platform::DisplayObject>& button) { activeButton_ = button; }
    const VX_UnitApi* activeUnit() const override { return activeUnit_; }
    void setActiveUnit(VX_UnitApi* unit) { activeUnit_ = unit; }
    void showInstructionPrompt() override;
    void showIncorrectUnitPrompt() override;
    void enableHint() override;
    void disableHint() override;
    void clearHintSequence() override;
    void resizeTutorial(unsigned screenWidth, unsigned interfaceWidth, unsigned itemSize, unsigned interfaceX,
                        unsigned dialogY, unsigned maxHeight) override;
    // Keeps the engine, makes the Hint button, pointer, highlight and dialog, then runs the mission.
    void startMission(VX_Engine& engine) final;
    void destruct() override;

    std::shared_ptr<VX_TouchButton> hintButton;
    bool hintsEnabled() const { return hintMode_; }
    void setHintsEnabled(bool on);
    void generateGameHint();
    void zoomOut();
    const std::string& currentActionToComplete() const { return actionToComplete; }
    // The stage point of the middle of what the arrow points at (a control or a square); false: nothing.
    bool pointerTarget(double& x, double& y) const;
    VX_Dialog& dialog() { return *dialogBox; }

    // The title a hint shows above its steps: "<ability> <target> with your <unit>" for an action
    // on one unit, else "<verb> <ability> with your <unit>" (an empty target name: not a unit).
    static std::string hintHeaderFor(const std::string& abilityName, const std::string& targetActionVerb,
                                     int targetCount, const std::string& targetUnitName, const std::string& userName);

    // One line of a told story: a dialog whose one choice leads on. An empty picture leaves
    // the picture shown as it is.
    struct StoryLine {
        const char* header = "";
        const char* picture = "";
        const char* align = "left";
        const char* text = "";
        bool slide = false;
        const char* choice = "Continue";
    };

    // The mission's number, "01" to "06".
    virtual std::string missionNumber() const = 0;

protected:
    // The mission's own start: its start command, overrides and first step.
    virtual void startMission() = 0;

    VX_Engine& engine() const { return *engine_; }
    bool hasEngine() const { return engine_ != nullptr && !destructed_; }
    VX_BattleScreen* battleScreen() const;
    VX_GameInterface* gameInterface() const;
    VX_Player* player(int index) const;
    VX_Unit* unitOf(const std::shared_ptr<VX_UnitApi>& unit) const;

    // A callback running one of the mission's own steps, for as long as the mission lives.
    template <class Mission>
    std::function<void()> stepOf(void (Mission::*step)()) {
        std::weak_ptr<VX_Tutorial> weak = weak_from_this();
        return [weak, step] {
            if (auto t = weak.lock()) (static_cast<Mission*>(t.get())->*step)();
        };
    }

    // Tells the lines from `from` on, `before(n)` running just before line n shows; the last
    // line's choice runs `then`.
    void tellStory(std::span<const StoryLine> lines, std::function<void()> then,
                   std::function<void(std::size_t)> before = {}, std::size_t from = 0);
    // A dialog line with one choice.
    void sayThen(const std::string& text, const std::string& header, const std::string& choice,
                 std::function<void()> then, bool slide);

    // Once an action issued now has run: from the next frame, as soon as the engine's actions
    // are open again (and, with `queueIdle`, its queue has nothing running).
    void whenActionEnds(std::function<void()> then, bool queueIdle = false);
    // A party arrives (a recorded command); its player, the engine's last.
    VX_Player* arrive(const VX_MissionCommands::Party& party);
    // The first missions' five explaining overrides: line of sight, spells, end turn, players, chat.
    void explainBasicButtons();

    // Builds the start command from its text and starts the battle.
    void startBattle(const std::string& startText, const std::string& partyName);
    // Issues a board change as a command (VX_MissionCommands); it runs at once when the queue is idle.
    void issue(FlatRecord cmd);
    void playSound(const std::string& name);
    void wait(int frames, std::function<void()> then);
    void keepPointingAt(const std::shared_ptr<RTButton>& button);
    void waitUntil(std::function<bool()> condition, std::function<void()> then);
    // Once the command queue has nothing running (what a step issued has been done).
    void whenIdle(std::function<void()> then);
    // A figure stands on its unit's square.
    bool figureHome(const VX_Unit& unit) const;

    // The dialog: text (a speaker's name as its header), choices, redraw.
    void say(const std::string& text, const std::string& header, const std::vector<VX_Dialog::Choice>& choices,
             bool slide);
    void showDialog();
    void hideDialog();
    void picture(const std::string& art, const std::string& align);
    void portrait(const std::string& art, std::uint32_t color);

    // Button overrides.
    void overrideButton(const std::shared_ptr<RTButton>& button, std::function<void()> customFunction,
                        bool permanent, std::function<bool()> condition = {}, std::function<void()> falseFunction = {});
    void restoreButton(const std::shared_ptr<RTButton>& button);
    // The same for the cost panel's confirm button (the board's second tap and C press it too).
    void overrideConfirm(std::function<void()> customFunction, bool permanent, std::function<bool()> condition = {},
                         std::function<void()> falseFunction = {});
    void restoreConfirm();
    VX_PanelButton* confirmButton() const;
    std::shared_ptr<VX_TouchButton> confirmButtonView() const;
    // An explaining override: the wrong-action sound and a message prompt, nothing else.
    void explainButton(const std::shared_ptr<VX_TouchButton>& button, const std::string& title,
                       const std::string& message);

    // Input flags.
    void setGridEnabled(bool on);
    bool panEnabled() const;
    void setPanEnabled(bool on);
    bool zoomEnabled() const;
    void setZoomEnabled(bool on);
    void lockAll();

    // Pointer, panes, zoom and single guided steps.
    void pointTo(const std::shared_ptr<platform::DisplayObject>& object, const std::string& side = "top");
    void pointToSpace(int column, int row, const std::string& side = "top");
    void stopPoint();
    void showInterfacePane(bool open, bool animate);
    void zoomToGridObject(const VX_UnitApi& unit);
    void zoomToSquare(int column, int row);
    void instructUserToPressButton(const std::shared_ptr<RTButton>& button, const std::string& dialogText,
                                   std::function<void()> completion);
    void instructUserToSelectUnit(VX_Unit& unit, std::function<void()> completion);
    // Replaces the unit's selection once: its own selection runs, is put back, then `then`.
    void replaceSelectionOnce(VX_Unit& unit, std::function<void()> then);

    // Guided whole actions: a card of the local hand or an ability of a unit.
    void generateActionSequence(VX_AbilityContainer& container, std::function<void()> completion);

    // Ends.
    void victory(const std::string& message, bool learnMore = false, const std::string& learnMoreUrl = "");
    void defeat(const std::string& message);
    void leaveGame();
    void tryAgain();

    std::string actionToComplete = RESPOND;
    int turnStartDelay = 60;
    int duration = 15;
    std::shared_ptr<VX_Dialog> dialogBox;
    std::shared_ptr<RTButton> protectFromHintOverride;
    std::string dialogPos = "bottom";

private:
    struct Override {
        std::weak_ptr<RTButton> button;
        RClickCallback originalFunction;
    };
    void zoomAt(double boardX, double boardY, double scale);
    void placeHighlight();
    struct Plan;
    void nextHint();
    void hintStep(const std::string& instruction, const std::string& toComplete);
    bool planAction(VX_AbilityContainer& container, VX_Unit* user);
    void endTurnHint();
    void pressStep(const std::shared_ptr<RTButton>& button, const std::string& instruction,
                   const std::string& toComplete);
    void actionStep(std::shared_ptr<Plan> plan);
    void payStep(std::shared_ptr<Plan> plan);
    void sprintStep(std::shared_ptr<Plan> plan);
    void targetStep(std::shared_ptr<Plan> plan);
    void waitStep();
    void remember(const std::shared_ptr<RTButton>& button);

    VX_Engine* engine_ = nullptr;
    bool actionsEnabled_ = true;
    std::weak_ptr<platform::DisplayObject> activeButton_;
    VX_UnitApi* activeUnit_ = nullptr;
    std::vector<Override> buttonOverrides_;
    bool confirmOverridden_ = false;
    // Pointer and highlight.
    std::shared_ptr<platform::DisplayObject> pointerArrow_, spaceHighlight_;
    std::weak_ptr<platform::DisplayObject> highlightedObject_;
    int highlightedColumn_ = -1, highlightedRow_ = -1;
    std::string pointSide_ = "top";
    bool interfaceOpen_ = true;
    std::vector<AnimateProcessPtr> interfaceAnimations_;
    unsigned itemSize_ = 50;
    // Hints and sequences.
    bool hintMode_ = false;
    bool firstHint_ = true;
    bool waitForLastAnimation_ = false;
    std::vector<std::function<void()>> hintFunctions_;
    std::size_t hintIndex_ = 0;
    std::string hintHeader_;
    std::function<void()> sequenceCompleteFunction_;
    std::vector<std::weak_ptr<RTButton>> buttonsToRestore_;
    VX_TargetingAction* protectFromDiscard_ = nullptr;
    bool destructed_ = false;
    // The guided selection waiting now; a newer one ends an older one.
    int selectionToken_ = 0;
};
