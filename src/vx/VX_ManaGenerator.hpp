#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VX_9Block.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/text/TextField.hpp"

class VX_Engine;
class VX_Player;
class VX_DeckCard;

// What the panel reads of the action being used and asks of it (the targeting
// action of the units and spells).
class VX_TargetingApi {
public:
    virtual ~VX_TargetingApi() = default;
    virtual VX_Player* player() const = 0;
    virtual std::string abilityName() const = 0;
    virtual std::string targetActionVerb() const = 0;  // "Cast", "Use" or "use"
    virtual int cost() const = 0;
    virtual std::string costType() const = 0;  // "Mana" or "Discard"
    virtual std::string targetType() const = 0;
    virtual int targetCount() const = 0;
    virtual int numPotentialTargets() const = 0;
    virtual int numMarkedTargets() const { return 0; }
    virtual bool usesSecondaryTargeting() const { return false; }
    virtual int getSecondaryTargetCount() const { return 0; }
    virtual bool isMoveAction() const { return false; }
    virtual bool isAttackAction() const { return false; }
    virtual bool isSummonSpell() const { return false; }
    virtual void indicatePotentialTargets(bool secondStep) = 0;
    virtual void selectTargets(bool makeSelectable, bool secondStep) = 0;
    // Writes and issues the action command (with the marked cards as cD).
    virtual void useAction() = 0;
    // The move action's sprint: the accepted question and the attack it uses up.
    virtual void acceptSprint() {}
};

// The spell card or unit ability being used: its action and, for a card, the card.
struct VX_PanelAction {
    VX_TargetingApi* action = nullptr;
    std::shared_ptr<VX_DeckCard> card;
    bool attackHasUsesLeft = false;  // for the sprint question
};

// A button of the panel: its tap runs only while it is enabled.
struct VX_PanelButton {
    bool enabled = true;
    bool visible = true;
    bool onPanel = true;
    std::function<void()> onClick;
    // A tutorial mission's replacement of the press; it outlives the rules' changes of
    // onClick, and runOwn() is what the press does without it.
    std::function<void()> override;
    void click() {
        if (!enabled) return;
        if (override) {
            auto replacement = override;  // it may restore the button
            replacement();
            return;
        }
        runOwn();
    }
    void runOwn() {
        if (!enabled || !onClick) return;
        auto own = onClick;
        own();
    }
};

// The targeting and cost-payment panel of the local player: it pays an action's
// cost by marking cards, asks for the targets in words, asks for the confirmation,
// and puts the sprint, summon and discard questions. It changes no shared state.
class VX_ManaGenerator : public VX_9Block {
public:
    static constexpr unsigned CONFIRM_SLOT = 6, DISCARD_SLOT = 7, CANCEL_SLOT = 8;

    // The sprint question. Confirming it spends nothing: the attack goes only when the
    // sprint's own command runs, so a cancelled sprint keeps it.
    static constexpr const char* kSprintQuestion =
        "Forgo attacking to sprint?  (Sprinting uses up this unit's attack for this turn)";
    static constexpr int kMarkerPoolStart = 2;
    static constexpr int kMarkerPoolGrowth = 1;

    explicit VX_ManaGenerator(VX_Engine& engine);
    ~VX_ManaGenerator() override;

    std::string instructions;
    VX_PanelButton confirmButton;
    VX_PanelButton discardSpellButton;
    VX_PanelButton cancelButton;
    VX_PanelAction actionContainerToUse;
    std::vector<std::shared_ptr<VX_DeckCard>> cardsMarkedForDiscard;
    unsigned manaGeneratedValue = 0;
    bool useSecondaryTargeting = false;
    bool secondaryTargetingActivated = false;
    bool hadChanceToSeeTargets = false;
    bool shown = false;
    // The local player's hand is lent to the panel: a tap on a card marks it for payment.
    bool handLent = false;

    void initiateTargeting(const VX_PanelAction& container, bool secondStep = false, bool checkSummonLimit = true);
    bool isCostPaid() const;
    void checkMana();
    void selectTargets(VX_TargetingApi& action);
    void confirmTargets(VX_TargetingApi& action);
    void initiateSprint(const VX_PanelAction& moveContainer);
    void initiateDiscard(const std::shared_ptr<VX_DeckCard>& card);
    void markSpellForDiscard(const std::shared_ptr<VX_DeckCard>& card);
    void unmarkSpellForDiscard(const std::shared_ptr<VX_DeckCard>& card);
    void showManaGenerator();
    void hideManaGenerator();
    void resetManaGenerator(bool giveLentCardsBack);
    void destruct() override;
    // The marked cards' deck indexes in list order joined by "," (the action's cD).
    std::string markedCardsText() const;
    bool isMarked(const VX_DeckCard& card) const;

    // The discard markers: a pool that hands out the last freed first.
    int markersInUse() const { return markersInUse_; }
    int markersMade() const { return markersMade_; }

    // The drawn panel: real buttons that press the rules' buttons above, the instruction
    // text and a discard marker over every marked hand card shown, copied from the state
    // before each render while the panel is on a stage.
    std::shared_ptr<VX_TouchButton> confirmButtonView, discardButtonView, cancelButtonView;
    std::shared_ptr<platform::TextField> instructionsField;
    void sync();
    // The markers laid over card buttons now, and every marker made for the panel.
    std::size_t markersShown() const { return boundMarkers_.size(); }
    std::size_t markerObjectsMade() const { return boundMarkers_.size() + freeMarkers_.size(); }

protected:
    std::uint32_t origWidth() const override { return 234; }
    std::uint32_t origHeight() const override { return 234; }
    void handleDraw() override;

private:
    void startPayment(VX_TargetingApi& action);
    void lendHand();
    void takeBackHand();
    void goToTargets(VX_TargetingApi& action);
    void cancel();
    static std::string plural(const std::string& type);
    static std::string verbAndName(const VX_TargetingApi& action);
    bool hasButtonOnScreen(const VX_DeckCard& card) const;
    void getMarker();
    void disposeMarker();

    bool gateAllows(const platform::DisplayObject* button) const;
    void syncMarkers();
    VX_Engine& engine_;
    struct BoundMarker {
        std::shared_ptr<VX_IconContainer> marker;
        std::weak_ptr<platform::DisplayObject> spellItem;
    };
    std::vector<BoundMarker> boundMarkers_;
    std::vector<std::shared_ptr<VX_IconContainer>> freeMarkers_;
    platform::FrameClock::ListenerId syncId_ = 0;
    std::string shownInstructions_;
    std::vector<const VX_DeckCard*> markedWithMarker_;
    int markersFree_ = kMarkerPoolStart;
    int markersMade_ = kMarkerPoolStart;
    int markersInUse_ = 0;
};
