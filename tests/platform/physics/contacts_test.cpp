// Rigid bodies in the fixed step, and trigger enter, stay and exit over a few steps.
#include "platform/physics/physics_scene.h"

namespace ph::test {
namespace {

using Names = std::vector<std::string>;

class Contacts : public PhysicsScene {
 protected:
  // A perch-like trigger box at the origin, and a small circle that a kinematic body carries.
  void SetUp() override {
    auto& t = box("perch", {0, 0}, {1, 1});
    t.isTrigger = true;
    perch = &t.object().addComponent<Recorder>();
  }
  ph::RigidBody& flyer(glm::vec2 at, glm::vec2 velocity) {
    auto& c = circle("bird", at, 0.25f);
    auto& rb = c.object().addComponent<ph::RigidBody>();
    rb.bodyType = ph::BodyType::Kinematic;
    rb.velocity = velocity;
    bird = &c.object().addComponent<Recorder>();
    return rb;
  }
  Recorder* perch = nullptr;
  Recorder* bird = nullptr;
};

TEST_F(Contacts, EnterStayAndExitReachBothObjects) {
  // 0.25 units a step: outside, touching for four steps, outside again.
  flyer({-1.5f, 0}, {12.5f, 0});
  steps(2);
  EXPECT_TRUE(perch->seen.empty());
  steps(4);
  EXPECT_EQ(perch->seen, (Names{"enter bird", "stay bird", "stay bird", "stay bird"}));
  EXPECT_EQ(bird->seen, (Names{"enter perch", "stay perch", "stay perch", "stay perch"}));
  steps(4);
  EXPECT_EQ(perch->seen.back(), "exit bird");
  EXPECT_EQ(std::count(perch->seen.begin(), perch->seen.end(), "exit bird"), 1);
  EXPECT_EQ(bird->seen.back(), "exit perch");
}

TEST_F(Contacts, ABodyMovedByCodeEntersToo) {
  ph::RigidBody& rb = flyer({-3, 0}, {0, 0});
  steps(1);
  rb.transform().setPosition({-0.2f, 0.1f, 0});  // moved by a behaviour, as a flying bird is
  steps(1);
  EXPECT_EQ(perch->seen, Names{"enter bird"});
  EXPECT_NEAR(rb.transform().position().x, -0.2f, 1e-5f) << "a kinematic body without velocity stays put";
}

TEST_F(Contacts, NoContactWithoutARigidBodyOrWithADisabledCollider) {
  auto& still = circle("stone", {0.2f, 0}, 0.25f);  // static on a static trigger: nothing
  auto* stone = &still.object().addComponent<Recorder>();
  steps(3);
  EXPECT_TRUE(perch->seen.empty());
  EXPECT_TRUE(stone->seen.empty());

  flyer({0, 0.2f}, {0, 0});
  steps(2);
  EXPECT_EQ(perch->seen, (Names{"enter bird", "stay bird"}));
  engine.find("bird")->getComponent<ph::Collider>()->setEnabled(false);
  EXPECT_EQ(perch->seen.back(), "exit bird") << "a collider that leaves ends its contacts at once";
  steps(2);
  EXPECT_EQ(perch->seen.size(), 3u);
}

// As a perch does with the bird flying to it: destroyed in the enter callback, gone by the frame's end.
class Eater : public Recorder {
 public:
  void onTriggerEnter(ph::Collider& c) override {
    Recorder::onTriggerEnter(c);
    ph::Engine::get().destroy(c.object());
  }
};

TEST_F(Contacts, DestroyingTheEnteringObjectEndsTheContact) {
  auto* eater = &engine.find("perch")->addComponent<Eater>();
  flyer({0, 0}, {0, 0});
  steps(3);
  EXPECT_EQ(eater->seen, (Names{"enter bird", "exit bird"}));
  EXPECT_EQ(engine.find("bird"), nullptr);
}

TEST_F(PhysicsScene, DynamicBodiesFallCollideAndTakeImpulses) {
  auto& ground = box("ground", {0, -5}, {20, 1});
  (void)ground;
  auto& crate = box("crate", {0, 0}, {1, 1});
  auto& falling = crate.object().addComponent<ph::RigidBody>();
  auto& floating = box("balloon", {5, 0}, {1, 1}).object().addComponent<ph::RigidBody>();
  floating.gravityScale = 0;
  auto& pushed = box("puck", {-5, 0}, {1, 1}).object().addComponent<ph::RigidBody>();
  pushed.gravityScale = 0;
  pushed.mass = 2;
  pushed.addImpulse({4, 0});
  EXPECT_FLOAT_EQ(pushed.velocity.x, 2.0f) << "impulse / mass, at once";

  steps(25);  // half a second of free fall
  EXPECT_NEAR(falling.transform().position().y, -0.5f * 9.81f * 0.25f, 0.15f);
  EXPECT_LT(falling.velocity.y, -4.5f);
  EXPECT_EQ(floating.transform().position(), glm::vec3(5, 0, 0));
  EXPECT_NEAR(pushed.transform().position().x, -5 + 2 * 0.5f, 1e-3f);

  steps(100);  // landed on the ground and resting on it
  EXPECT_NEAR(falling.transform().position().y, -4.0f, 0.05f);
  EXPECT_NEAR(falling.velocity.y, 0.0f, 0.05f);

  floating.velocity = {0, 1};  // code sets the velocity; the body takes it
  steps(50);
  EXPECT_NEAR(floating.transform().position().y, 1.0f, 1e-3f);
}

TEST_F(PhysicsScene, KinematicBodiesIgnoreGravityAndMoveByVelocity) {
  auto& c = box("lift", {0, 0}, {1, 1});
  auto& rb = c.object().addComponent<ph::RigidBody>();
  rb.bodyType = ph::BodyType::Kinematic;
  rb.velocity = {0, 2};
  steps(50);
  EXPECT_NEAR(rb.transform().position().y, 2.0f, 1e-3f);
  EXPECT_EQ(names(world->overlapPoint({0, 2}, defaults())), Names{"lift"}) << "queries see where the body went";
  rb.setEnabled(false);  // back to a static collider where the object now stands
  steps(5);
  EXPECT_NEAR(rb.transform().position().y, 2.0f, 1e-3f);
  EXPECT_EQ(names(world->overlapPoint({0, 2}, defaults())), Names{"lift"});
}

// Trigger callbacks need a trigger on either side and a rigid body on either side; a static
// trigger grown by a scale change reaches what its new shape covers.

struct TriggerCase {
  const char* what;
  bool firstTrigger, firstBody, secondTrigger, secondBody;
  bool expectEnter;
};

class TriggerRule : public PhysicsScene, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerRule, EnterFiresOnlyWithATriggerAndARigidBody) {
  const TriggerCase c = GetParam();
  auto make = [&](const char* name, glm::vec2 at, bool trigger, bool body) -> Recorder& {
    auto& col = box(name, at, {1, 1});
    col.isTrigger = trigger;
    if (body) col.object().addComponent<ph::RigidBody>().bodyType = ph::BodyType::Kinematic;
    return col.object().addComponent<Recorder>();
  };
  Recorder& a = make("first", {0, 0}, c.firstTrigger, c.firstBody);
  Recorder& b = make("second", {0.5f, 0}, c.secondTrigger, c.secondBody);
  steps(1);
  EXPECT_EQ(!a.seen.empty() && a.seen.front() == "enter second", c.expectEnter) << c.what;
  EXPECT_EQ(!b.seen.empty() && b.seen.front() == "enter first", c.expectEnter) << c.what;
  if (!c.expectEnter) {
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
  steps(2);
  EXPECT_TRUE(zoneSeen.seen.empty());
  zone.transform().setLocalScale({4, 1, 1});  // now reaches from -2 to 2: the ball's edge is inside
  steps(1);
  EXPECT_EQ(zoneSeen.seen, std::vector<std::string>{"enter ball"});
  zone.transform().setLocalScale({1, 1, 1});
  steps(1);
  EXPECT_EQ(zoneSeen.seen.back(), "exit ball");
}

}  // namespace
}  // namespace ph::test
