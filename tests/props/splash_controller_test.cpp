// The scene splash: it uncovers the scene on the first frame and covers it again on request.
#include "platform/core/screen.h"
#include "splash_fixture.h"

namespace playhouse::test {
namespace {

using SplashTest = SplashFixture;

// One frame is enough for a state change to show, while the curtain itself gets longer: 1.2 s to
// clear the middle of the screen and 0.8 s to cover it again.
TEST_F(SplashTest, CoversTheSceneAtFirstUncoversItAndCoversItAgainWhenClosed) {
  frames(1);
  EXPECT_EQ(SplashController::instance.get(), &splash());
  EXPECT_EQ(splashState(), "splash_open");
  EXPECT_TRUE(splashCovers());
  seconds(1.2f);
  EXPECT_FALSE(splashCovers());
  splash().CloseSplash();
  frames(1);
  EXPECT_EQ(splashState(), "splash_close");
  seconds(0.8f);
  EXPECT_TRUE(splashCovers());
  splash().OpenSplash();
  seconds(1.2f);
  EXPECT_FALSE(splashCovers());
}

// The first wait ends the opening that starts with the scene, so that every pass begins with an
// open curtain.
TEST_F(SplashTest, TheClosedCurtainFillsScreensOfEveryShape) {
  seconds(1.2f);
  // The shapes are 16:9, 20:9 and 4:3. Each pass ends by opening the splash again, or the next
  // size would start with a curtain that is already closed.
  for (glm::ivec2 size : {glm::ivec2(1920, 1080), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    ph::screen::setSize(size.x, size.y);
    splash().CloseSplash();
    seconds(0.9f);
    const UiRect r = ui::screenRect(splash().transform().find("curtain")->object());
    EXPECT_NEAR(r.min.x, 0.0f, 0.5f);
    EXPECT_NEAR(r.min.y, 0.0f, 0.5f);
    EXPECT_NEAR(r.size.x, float(size.x), 0.5f);
    EXPECT_NEAR(r.size.y, float(size.y), 0.5f);
    splash().OpenSplash();
    seconds(1.2f);
  }
}

TEST_F(SplashTest, TheNewestSplashIsTheOneReached) {
  SceneObject* second = nullptr;
  {
    // The block closes the load scope before the next frame, since the new splash comes alive only
    // then.
    Engine::LoadScope scope;
    second = engine().instantiate(TemplateRef{"scene_splash", {}});
  }
  ASSERT_NE(second, nullptr);
  frames(1);
  EXPECT_EQ(SplashController::instance.get(), second->getComponent<SplashController>());
}

TEST_F(SplashTest, TheCheckerNamesASplashWithoutItsPlayerOrStates) {
  // The scope stays open through both checks, so the bare splash is not started while its fields
  // are incomplete.
  Engine::LoadScope scope;
  SceneObject& bare = engine().createObject("bare_splash");
  SplashController& s = bare.addComponent<SplashController>();
  std::vector<std::string> problems;
  s.classInfo().validateAll(s, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("AnimationPlayer"), std::string::npos);

  bare.addComponent<AnimationPlayer>().clips = {{"splash_open", {}}};
  s.openingAnimation = {"splash_open", {}};
  s.closingAnimation = {"curtain_drop", {}};
  // The checker appends to the list, so the first complaint must go before the second count.
  problems.clear();
  s.classInfo().validateAll(s, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("closingAnimation: \"curtain_drop\""), std::string::npos);
}

}  // namespace
}  // namespace playhouse::test
