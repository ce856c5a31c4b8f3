// The small mechanics in a fixture room (fixtures/mechanics.json), driven through the input
// model: a crane arm on an inverse-kinematics chain with a hook that faces a focus point, a lever
// hinge without one, a half-drawn sheet and a pencil, a full sheet under an eraser, and a puck.
#include <cmath>
#include <set>
#include <tuple>

#include "platform/core/loader.h"
#include "room_fixture.h"

namespace playhouse::test {
namespace {

class MechanicsTest : public RoomFixture {
 protected:
  MechanicsTest() {
    std::vector<std::string> problems;
    {
      Engine::LoadScope scope;
      problems = runtime_.loader().buildScene(PH_TEST_DIR "/props/fixtures/mechanics.json");
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    frames(1);
  }
  SceneObject& at(const std::string& path) {
    SceneObject* o = engine().find("/mechanics/" + path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  static glm::vec2 xy(const glm::vec3& p) { return {p.x, p.y}; }
  float alphaOf(const std::string& paper) { return at(paper).getComponent<Sprite>()->color.a; }
};

// ---------------------------------------------------------------- hinge machines

TEST_F(MechanicsTest, TheCraneArmBendsAfterTheFingerAndItsHookTurnsToTheFocus) {
  Transform& hook = at("crane_arm/crane_forearm/crane_hook").transform();
  press({-3, 2});
  EXPECT_TRUE(CameraController::stop);
  for (glm::vec2 p : {glm::vec2(-2.5f, 1.8f), glm::vec2(-2, 1.5f), glm::vec2(-1.2f, 1.2f)}) moveTo(p);
  frames(30);  // the finger rests: the hook goes on turning
  EXPECT_NEAR(glm::distance(xy(at("crane_target").transform().position()), glm::vec2(-1.2f, 1.2f)), 0, 1e-4f);
  EXPECT_NEAR(glm::distance(xy(hook.position()), glm::vec2(-1.2f, 1.2f)), 0, 0.01f);
  // The arm's bones keep their lengths; the hook now faces the focus point below.
  EXPECT_NEAR(glm::distance(at("crane_arm").transform().position(), at("crane_arm/crane_forearm").transform().position()),
              2.0f, 1e-4f);
  const glm::vec3 toFocus = at("focus").transform().position() - hook.position();
  const glm::vec3 facing = hook.rotation() * glm::vec3(1, 0, 0);
  EXPECT_GT(glm::dot(glm::normalize(glm::vec2(toFocus)), glm::vec2(facing)), 0.99f);
  release();
  EXPECT_FALSE(CameraController::stop);
}

TEST_F(MechanicsTest, AHingeWithoutFocusPointOnlyMovesItsTargetByTheOffsetOfThePress) {
  Transform& lever = at("lever").transform();
  const glm::quat turn = lever.rotation();
  press({3, 3});  // the target stands one unit below the lever
  moveTo({4, 4});
  moveTo({5, 3.5f});
  EXPECT_NEAR(glm::distance(xy(at("lever_target").transform().position()), glm::vec2(5, 2.5f)), 0, 1e-4f);
  EXPECT_EQ(lever.rotation(), turn);
  EXPECT_EQ(xy(lever.position()), glm::vec2(3, 3));
  release();
}

TEST_F(MechanicsTest, WhileAPanelHoldsTheTouchTheHingeLeavesTheCameraAlone) {
  GameManager::Instance().ForUI = true;
  press({3, 3});
  EXPECT_FALSE(CameraController::stop);
  CameraController::stop = true;  // held by the panel
  release();
  EXPECT_TRUE(CameraController::stop);
}

// ---------------------------------------------------------------- paper

TEST_F(MechanicsTest, APencilOnAHalfDrawnSheetCompletesItAtAQuarterASecond) {
  press({-1, -3});
  moveTo({-0.5f, -1.5f});
  moveTo({0, 0});
  const float start = alphaOf("paper_half");
  EXPECT_NEAR(start, 0.5f, 0.011f);
  seconds(1.0f);
  EXPECT_NEAR(alphaOf("paper_half"), start + 0.25f, 0.011f);
  seconds(1.0f);
  EXPECT_GE(alphaOf("paper_half"), 0.99f);
  seconds(0.5f);
  // Full: it stops, passing 1 by less than one step's change.
  EXPECT_GE(alphaOf("paper_half"), 1.0f);
  EXPECT_LT(alphaOf("paper_half"), 1.0f + 0.02f * 0.25f);
  release();
}

TEST_F(MechanicsTest, AnEraserBlanksAFullSheetIn2sThenKeepsChangingTheHiddenPicture) {
  Sprite& sheet = *at("paper_full").getComponent<Sprite>();
  seconds(1.0f);
  EXPECT_NEAR(sheet.color.a, 0.5f, 0.011f);
  EXPECT_EQ(sheet.color.r, 1.0f);
  seconds(1.05f);
  EXPECT_LE(sheet.color.a, 0.0f);
  EXPECT_GT(sheet.color.a, -0.02f * 0.5f);
  std::set<std::string> shown;
  for (int i = 0; i < 20; ++i) {
    frames(2);
    shown.insert(sheet.picture.key());
  }
  EXPECT_GT(shown.size(), 1u);
  EXPECT_LE(sheet.color.a, 0.0f);  // still blank: the new pictures stay unseen
}

// ---------------------------------------------------------------- force-drag object

class SwipeTest : public MechanicsTest, public ::testing::WithParamInterface<std::tuple<float, int>> {};

TEST_P(SwipeTest, ASwipeFarEnoughPushesTheOtherWayNot) {
  const auto [dx, push] = GetParam();
  Drag_FOrce_object& puck = *at("puck").getComponent<Drag_FOrce_object>();
  press({-5, 3});
  moveTo({-5 + dx * 0.5f, 3});
  moveTo({-5 + dx, 3});
  EXPECT_TRUE(GameManager::Instance().ForUI);
  EXPECT_TRUE(GameManager::Instance().ForMiniGame);
  EXPECT_EQ(puck.stop_movement, push != 0);
  EXPECT_EQ(puck.adforce_right, push > 0);
  EXPECT_EQ(puck.adforce_left, push < 0);
  EXPECT_EQ(at("puck").getComponent<Collider>()->enabled(), push == 0);
  release();
  // The pointer up lowers the flags, pushed or not.
  EXPECT_FALSE(GameManager::Instance().ForUI);
  EXPECT_FALSE(GameManager::Instance().ForMiniGame);
  if (push == 0) {
    EXPECT_EQ(puck.rd->velocity, glm::vec2(0.0f));
    return;
  }
  // Slowed by 0.06 a frame from the push's 6 units a second: the frame of the push and the release.
  EXPECT_NEAR(puck.rd->velocity.x, push * (6.0f - 0.06f * 2), 1e-4f);
  seconds(1.0f);
  EXPECT_NEAR(puck.rd->velocity.x, push * (6.0f - 0.06f * 62), 1e-3f);
  EXPECT_GT(push * (at("puck").transform().position().x + 5), 2.0f);
  seconds(2.0f);  // 3 s after the push: ready again
  EXPECT_EQ(puck.rd->velocity, glm::vec2(0.0f));
  EXPECT_TRUE(at("puck").getComponent<Collider>()->enabled());
  EXPECT_FALSE(puck.stop_movement || puck.adforce_left || puck.adforce_right || puck.off);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SwipeTest,
                         // 4 units as the finger gives them: the way from world to screen and back
                         // rounds by a millionth, so the swipe ends a hair beyond.
                         ::testing::Values(std::tuple{3.9f, 0}, std::tuple{4.0005f, 1}, std::tuple{-3.0f, -1},
                                           std::tuple{-2.9f, 0}),
                         [](const auto& info) {
                           const float dx = std::get<0>(info.param);
                           return std::string(dx < 0 ? "Left" : "Right") + std::to_string(int(std::abs(dx) * 10));
                         });

TEST_F(MechanicsTest, OneSwipeGivesOnePushAndSwipesDuringItAreNotHeard) {
  Drag_FOrce_object& puck = *at("puck").getComponent<Drag_FOrce_object>();
  press({-5, 3});
  moveTo({-0.9f, 3});
  moveTo({-9, 3});  // back past the left threshold in the same swipe
  EXPECT_TRUE(puck.adforce_right);
  EXPECT_FALSE(puck.adforce_left);
  int pushes = 0;
  for (const auto& l : log::captured()) pushes += l.text.rfind("Add force", 0) == 0;
  EXPECT_EQ(pushes, 1);
  release();
}

}  // namespace
}  // namespace playhouse::test
