#include <gtest/gtest.h>

#include <filesystem>

#include "../../vx/support/UnitBattle.hpp"
#include "BuiltArt.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/render/Renderer.hpp"
#include "vx/abilities/abilityContainers/VX_UnitAction.hpp"
#include "vx/abilities/actions/spells/attackSpells/VX_FireBall.hpp"
#include "view/animations/VX_BoardPictures.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "view/animations/spellAnimations/VX_FireBallAnimation.hpp"
#include "vx/services/VX_BoardMarks.hpp"

using namespace vxtest;

namespace {

// The board of an animated battle drawn headless at the moments a player sees: figures in
// the middle of an attack and a fireball in flight. The pictures are written beside the
// test binary (screens/) for a person to look at.
class BoardScreenshotTest : public UnitBattleTest {
protected:
    void SetUp() override {
        UnitBattleTest::SetUp();
        ASSERT_EQ(useBuiltArt(), "");
        VX_BoardPictures::install();
        start({Side{"Alice", 0, {4, 7, 5}, {7, 6, 5}, {12, 6, 6}}, Side{"Bob", 1, {2, 1, 5}, {6, 5, 4}, {}}}, true);
        settle();
    }
    void TearDown() override {
        VX_SpellVisuals::animationFactory = nullptr;
        VX_BoardMarks::hooks = {};
        UnitBattleTest::TearDown();
    }
    std::shared_ptr<platform::BitmapData> shoot(const std::string& name) {
        auto image = platform::renderToImage(*engine().grid, 832, 704, 0xFF000000);
        const std::string dir = std::string(VX_BIN_DIR) + "/screens";
        std::filesystem::create_directories(dir);
        platform::saveImagePng(*image, dir + "/" + name + ".png");
        return image;
    }
    // How many pixels of the square differ between two pictures.
    static int changed(const platform::BitmapData& a, const platform::BitmapData& b, int col, int row) {
        int n = 0;
        for (int y = row * 64; y < row * 64 + 64; ++y)
            for (int x = col * 64; x < col * 64 + 64; ++x) n += a.getPixel(x, y) != b.getPixel(x, y);
        return n;
    }
};

TEST_F(BoardScreenshotTest, FiguresMidAttackAndAFireballInFlight) {
    auto& bard = unit(5);
    auto* figure = dynamic_cast<VX_UnitModel*>(bard.unitModel.get());
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->hasArt());
    tick(2);
    EXPECT_TRUE(figure->idlePoseCached());  // the resting pose draws as one bitmap
    const auto idle = shoot("board-idle");
    // The bard (5,4) strikes the paladin (6,5); the paladin guards against the miss.
    main->addToCommandQue(attackCmd(5, 2, "1,1,1,1"));
    for (int i = 0; i < 400 && figure->currentAnimationName != "Attack"; ++i) tick();
    ASSERT_EQ(figure->currentAnimationName, "Attack");
    tick(36);
    const auto attack = shoot("figures-mid-attack");
    EXPECT_GT(changed(*idle, *attack, 5, 4), 200);  // the attacker's pose
    settle();
    // Bob's sorceress (1,5) casts a fireball at the paladin (6,5).
    auto& sorceress = unit(4);
    sorceress.appendAbility(std::make_shared<VX_UnitAction>(sorceress, std::make_shared<VX_FireBall>()));
    main->addToCommandQue(uA(4, sorceress.numAbilities() - 1,
                             "pTT=u|pT=2|sTT=u|sT=3,1,5|dR=20,20,1,1;1,1,1,1;20,1,1,1;15,15,15,15"));
    auto* layer = engine().grid->getLayer("animationsLayer");
    std::shared_ptr<VX_FireBallAnimation> ball;
    for (int i = 0; i < 1200 && !ball; ++i) {
        tick();
        for (int c = 0; c < layer->numChildren() && !ball; ++c)
            ball = std::dynamic_pointer_cast<VX_FireBallAnimation>(layer->getChildAt(c));
    }
    ASSERT_TRUE(ball);
    tick(12);
    const auto flight = shoot("spell-in-flight");
    // Twelve frames in, the ball stands between the squares, off the caster's square.
    const int col = static_cast<int>(ball->x / 64), row = static_cast<int>(ball->y / 64);
    EXPECT_GT(col, 1);
    EXPECT_LT(col, 6);
    EXPECT_GT(changed(*idle, *flight, col, row), 100);
    ball.reset();
    settle();
}

}  // namespace
