/*
 * Lets the player fill three party slots from a scrolling list of hero cards and writes the choice
 * back to a host as list positions. Each hero has one slot card and one list card, made together;
 * picking a hero hides the list card and puts the slot card into a slot, and putting it back
 * reverses both. Input is wired on the first transitionIn, which also reads the host's lists and
 * positions. Accept writes to the host before closing, while cancel closes without writing.
 * Closing drops the host, removes the listeners and returns to the previous screen, and onReleased
 * runs once the builder has left.
 */
#include "shell/lobby/VX_PartyBuilder.hpp"

#include "foundation/Animate.hpp"
#include "foundation/RM.hpp"
#include "foundation/VX_TouchButton.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/ArtLibrary.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Stage.hpp"
#include "platform/text/TextField.hpp"
#include "shell/VX_Main.hpp"
#include "shell/multiuser/VX_MultiuserParts.hpp"
#include "vx/static/VX_SoundEffects.hpp"

#include <algorithm>

namespace {

constexpr std::uint32_t kCardColour = 0x2A3346;
constexpr std::uint32_t kCardBorder = 0x8C9BBE;
constexpr std::uint32_t kSlotColour = 0x161B26;
// Multiplies the colour channels, not the opacity, so a dimmed card turns darker but not
// see-through.
constexpr double kDimAlpha = 0.5;
constexpr double kListX = 20, kListY = 20, kListHeight = 440;
constexpr std::uint32_t kListBack = 0x0E1118;
// The list's cards stand upright in their rows, as wide as a party card and a little less
// high than a row, so that the rows keep a gap between them.
constexpr double kListCardHeight = VX_PartyBuilder::kRowHeight - 6;
// With cards 160 wide and a gap of 20, the three slots start at x = 220, 400 and 580.
constexpr double kSlotY = 110, kSlotGap = 20, kFirstSlotX = 220;
constexpr double kCaptionHeight = 30;
// The share of a portrait's height above its team-colour strip.
constexpr double kPortraitWithoutStrip = 0.88;

// Draws the frame as two nested rounded boxes, the inner one 2 smaller on each side, which leaves
// the border showing. The portrait is optional: a hero without art still gets a framed card.
std::shared_ptr<platform::Sprite> cardArt(const VX_StaticData::HeroObject& hero, double w, double h) {
    auto art = std::make_shared<platform::Sprite>();
    art->graphics().beginFill(kCardBorder);
    art->graphics().drawRoundRect(0, 0, w, h, 12, 12);
    art->graphics().beginFill(kCardColour);
    art->graphics().drawRoundRect(2, 2, w - 4, h - 4, 10, 10);
    if (auto portrait = platform::ArtLibrary::instance().tryCreate(hero.asset + "_Profile")) {
        // The portrait must fit a square above the caption. On a 160 by 120 card the side is 120 -
        // 30 - 8 = 82, so art of 100 by 200 is scaled by min(0.82, 0.41) = 0.41 to 41 by 82. The
        // size is read before scaling, and the test for zero avoids a division by zero.
        const double side = h - kCaptionHeight - 8;
        const double pw = portrait->width(), ph = portrait->height();
        if (pw > 0 && ph > 0) portrait->scaleX = portrait->scaleY = std::min(side / pw, side / ph);
        portrait->x = (w - portrait->width()) / 2;
        portrait->y = 4;
        portrait->mouseEnabled = false;
        art->addChild(portrait);
        // Without the portrait's team-colour strip, which no party colours here.
        auto crop = std::make_shared<platform::Shape>();
        crop->graphics().beginFill(0x000000);
        crop->graphics().drawRect(portrait->x, portrait->y, portrait->width(), portrait->height() * kPortraitWithoutStrip);
        art->addChild(crop);
        portrait->setMask(crop);
    }
    art->mouseChildren = false;
    return art;
}

}  // namespace

// ---- small parts ----

VX_HeroLabelField::VX_HeroLabelField(const std::string& html, double width, double height) {
    label = multiuser::label(html, 0, 0, width, height, 16);
    label->setWordWrap(false);
    label->setMultiline(false);
    // A long name and its type on one line: the whole line shrinks until it fits, never cut.
    constexpr double kGutters = 6;
    // For a width of 148 and a text of 194, needed is 200 and the scale 0.74. The field is first
    // widened to 200 so that the text isn't clipped, then shrunk to 148. At a height of 30 it
    // becomes 22.2 high, and y = 3.9 centres it.
    const double needed = label->textWidth() + kGutters;
    if (needed > width) {
        const double s = width / needed;
        label->setWidth(needed);
        label->scaleX = label->scaleY = s;
        label->y = (height - height * s) / 2;
    }
    addChild(label);
    mouseEnabled = false;
    mouseChildren = false;
}

VX_HeroListCard::VX_HeroListCard(const VX_StaticData::HeroObject& hero, double cardWidth, double cardHeight)
    : heroObject(hero) {
    // Upright, the portrait over its caption, so the list reads as the party slots do.
    art_ = cardArt(hero, cardWidth, cardHeight);
    addChild(art_);
    labelField = std::make_shared<VX_HeroLabelField>(VX_PartyBuilder::cardLabel(hero), cardWidth - 12,
                                                     kCaptionHeight);
    labelField->x = 6;
    labelField->y = cardHeight - kCaptionHeight - 2;
    addChild(labelField);
    // Stays dark until refreshHeroRoster finds the hero in the host's list.
    setDimmed(true);
}

void VX_HeroListCard::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    // Starting from a fresh transform keeps repeated calls from darkening the card further, and is
    // all that undimming needs.
    colorTransform = platform::ColorTransform{};
    if (dimmed) {
        colorTransform.redMultiplier = colorTransform.greenMultiplier = colorTransform.blueMultiplier = kDimAlpha;
    }
}

VX_PartyCard::VX_PartyCard(const VX_StaticData::HeroObject& hero) : heroObject(hero) {
    addChild(cardArt(hero, kWidth, kHeight));
    labelField = std::make_shared<VX_HeroLabelField>(VX_PartyBuilder::cardLabel(hero), kWidth - 12, kCaptionHeight);
    labelField->x = 6;
    labelField->y = kHeight - kCaptionHeight - 2;
    addChild(labelField);
    // Pointer events then hit the card itself and not its art or caption, which suits the press
    // and click listeners set up on whole cards and slots.
    mouseChildren = false;
    heroCardSource = std::make_shared<VX_HeroListCard>(hero, kWidth, kListCardHeight);
    // The card shows the caption: the row itself writes no label over it.
    heroItem = platform::ListItem::make("", hero.asset);
    // The list row displays this very object, so hiding heroCardSource empties the row without
    // removing it. The item pointer is also how heroItemTapped finds its way back to the card.
    heroItem->source = heroCardSource;
    heroItem->fields["heroCard"] = hero.asset;
}

VX_HeroSlot::VX_HeroSlot(const std::string& caption) {
    graphics().beginFill(kSlotColour);
    // The slot is one caption taller than a card: the card covers the upper 120 and the empty
    // slot's caption sits in the 30 below.
    graphics().drawRoundRect(0, 0, VX_PartyCard::kWidth, VX_PartyCard::kHeight + kCaptionHeight, 12, 12);
    randomHeroCard = platform::ArtLibrary::instance().tryCreate("randomHero_Profile");
    // An empty sprite stands in for absent art, so the code that shows and hides it needs no null
    // check.
    if (!randomHeroCard) randomHeroCard = std::make_shared<platform::Sprite>();
    const double side = VX_PartyCard::kHeight - 10;
    if (randomHeroCard->width() > 0 && randomHeroCard->height() > 0)
        randomHeroCard->scaleX = randomHeroCard->scaleY =
            std::min(side / randomHeroCard->width(), side / randomHeroCard->height());
    randomHeroCard->x = (VX_PartyCard::kWidth - randomHeroCard->width()) / 2;
    randomHeroCard->y = 5;
    randomHeroCard->mouseEnabled = false;
    addChild(randomHeroCard);
    heroLabelField = std::make_shared<VX_HeroLabelField>("<p align='center'>" + caption + "</p>",
                                                         VX_PartyCard::kWidth, kCaptionHeight);
    heroLabelField->y = VX_PartyCard::kHeight;
    addChild(heroLabelField);
}

// ---- the builder ----

const std::vector<std::string>& VX_PartyBuilder::heroAssetNames() {
    static const std::vector<std::string> names{"sorceress", "wizard",     "fighterMage", "summoner", "warrior",
                                                "paladin",   "bard",       "rogue",       "barbarian", "soulReaver",
                                                "psionist",  "samurai",    "minotaur"};
    return names;
}

std::string VX_PartyBuilder::cardLabel(const VX_StaticData::HeroObject& hero) {
    return hero.label + "<font size = '16'> | " + hero.type + "</font>";
}

VX_PartyBuilder::VX_PartyBuilder(VX_PartyBuilderHost& host, std::shared_ptr<VX_Screen> screenToGoBackTo)
    : host_(&host), screenToGoBackTo_(std::move(screenToGoBackTo)) {
    heroList = std::make_shared<Zeph_TouchList>();
    heroList->setListRowHeight(kRowHeight);
    // A picked hero's row stays, empty: every cell state keeps the list's own dark colour
    // instead of turning into a bare grey box.
    heroList->setUseGlobalSkins(false);
    heroList->setListColorBG(kListBack);
    for (auto set : {&Zeph_TouchList::setCellColorUp, &Zeph_TouchList::setCellColorUpSelected,
                     &Zeph_TouchList::setCellColorDown, &Zeph_TouchList::setCellColorDownSelected})
        (heroList.get()->*set)(kListBack);
    heroList->setCellColorBorder(kListBack);
    // The scroll track and both borders are added to the card width, which leaves the rows exactly
    // one card wide.
    heroList->setSize(VX_PartyCard::kWidth + heroList->scrollTrackWidth() + 2 * heroList->listBorderWidth(),
                      kListHeight);
    heroList->x = kListX;
    heroList->y = kListY;
    addChild(heroList);
    mageSlot = std::make_shared<VX_HeroSlot>("Mage");
    guard1Slot = std::make_shared<VX_HeroSlot>("Guard 1");
    guard2Slot = std::make_shared<VX_HeroSlot>("Guard 2");
    double x = kFirstSlotX;
    for (auto* slot : {&mageSlot, &guard1Slot, &guard2Slot}) {
        (*slot)->x = x;
        (*slot)->y = kSlotY;
        addChild(*slot);
        x += VX_PartyCard::kWidth + kSlotGap;
    }
    acceptButton = multiuser::button("Accept", 580, 400, 180, 60);
    cancelButton = multiuser::button("Cancel", 380, 400, 180, 60);
    acceptButton->name = "acceptButton";
    cancelButton->name = "cancelButton";
    addChild(acceptButton);
    addChild(cancelButton);
    // The cards exist from the start, so the host's positions show before the first frame.
    const auto& names = heroAssetNames();
    // Cards are made from the last name to the first, and the list later follows this order. A
    // name that the static data doesn't know gets no card, so heroCards may be shorter than the
    // name list.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        if (auto hero = VX_StaticData::getHeroObjectFromAsset(*it)) heroCards.push_back(std::make_shared<VX_PartyCard>(*hero));
}

VX_PartyBuilder::~VX_PartyBuilder() = default;

void VX_PartyBuilder::wire(platform::DisplayObject& target, const std::shared_ptr<VX_PartyCard>& card) {
    // The listener lives on the card or its list card, which the card owns; a shared pointer in it
    // would make the card keep itself alive.
    std::weak_ptr<VX_PartyCard> weak = card;
    auto self = std::static_pointer_cast<platform::DisplayObject>(target.shared_from_this());
    listeners_.emplace_back(self, target.addEventListener(platform::EventType::MouseDown, [this, weak, &target](platform::Event&) {
        if (auto c = weak.lock()) cardPressed(c, target);
    }));
    listeners_.emplace_back(self, target.addEventListener(platform::EventType::MouseUp,
                                                          [this](platform::Event&) { cardReleased(); }));
}

void VX_PartyBuilder::setUp() {
    setUp_ = true;
    // A click on a filled slot empties it. Clicks on an empty slot do nothing, since there is no
    // card to put back.
    for (const auto& slot : {mageSlot, guard1Slot, guard2Slot}) {
        std::weak_ptr<VX_HeroSlot> weak = slot;
        listeners_.emplace_back(slot, slot->addEventListener(platform::EventType::Click, [this, weak](platform::Event&) {
            if (auto s = weak.lock(); s && s->heroCard) putCardBack(s);
        }));
    }
    // Both forms of a hero lead to the same card, so press and hold works in the list as well as
    // in a slot.
    for (const auto& card : heroCards) {
        wire(*card, card);
        wire(*card->heroCardSource, card);
    }
    refreshHeroRoster();
    // The cards run in reverse name order, so the end of the list shows the earliest names that
    // the roster has.
    if (heroList->length() > 0) heroList->scrollToIndex(heroList->length() - 1);
    listeners_.emplace_back(heroList, heroList->addEventListener(Zeph_ItemClickEvent::ITEM_CLICK, [this](platform::Event& e) {
        if (auto* click = dynamic_cast<Zeph_ItemClickEvent*>(&e)) heroItemTapped(click->click.itemIndex);
    }));
    acceptButton->setOnClick([this] { accept(); });
    cancelButton->setOnClick([this] { cancel(); });
}

void VX_PartyBuilder::transitionIn(bool animate) {
    VX_Screen::transitionIn(animate);
    // The screen can be shown more than once; wiring it again would register each listener twice.
    if (!setUp_) setUp();
}

std::shared_ptr<VX_PartyCard> VX_PartyBuilder::cardOf(const std::string& asset) const {
    for (const auto& c : heroCards)
        if (c->heroObject.asset == asset) return c;
    return nullptr;
}

void VX_PartyBuilder::updateHeroRoster() {
    if (!host_) return;
    // The host has to rebuild first, because the refresh looks up positions in the lists it
    // returns.
    host_->updateHeroRoster();
    refreshHeroRoster();
}

void VX_PartyBuilder::refreshHeroRoster() {
    if (!host_) return;
    // Cards return to the list first, so the slots are refilled from the host's positions alone.
    // Picks that were not yet accepted are lost here.
    for (const auto& slot : {mageSlot, guard1Slot, guard2Slot})
        if (slot->heroCard) putCardBack(slot);
    heroList->removeAll();
    const auto party = host_->partyIndexes();
    for (const auto& card : heroCards) {
        const auto& list = card->isMage() ? host_->magesDP() : host_->guardiansDP();
        card->dpIndex.reset();
        card->heroCardSource->setDimmed(true);
        // Position 0 is "Random" and is skipped, so a found card has a position of at least 1.
        // With a party of {2, 0, 3}, the mage at 2 and the guardian at 3 take their slots, and
        // guard 1 stays empty because no card can match 0. The first match counts if an asset is
        // listed twice.
        for (std::size_t i = 1; i < list.size(); ++i) {
            if (list[i].asset != card->heroObject.asset) continue;
            card->dpIndex = static_cast<int>(i);
            break;
        }
        // A hero that is not in the host's list gets no row, and so can't be picked.
        if (!card->dpIndex) continue;
        card->heroCardSource->setDimmed(false);
        heroList->addItem(card->heroItem);
        const int at = *card->dpIndex;
        if (card->isMage()) {
            if (at == party.mage) putCardInSlot(card, mageSlot);
        } else if (at == party.guard1) {
            putCardInSlot(card, guard1Slot);
        } else if (at == party.guard2) {
            putCardInSlot(card, guard2Slot);
        }
    }
}

void VX_PartyBuilder::heroItemTapped(int index) {
    if (VX_Main::VXMain && VX_Main::VXMain->promptShowing()) return;  // a press-and-hold showed the card
    const auto item = heroList->getItemAt(index);
    if (!item) return;
    for (const auto& card : heroCards) {
        if (card->heroItem != item) continue;
        // The emptied row of a picked hero can still be tapped. Going on would enter a guardian in
        // both guard slots at once.
        if (card->parent()) return;  // already in a party slot
        pickCard(card);
        return;
    }
}

// A mage replaces the one in the mage slot. Guardians fill guard 1, then guard 2, and after that
// replace the two in turn: after A and B, C replaces A and D replaces B. If the slots were filled
// from the host's positions, no pick is remembered and guard 1 is replaced first.
void VX_PartyBuilder::pickCard(const std::shared_ptr<VX_PartyCard>& card) {
    if (card->isMage()) {
        putCardInSlot(card, mageSlot);
        return;
    }
    std::shared_ptr<VX_HeroSlot> target;
    if (!guard1Slot->heroCard)
        target = guard1Slot;
    else if (!guard2Slot->heroCard)
        target = guard2Slot;
    else
        target = lastGuardPick.lock() == guard1Slot ? guard2Slot : guard1Slot;
    putCardInSlot(card, target);
    lastGuardPick = target;
}

void VX_PartyBuilder::putCardInSlot(const std::shared_ptr<VX_PartyCard>& card, const std::shared_ptr<VX_HeroSlot>& slot) {
    // The former occupant goes back first, so its row becomes visible again. The new card must not
    // be in another slot, because that slot would keep its pointer to it.
    if (slot->heroCard) putCardBack(slot);
    slot->heroCard = card;
    slot->addChild(card);
    card->x = card->y = 0;
    card->heroCardSource->visible = false;
    slot->randomHeroCard->visible = false;
    slot->heroLabelField->visible = false;
}

void VX_PartyBuilder::putCardBack(const std::shared_ptr<VX_HeroSlot>& slot) {
    // The local pointer keeps hold of the card after the slot has let go of it.
    auto card = slot->heroCard;
    if (!card) return;
    slot->heroCard.reset();
    RM::removeFromDisplay(card.get());
    card->heroCardSource->visible = true;
    slot->randomHeroCard->visible = true;
    slot->heroLabelField->visible = true;
}

void VX_PartyBuilder::accept() {
    if (closing_ || !host_) return;
    VX_SoundEffects::playSound("s_ui_glb_bttn_accept");
    VX_PartyBuilderHost::Party party;
    auto positionIn = [](const std::shared_ptr<VX_HeroSlot>& slot) {
        // An empty slot yields 0, the position of "Random". A mage at 2, no first guard and a
        // second guard at 3 give {2, 0, 3}.
        return slot->heroCard && slot->heroCard->dpIndex ? *slot->heroCard->dpIndex : 0;
    };
    party.mage = positionIn(mageSlot);
    party.guard1 = positionIn(guard1Slot);
    party.guard2 = positionIn(guard2Slot);
    // The host must be written before deconstruct(), which clears host_. Positions come first, as
    // the redraw that follows depends on them.
    host_->setPartyIndexes(party);
    host_->updatePartyProfiles(true);
    deconstruct();
}

void VX_PartyBuilder::cancel() {
    if (closing_) return;
    VX_SoundEffects::playSound("s_ui_glb_bttn_cancel");
    deconstruct();
}

void VX_PartyBuilder::deconstruct() {
    if (closing_) return;
    // Set before anything else, so a second accept or cancel during the way out returns at once.
    closing_ = true;
    host_ = nullptr;
    // A hold still counting down would otherwise call into a builder that is closing.
    Animate::killProcess(hold_.wait);
    for (auto& [target, id] : listeners_)
        if (auto t = target.lock()) t->removeEventListener(id);
    listeners_.clear();
    acceptButton->setOnClick({});
    cancelButton->setOnClick({});
    auto back = screenToGoBackTo_.lock();
    screenToGoBackTo_.reset();
    // Without a main object or a screen to return to, the end of the transition is called
    // directly, so that onReleased still runs.
    if (VX_Main::VXMain && back)
        VX_Main::VXMain->switchScreen(back, false);
    else
        transitionOutComplete();
}

void VX_PartyBuilder::transitionOutComplete() {
    VX_Screen::transitionOutComplete();
    // Being replaced by another screen without having been closed doesn't count as a release. The
    // callback is moved out first, so it runs at most once, and it comes last because its holder
    // may drop the builder in it.
    if (!closing_) return;
    auto released = std::move(onReleased);
    if (released) released();
}

// ---- press and hold ----

void VX_PartyBuilder::cardPressed(const std::shared_ptr<VX_PartyCard>& card, platform::DisplayObject& pressed) {
    hold_.card = card;
    hold_.pressed = std::static_pointer_cast<platform::DisplayObject>(pressed.shared_from_this());
    // The list's offset at the press is kept so that holdElapsed can tell a hold from a scroll.
    hold_.scrollY = heroList->rowContainer() ? heroList->rowContainer()->y : 0;
    // Only one hold runs at a time; a new press replaces the one before.
    Animate::killProcess(hold_.wait);
    hold_.wait = Animate::onFramesElapsed(kHoldFrames, [this] { holdElapsed(); });
}

void VX_PartyBuilder::cardReleased() {
    Animate::killProcess(hold_.wait);
    hold_.wait.reset();
}

void VX_PartyBuilder::holdElapsed() {
    hold_.wait.reset();
    auto card = hold_.card.lock();
    auto pressed = hold_.pressed.lock();
    // The card opens only if it still exists, the list has not moved at all and the pointer is
    // still over the pressed object. The last test also covers a pointer that slid off before it
    // was released.
    if (!card || !pressed || closing_) return;
    const double scrollY = heroList->rowContainer() ? heroList->rowContainer()->y : 0;
    if (scrollY != hold_.scrollY) return;
    auto* stage = pressed->stage();
    if (!stage || !pressed->hitTestPoint(stage->mouseX(), stage->mouseY(), false)) return;
    if (!VX_Main::VXMain) return;
    const auto& hero = card->heroObject;
    VX_PromptParams params;
    params.values["asset"] = hero.asset;
    params.values["type"] = hero.type;
    // Prompt values are strings, and a hero without a given figure shows 0.
    params.values["strength"] = std::to_string(hero.strength.value_or(0));
    params.values["defense"] = std::to_string(hero.defense.value_or(0));
    params.values["life"] = std::to_string(hero.life.value_or(0));
    params.values["label"] = hero.label;
    // While this prompt is up, heroItemTapped ignores the tap that ends the hold, so looking at a
    // hero doesn't pick it.
    VX_Main::VXMain->showPrompt("VX_HeroPrompt", hero.label, hero.description, params);
}

void VX_PartyBuilder::destruct() {
    // The same unhooking as in deconstruct(), because the holder may destroy a builder that was
    // never closed. After a normal close the listener list is already empty and the loop does
    // nothing.
    Animate::killProcess(hold_.wait);
    for (auto& [target, id] : listeners_)
        if (auto t = target.lock()) t->removeEventListener(id);
    listeners_.clear();
    for (auto& card : heroCards) {
        RM::destruct(card->heroCardSource);
        // Item and card refer to each other's parts, so the card lets go of its item before it is
        // taken apart itself.
        card->heroItem.reset();
    }
    for (auto& card : heroCards) RM::destruct(card);
    heroCards.clear();
    RM::destruct(heroList);
    RM::destruct(acceptButton);
    RM::destruct(cancelButton);
    RM::destruct(mageSlot);
    RM::destruct(guard1Slot);
    RM::destruct(guard2Slot);
    VX_Screen::destruct();
}
