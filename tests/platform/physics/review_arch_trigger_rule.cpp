// Trigger callbacks need a trigger on either side and a rigid body on either side; a static
// trigger grown by a scale change reaches what its new shape covers.
#include "physics_scene.h"

namespace phtest {
namespace {

// One pairing of two colliders: whether each is a trigger, whether each carries a rigid body, and
// whether both sides should then hear an enter.
struct TriggerCase {
  const char* what;
  bool firstTrigger, firstBody, secondTrigger, secondBody;
  bool expectEnter;
};

class TriggerRule : public PhysicsScene, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerRule, EnterFiresOnlyWithATriggerAndARigidBody) {
  const TriggerCase c = GetParam();
  // Leaves out the rigid body when `body` is false, which makes the collider static. Kinematic
  // bodies don't fall or get pushed, so the boxes keep their overlap during the step.
  auto make = [&](const char* name, glm::vec2 at, bool trigger, bool body) -> Recorder& {
    auto& col = box(name, at, {1, 1});
    col.isTrigger = trigger;
    if (body) col.object().addComponent<ph::RigidBody>().bodyType = ph::BodyType::Kinematic;
    return col.object().addComponent<Recorder>();
  };
  Recorder& a = make("first", {0, 0}, c.firstTrigger, c.firstBody);
  // Unit boxes centred half a unit apart share the strip from x = 0 to 0.5.
  Recorder& b = make("second", {0.5f, 0}, c.secondTrigger, c.secondBody);
  steps(1);
  // Checking for empty first keeps `front()` off an empty list. Comparing with `expectEnter` tests
  // both outcomes.
  EXPECT_EQ(!a.seen.empty() && a.seen.front() == "enter second", c.expectEnter) << c.what;
  EXPECT_EQ(!b.seen.empty() && b.seen.front() == "enter first", c.expectEnter) << c.what;
  if (!c.expectEnter) {
    // Stricter than the checks above, which would also pass if some other callback came first.
    EXPECT_TRUE(a.seen.empty() && b.seen.empty()) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerRule,
    ::testing::Values(TriggerCase{"static trigger, moving body", true, false, false, true, true},
                      TriggerCase{"trigger on the body, static solid", true, true, false, false, true},
                      TriggerCase{"two triggers, one body", true, false, true, true, true},
                      TriggerCase{"two static triggers", true, false, true, false, false},
                      TriggerCase{"two solids, one body", false, false, false, true, false}));

TEST_F(PhysicsScene, AStaticTriggerGrownByScaleReachesABody) {
  auto& zone = box("zone", {0, 0}, {1, 1});
  zone.isTrigger = true;
  auto& zoneSeen = zone.object().addComponent<Recorder>();
  auto& ball = circle("ball", {2, 0}, 0.25f);
  ball.object().addComponent<ph::RigidBody>().bodyType = ph::BodyType::Kinematic;
  // The zone ends at x = 0.5 and the ball starts at 1.75, so nothing may be recorded before the
  // scale changes.
  steps(2);
  EXPECT_TRUE(zoneSeen.seen.empty());
  zone.transform().setLocalScale({4, 1, 1});  // now reaches from -2 to 2: the ball's edge is inside
  steps(1);
  EXPECT_EQ(zoneSeen.seen, std::vector<std::string>{"enter ball"});
  zone.transform().setLocalScale({1, 1, 1});
  steps(1);
  // The earlier enter is still in the list, so only the last entry is compared.
  EXPECT_EQ(zoneSeen.seen.back(), "exit ball");
}

}  // namespace
}  // namespace phtest
