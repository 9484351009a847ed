#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Shape.hpp"
#include "platform/ui/ItemList.hpp"
#include "shell/screens/VX_Screen.hpp"
#include "vx/static/VX_StaticData.hpp"

class VX_TouchButton;
class Zeph_TouchList;
namespace platform {
class TextField;
}

// What a screen that opens the party builder offers it: its two hero lists ("Random" at
// position 0 of each) and the party's three positions in them, read when the builder
// opens and written on accept.
class VX_PartyBuilderHost {
public:
    using Hero = VX_StaticData::HeroObject;
    struct Party {
        int mage = 0, guard1 = 0, guard2 = 0;
    };
    virtual ~VX_PartyBuilderHost() = default;
    virtual const std::vector<Hero>& magesDP() const = 0;
    virtual const std::vector<Hero>& guardiansDP() const = 0;
    virtual Party partyIndexes() const = 0;
    virtual void setPartyIndexes(const Party& party) = 0;
    // Redraws the party; `remember` keeps the selection where the host does so.
    virtual void updatePartyProfiles(bool remember) = 0;
    // Rebuilds the two lists from the account's roster.
    virtual void updateHeroRoster() = 0;
};

// One text caption that takes no pointer or wheel input.
class VX_HeroLabelField : public platform::Sprite {
public:
    VX_HeroLabelField(const std::string& html, double width, double height);
    std::shared_ptr<platform::TextField> label;
};

class VX_PartyCard;

// The list's card of a hero: the party card's art, upright, as high as a row.
class VX_HeroListCard : public platform::Sprite {
public:
    VX_HeroListCard(const VX_StaticData::HeroObject& hero, double cardWidth, double cardHeight);
    VX_StaticData::HeroObject heroObject;
    std::shared_ptr<VX_HeroLabelField> labelField;
    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }

private:
    std::shared_ptr<platform::Sprite> art_;
    bool dimmed_ = true;
};

// A hero's card as it stands in a party slot.
class VX_PartyCard : public platform::Sprite {
public:
    static constexpr double kWidth = 160, kHeight = 120;
    explicit VX_PartyCard(const VX_StaticData::HeroObject& hero);
    VX_StaticData::HeroObject heroObject;
    std::shared_ptr<VX_HeroLabelField> labelField;
    std::shared_ptr<VX_HeroListCard> heroCardSource;
    platform::ItemPtr heroItem;
    // Position in the host's list of its type; none until the hero is found there.
    std::optional<int> dpIndex;
    bool isMage() const { return heroObject.type == "Mage"; }
};

// One of the three party slots: caption, the card in it, the random art while empty.
class VX_HeroSlot : public platform::Sprite {
public:
    VX_HeroSlot(const std::string& caption);
    std::shared_ptr<VX_HeroLabelField> heroLabelField;
    std::shared_ptr<VX_PartyCard> heroCard;
    std::shared_ptr<platform::DisplayObject> randomHeroCard;
};

// The screen on which a player picks a party: one mage and two guardians taken from a
// scrolling list of the roster's heroes into three party slots; an empty slot stands
// for "Random". Pressing and holding a card shows the hero's card.
class VX_PartyBuilder : public VX_Screen {
public:
    // The hero art, in the order the cards are listed backwards.
    static const std::vector<std::string>& heroAssetNames();
    static constexpr int kRowHeight = 170;
    static constexpr int kHoldFrames = 10;
    // The caption of each card: label, then the type in smaller print.
    static std::string cardLabel(const VX_StaticData::HeroObject& hero);

    // `screenToGoBackTo` is shown when the builder closes.
    VX_PartyBuilder(VX_PartyBuilderHost& host, std::shared_ptr<VX_Screen> screenToGoBackTo);
    ~VX_PartyBuilder() override;

    // Called once the builder has left the screen (its holder drops it then).
    std::function<void()> onReleased;

    std::shared_ptr<Zeph_TouchList> heroList;
    std::shared_ptr<VX_HeroSlot> mageSlot, guard1Slot, guard2Slot;
    std::weak_ptr<VX_HeroSlot> lastGuardPick;
    std::vector<std::shared_ptr<VX_PartyCard>> heroCards;
    std::shared_ptr<VX_TouchButton> acceptButton, cancelButton;

    // The host's roster changed: it rebuilds its lists, then the list here follows.
    void updateHeroRoster();
    void refreshHeroRoster();
    // A tap on the list item at that index.
    void heroItemTapped(int index);
    void pickCard(const std::shared_ptr<VX_PartyCard>& card);
    void putCardInSlot(const std::shared_ptr<VX_PartyCard>& card, const std::shared_ptr<VX_HeroSlot>& slot);
    void putCardBack(const std::shared_ptr<VX_HeroSlot>& slot);
    void accept();
    void cancel();
    // Close: drop the host and go back.
    void deconstruct();
    // The card of that asset, or null.
    std::shared_ptr<VX_PartyCard> cardOf(const std::string& asset) const;

    void transitionIn(bool animate = true) override;
    void destruct() override;

protected:
    void transitionOutComplete() override;

private:
    void setUp();
    void cardPressed(const std::shared_ptr<VX_PartyCard>& card, platform::DisplayObject& pressed);
    void cardReleased();
    void holdElapsed();
    void wire(platform::DisplayObject& target, const std::shared_ptr<VX_PartyCard>& card);

    VX_PartyBuilderHost* host_;
    // Not owned: the screen that opened the builder owns it, and a shared hold both ways would
    // keep the two alive for ever when the program ends on the builder.
    std::weak_ptr<VX_Screen> screenToGoBackTo_;
    bool setUp_ = false;
    bool closing_ = false;
    struct Hold {
        std::weak_ptr<VX_PartyCard> card;
        std::weak_ptr<platform::DisplayObject> pressed;
        double scrollY = 0;
        AnimateProcessPtr wait;
    } hold_;
    std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, platform::EventListenerId>> listeners_;
};
