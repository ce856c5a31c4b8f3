// The cyclic-coordinate-descent solver on plain chains (a table of targets), and the IkChain
// component posing transforms in the frame's animation stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/anim/ik.h"
#include "platform/core/core.h"

namespace ph::test {
namespace {

// Two, three or five bones along x from the origin.
IkChain2D straight(std::vector<float> lengths, std::vector<glm::vec2> limits = {}) {
  IkChain2D c;
  for (float l : lengths) {
    c.bones.push_back({l, 0.0f});
    c.angles.push_back(0.0f);
  }
  c.limits = std::move(limits);
  return c;
}

float boneLength(const std::vector<glm::vec2>& p, std::size_t i) { return glm::distance(p[i], p[i + 1]); }

struct TargetCase {
  const char* name;
  std::vector<float> lengths;
  std::vector<glm::vec2> limits;
  glm::vec2 target;
  bool reached;
  float distance;  // expected end distance when not reached (to 0.01)
};

class IkTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(IkTargets, EndsWhereTheTableSays) {
  const TargetCase& tc = GetParam();
  IkChain2D chain = straight(tc.lengths, tc.limits);
  const IkSolveResult r = ikSolveCcd(chain, tc.target, 50, 0.01f);
  const std::vector<glm::vec2> p = ikJointPositions(chain);
  EXPECT_EQ(r.reached, tc.reached);
  EXPECT_NEAR(r.distance, glm::distance(p.back(), tc.target), 1e-4f);
  if (tc.reached)
    EXPECT_LE(r.distance, 0.01f);
  else
    EXPECT_NEAR(r.distance, tc.distance, 0.01f);
  // Bones keep their lengths, and every limit holds.
  for (std::size_t i = 0; i < tc.lengths.size(); ++i) EXPECT_NEAR(boneLength(p, i), tc.lengths[i], 1e-4f) << i;
  for (std::size_t i = 0; i < tc.limits.size(); ++i) {
    EXPECT_GE(chain.angles[i], tc.limits[i].x - 1e-4f) << i;
    EXPECT_LE(chain.angles[i], tc.limits[i].y + 1e-4f) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IkTargets,
    ::testing::Values(
        TargetCase{"Above", {2, 1}, {}, {1.5f, 1.5f}, true, 0},
        TargetCase{"BehindTheBase", {2, 1}, {}, {-1.0f, 1.5f}, true, 0},
        TargetCase{"NearlyStretched", {2, 1}, {}, {0.0f, -2.9f}, true, 0},
        TargetCase{"FiveJointsAround", {1, 1, 1, 1, 1}, {}, {-2.0f, 2.5f}, true, 0},
        // Out of reach: the chain points straight at the target.
        TargetCase{"FarRight", {2, 1}, {}, {10.0f, 0.0f}, false, 7.0f},
        TargetCase{"FarBelow", {1, 1, 1}, {}, {0.0f, -8.0f}, false, 5.0f},
        // Folded: straight along x with the target on that line, nearer than the tip; no joint
        // sees a turn to make until one is bent.
        TargetCase{"FoldedOnTheLine", {2, 1}, {}, {1.5f, 0.0f}, true, 0},
        TargetCase{"FoldedFiveOnTheLine", {1, 1, 1, 1, 1}, {}, {2.0f, 0.0f}, true, 0},
        // Inside the inner circle of a long and a short bone: as close as the fold allows.
        TargetCase{"InsideTheFold", {2, 1}, {}, {0.2f, 0.0f}, false, 0.8f},
        // An elbow that bends only one way reaches a target on that side...
        TargetCase{"LimitedElbowItsWay", {1, 1}, {{-180, 180}, {0, 150}}, {1.0f, 1.0f}, true, 0},
        // ...but cannot fold beyond its limit: at 150 degrees the tip is 2 sin(15) from the base.
        TargetCase{"LimitedElbowFold", {1, 1}, {{-180, 180}, {0, 150}}, {0.0f, 0.0f}, false, 0.5176f}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST(IkSolver, AnAngleOutsideItsLimitsIsBroughtInsideEvenWithTheTargetReached) {
  IkChain2D chain = straight({1, 1}, {{-10, 10}, {-10, 10}});
  chain.angles = {90.0f, 0.0f};
  const glm::vec2 tip = ikJointPositions(chain).back();
  ikSolveCcd(chain, tip, 10, 0.01f);
  EXPECT_LE(chain.angles[0], 10.0f);
}

// ---------------------------------------------------------------- the component

class IkChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    IkSolver::install(engine);
    // A crane on a base turned by 90 degrees: the arm points up, the forearm on, the hook at the tip.
    base = &engine.createObject("base");
    base->transform().setLocalEulerAngles({0, 0, 90});
    base->transform().setPosition({1, 1, 0});
    arm = &engine.createObject("arm", &base->transform());
    forearm = &engine.createObject("forearm", &arm->transform());
    forearm->transform().setLocalPosition({2, 0, 0});
    hook = &engine.createObject("hook", &forearm->transform());
    hook->transform().setLocalPosition({1, 0, 0});
    goal = &engine.createObject("goal");
  }
  IkChain& chainOnHook(int length = 2) {
    IkChain& c = hook->addComponent<IkChain>();
    c.target = &goal->transform();
    c.chainLength = length;
    c.iterations = 20;
    return c;
  }
  Engine engine;
  SceneObject *base = nullptr, *arm = nullptr, *forearm = nullptr, *hook = nullptr, *goal = nullptr;
};

TEST_F(IkChainTest, TheHookFollowsItsTargetInTheFrame) {
  EXPECT_NEAR(glm::distance(hook->transform().position(), glm::vec3(1, 4, 0)), 0, 1e-4f);  // straight up
  chainOnHook();
  goal->transform().setPosition({2.5f, 2.5f, 0});
  engine.frame(1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(hook->transform().position(), goal->transform().position()), 0, 0.01f);
  // Only the joints turn: the base and the hook's own place on the forearm stay.
  EXPECT_NEAR(base->transform().localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(forearm->transform().position(), arm->transform().position()), 2.0f, 1e-4f);
}

TEST_F(IkChainTest, LimitsAreOnTheJointsLocalTurnFromTheTopDown) {
  IkChain& c = chainOnHook();
  c.limits = {{-20, 20}, {-5, 5}};
  goal->transform().setPosition({-3, 1, 0});  // far to the left: the arm would lie down
  engine.frame(1.0f / 60.0f);
  auto local = [](SceneObject* o) {
    float z = o->transform().localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  };
  EXPECT_NEAR(local(arm), 20.0f, 1e-2f);
  EXPECT_NEAR(local(forearm), 5.0f, 1e-2f);
}

TEST_F(IkChainTest, ADisabledChainOrOneWithoutTargetKeepsItsPose) {
  IkChain& c = chainOnHook();
  goal->transform().setPosition({3, 1, 0});
  c.setEnabled(false);
  engine.frame(1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(hook->transform().position(), glm::vec3(1, 4, 0)), 0, 1e-4f);
  c.setEnabled(true);
  c.target = nullptr;
  engine.frame(1.0f / 60.0f);
  EXPECT_NEAR(glm::distance(hook->transform().position(), glm::vec3(1, 4, 0)), 0, 1e-4f);
  EXPECT_FALSE(c.solve());
}

}  // namespace
}  // namespace ph::test
