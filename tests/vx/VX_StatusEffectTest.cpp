/*
 * Checks how a status effect makes, keeps and releases its two icons, and how a tap and a release
 * move the game view. ViewEngine counts icon requests, keeps the last tap handler and records view
 * changes, while the icons themselves still come from the base class. Further cases cover effect
 * names, modifier arithmetic and a tap that arrives through a stage.
 */
#include "vx/VX_StatusEffect.hpp"

#include <gtest/gtest.h>

#include "platform/core/Trace.hpp"
#include "platform/display/Stage.hpp"
#include "foundation/VX_IconContainer.hpp"
#include "vx/VX_EngineServices.hpp"
#include "vx/VX_Modifier.hpp"

namespace {

// Records the icons it makes and what the game view is asked to show.
class ViewEngine : public VX_EngineServices {
public:
    int iconsMade = 0;
    std::vector<IconRect> rects;
    std::function<void()> lastTap;
    // Points at the effect whose card is open without owning it, so a released effect has to clear
    // it or it would dangle.
    VX_StatusEffect* shown = nullptr;
    std::vector<std::string> views;
    IconRect effectRect = DEFAULT_EFFECT_ICON;

    std::shared_ptr<platform::DisplayObject> createEffectIcon(const std::string& art, const IconRect& rect,
                                                              std::function<void()> onTap) override {
        ++iconsMade;
        rects.push_back(rect);
        if (onTap) lastTap = onTap;
        return VX_EngineServices::createEffectIcon(art, rect, onTap);
    }
    IconRect effectIconRect() override { return effectRect; }
    VX_StatusEffect* spellCardEffect() override { return shown; }
    void setSpellCardEffect(VX_StatusEffect* effect) override { shown = effect; }
    void switchView(const std::string& view) override { views.push_back(view); }
};

}  // namespace

TEST(VX_StatusEffect, IconsAreMadeOnceOnRequest) {
    ViewEngine engine;
    VX_StatusEffect effect(engine, "sprint_icon", "Stunned", "Cannot act.", true);
    EXPECT_EQ(engine.iconsMade, 0);
    // Asked for first, so the small icon is rects[0] and the large one rects[1]. Repeated calls
    // return the stored object and leave the count at 2.
    auto small = effect.getSmallEffectGraphic();
    EXPECT_EQ(effect.getSmallEffectGraphic(), small);
    EXPECT_EQ(dynamic_cast<VX_IconContainer&>(*small).icon(), "sprint_icon");
    auto large = effect.iconContainer();
    EXPECT_EQ(effect.iconContainer(), large);
    EXPECT_NE(small, large);
    EXPECT_EQ(engine.iconsMade, 2);
    EXPECT_EQ(engine.rects[0].width, 39);
    EXPECT_EQ(engine.rects[1].width, 56);
    EXPECT_EQ(large->x, 8);
    EXPECT_EQ(large->y, 13);
    EXPECT_TRUE(effect.negativeEffect);
}

TEST(VX_StatusEffect, IconsFollowTheCurrentLayoutSize) {
    ViewEngine engine;
    // The small icon takes its size from effectIconRect, so it is 28 wide here instead of the
    // default 39.
    engine.effectRect = {0, 0, 28, 28};
    VX_StatusEffect effect(engine, "icon", "Shield", "");
    effect.getSmallEffectGraphic();
    EXPECT_EQ(engine.rects[0].width, 28);
}

TEST(VX_StatusEffect, ReleasedWithoutIconsMakesNone) {
    ViewEngine engine;
    VX_StatusEffect effect(engine, "icon", "Shield", "");
    effect.removeFunction = [](bool) {};
    effect.destruct();
    EXPECT_EQ(engine.iconsMade, 0);
    EXPECT_FALSE(effect.removeFunction);
    EXPECT_EQ(effect.getSmallEffectGraphic(), nullptr);  // nothing is made after the release
    // A repeated release has to be tolerated.
    effect.destruct();
}

TEST(VX_StatusEffect, TapShowsTheCardAndReleaseReturnsToTheUnit) {
    ViewEngine engine;
    VX_StatusEffect effect(engine, "icon", "Immobilized", "Cannot move.");
    VX_StatusEffect other(engine, "icon", "Shield", "");
    auto parent = std::make_shared<platform::DisplayObjectContainer>();
    // Making the small icon is what fills lastTap. The other effect never asks for an icon, so the
    // handler stays this one's.
    parent->addChild(effect.getSmallEffectGraphic());
    engine.lastTap();
    EXPECT_EQ(engine.shown, &effect);
    EXPECT_EQ(engine.views, (std::vector<std::string>{"statusEffect"}));
    other.destruct();  // not the one shown: the view stays
    EXPECT_EQ(engine.views.size(), 1u);
    // Copied before the release so that it can still be run afterwards, when it must not add a
    // third view.
    auto tap = engine.lastTap;
    effect.destruct();
    EXPECT_EQ(engine.views, (std::vector<std::string>{"statusEffect", "unit"}));
    EXPECT_EQ(engine.shown, nullptr);
    EXPECT_EQ(parent->numChildren(), 0);
    tap();  // a tap after the release does nothing
    EXPECT_EQ(engine.views.size(), 2u);
}

TEST(VX_StatusEffect, SuperiorPrefixIsIgnoredInNames) {
    EXPECT_EQ(VX_StatusEffect::baseName("Superior Shield"), "Shield");
    EXPECT_EQ(VX_StatusEffect::baseName("Shield"), "Shield");
    // The prefix counts just at the start; a later one leaves the name whole, trailing space
    // included.
    EXPECT_EQ(VX_StatusEffect::baseName("Shield Superior "), "Shield Superior ");
}

TEST(VX_Modifier, FieldsAndAugmentation) {
    struct Case {
        int amount;
        int delta;
        int expected;
    };
    // Augmentation adds 1 to amounts of 0 or more and -1 to negative ones.
    const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {-2, -1, -3}};
    // The delta is passed as it stands, so the caller picks the sign: -2 with -1 gives -3, one
    // step further from zero.
    for (const Case& c : cases) {
        VX_Modifier m("Bloodlust", c.amount, VX_Modifier::ATTACK);
        m.augmentModifierAmount(c.delta);
        EXPECT_EQ(m.modifierAmount(), c.expected);
    }
    VX_Modifier untyped("Summon Mastery", 1);
    EXPECT_EQ(untyped.modifierType(), "");
    EXPECT_FALSE(untyped.isPermanent());
    VX_Modifier permanent("Sage", -1, VX_Modifier::DEFENSE, true);
    EXPECT_TRUE(permanent.isPermanent());
    EXPECT_EQ(permanent.modifierName(), "Sage");
    EXPECT_EQ(permanent.modifierType(), "Defense");
}

TEST(VX_StatusEffect, DefaultIconShowsTheArtAndTakesTaps) {
    platform::TraceCapture quiet;
    ViewEngine engine;
    VX_StatusEffect effect(engine, "stunned_icon", "Stunned", "", true);
    auto icon = effect.getSmallEffectGraphic();
    auto stage = std::make_shared<platform::Stage>(200, 200);
    stage->addChild(icon);
    icon->x = 10;
    icon->y = 10;
    // The pointer form of the cast yields null for another type, which the assertion reports; the
    // reference form would throw.
    auto* container = dynamic_cast<VX_IconContainer*>(icon.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->drawWidth(), 39u);
    EXPECT_EQ(container->icon(), "stunned_icon");
    // The icon starts at 10 and is 39 wide, so x = 20 lies inside its span of 10 to 49. A tap
    // needs both the press and the release.
    stage->pointerDown(20, 20);
    stage->pointerUp(20, 20);
    EXPECT_EQ(engine.shown, &effect);
    EXPECT_EQ(engine.views, (std::vector<std::string>{"statusEffect"}));
}
