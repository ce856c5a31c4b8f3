// Placements and questions beyond what the physics can hold (not a number, overflowing, or finite
// but enormous) never reach Box2D, whose own checks would stop the program.
#include <functional>
#include <limits>

#include "physics_scene.h"

namespace phtest {
namespace {

using Names = std::vector<std::string>;

constexpr float kInf = std::numeric_limits<float>::infinity();
// The largest float is about 3.4e38, so this value is finite by itself, while kBig * 10 or kBig +
// kBig becomes infinity.
constexpr float kBig = 3e38f;  // two of them overflow

// Counts captured log lines, not occurrences: each comparison adds 0 or 1. The fixture clears the
// capture when it is built, so the count starts afresh in every test.
std::size_t linesHolding(const std::string& text) {
  std::size_t n = 0;
  for (const auto& l : ph::log::captured()) n += l.text.find(text) != std::string::npos;
  return n;
}

// One way to ruin a placement. The parent is passed along for the case that needs two transforms;
// the others leave it unnamed and untouched.
struct Spoil {
  const char* name;
  std::function<void(ph::Transform&, ph::Transform& parent)> apply;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure in
// place of raw bytes.
void PrintTo(const Spoil& s, std::ostream* os) { *os << s.name; }

const Spoil kSpoils[] = {
    {"position 1e39", [](ph::Transform& t, ph::Transform&) { t.setPosition({kBig * 10, 0, 0}); }},
    {"position 1e308", [](ph::Transform& t, ph::Transform&) { t.setPosition({0, float(1e308), 0}); }},
    {"position not a number", [](ph::Transform& t, ph::Transform&) { t.setPosition({std::nanf(""), 0, 0}); }},
    {"position 1e30", [](ph::Transform& t, ph::Transform&) { t.setPosition({0, 1e30f, 0}); }},
    {"rotation 1e39", [](ph::Transform& t, ph::Transform&) { t.setEulerAngles({0, 0, kBig * 10}); }},
    {"scale 1e39", [](ph::Transform& t, ph::Transform&) { t.setLocalScale({kInf, kInf, 1}); }},
    {"scale 1e30", [](ph::Transform& t, ph::Transform&) { t.setLocalScale({1e30f, 1e30f, 1}); }},
    {"scale 1e20 on one axis", [](ph::Transform& t, ph::Transform&) { t.setLocalScale({1e20f, 1, 1}); }},
    {"parent and child overflow",
     [](ph::Transform& t, ph::Transform& parent) {
       // Each position is finite alone, but the child's world x would be 3e38 + 3e38 = 6e38, past
       // the float range. Only a check on the combined placement can notice it.
       parent.setPosition({kBig, 0, 0});
       t.setParent(&parent, false);
       t.setLocalPosition({kBig, 0, 0});
     }},
};

// PhysicsScene already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class OutOfReach : public PhysicsScene, public ::testing::WithParamInterface<std::tuple<Spoil, bool>> {};

TEST_P(OutOfReach, TheColliderKeepsItsLastValidPlaceAndTheLogSaysSoOnce) {
  const auto& [spoil, rigid] = GetParam();
  auto& held = box("held", {0, 0}, {1, 1});
  // Without gravity the body stays at the origin, where the queries below look for it.
  if (rigid) held.object().addComponent<ph::RigidBody>().gravityScale = 0;
  auto& parent = object("parent", {0, 0});
  box("other", {5, 0}, {1, 1});
  // These steps give held a valid place to fall back on before it is spoilt.
  steps(2);
  spoil.apply(held.transform(), parent.transform());
  steps(3);
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{"held"});
  EXPECT_EQ(names(world->raycast({-5, 0}, {1, 0}, 20, defaults())), (Names{"held", "other"}));
  // With a RigidBody on the object the message names the body, otherwise the collider, and three
  // bad steps yield one line.
  EXPECT_EQ(linesHolding("/held: " + std::string(rigid ? "RigidBody" : "BoxCollider") + " is placed out of reach"),
            1u);
  spoil.apply(held.transform(), parent.transform());  // again, and still once
  steps(2);
  EXPECT_EQ(linesHolding("is placed out of reach"), 1u);

  // A spoil may have touched the parent, scale, rotation or position, so all four are put back.
  // The parent goes first, since it may itself stand at 3e38.
  held.transform().setParent(nullptr, false);
  held.transform().setLocalScale({1, 1, 1});
  held.transform().setRotation(glm::quat(1, 0, 0, 0));
  held.transform().setPosition({-3, 0, 0});  // placed well again: it goes there
  steps(1);
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty());
  EXPECT_EQ(names(world->overlapPoint({-3, 0}, defaults())), Names{"held"});
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfReach, ::testing::Combine(::testing::ValuesIn(kSpoils), ::testing::Bool()),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, so "position 1e39" with true becomes position_1e39_rigid.
                           std::string n = std::string(std::get<0>(info.param).name) +
                                           (std::get<1>(info.param) ? " rigid" : " static");
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST_F(PhysicsScene, AColliderMadeOutOfReachHasNoShapeUntilPlacedWell) {
  for (bool rigid : {false, true}) {
    const std::string name = rigid ? "thrown" : "lost";
    auto& o = object(name, {0, 0});
    // The position is bad before the collider exists, so there is no earlier valid place to keep.
    o.transform().setPosition({kInf, 0, 0});
    if (rigid) o.addComponent<ph::RigidBody>();
    o.addComponent<ph::BoxCollider>().size = {1, 1};
    steps(2);
    EXPECT_FALSE(o.getComponent<ph::BoxCollider>()->hasShape()) << name;
    o.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{name});
    // Clears the origin, or the next pass would find this object there as well.
    o.setActive(false);
  }
  EXPECT_TRUE(ph::log::contains("/lost: BoxCollider is placed out of reach"));
  EXPECT_TRUE(ph::log::contains("/thrown: RigidBody is placed out of reach"));
}

TEST_F(PhysicsScene, SimulationNumbersThatAreNotNumbersAreNotTaken) {
  auto& body = box("thrown", {3, 0}, {1, 1}).object().addComponent<ph::RigidBody>();
  body.gravityScale = std::nanf("");
  body.angularVelocity = kInf;
  steps(3);
  const glm::vec3 at = body.transform().position();  // falls as with the usual gravity, and never turns
  // Gravity acts along y alone, so x must stay exactly as placed.
  EXPECT_EQ(at.x, 3.0f);
  EXPECT_LT(at.y, 0.0f);
  EXPECT_TRUE(std::isfinite(at.y));
  EXPECT_EQ(body.transform().eulerAngles().z, 0.0f);
}

// Questions whose numbers are enormous find what a sound question there would (nothing far out,
// and only what holds the start when the ray's end rounds to its start), never a stop.
TEST_F(PhysicsScene, QueriesWithEnormousNumbersAnswerWithoutStopping) {
  box("box", {0, 0}, {2, 2});
  circle("ball", {3, 0}, 1);
  steps(1);
  struct Ray {
    const char* name;
    glm::vec2 origin, direction;
    float distance;
    Names expected;
  };
  // In the slanted case the line y = x crosses the box but passes 3 / sqrt(2) = 2.12 from the
  // ball's centre, more than its radius of 1.
  const Ray rays[] = {
      {"from far below, unlimited", {0, -1e15f}, {0, 1}, kInf, {}},
      {"from far below, downwards", {0, -1e15f}, {0, -1}, kInf, {}},
      {"from 1e30 towards the scene", {1e30f, 0}, {-1, 0}, 1e30f, {}},
      {"from the edge of float", {kBig, kBig}, {1, 1}, kBig, {}},
      {"a length that rounds to nothing", {0, 0}, {1, 0}, 1e-30f, {"box"}},
      {"a length that rounds to nothing outside", {-5, 0}, {1, 0}, 1e-30f, {}},
      {"an enormous direction", {-5, 0}, {kBig, 0}, 20, {"box", "ball"}},
      {"an enormous slanted direction", {-5, -5}, {kBig, kBig}, 20, {"box"}},
  };
  for (const Ray& r : rays)
    EXPECT_EQ(names(world->raycast(r.origin, r.direction, r.distance, defaults())), r.expected) << r.name;

  EXPECT_EQ(names(world->overlapCircle({0, 0}, kBig, defaults())), (Names{"box", "ball"}));
  EXPECT_TRUE(world->overlapCircle({kBig, kBig}, kBig, defaults()).empty());  // 4e38 away
  EXPECT_TRUE(world->overlapCircle({0, -1e15f}, 1, defaults()).empty());
  EXPECT_TRUE(world->overlapPoint({0, -1e15f}, defaults()).empty());
  EXPECT_TRUE(world->overlapPoint({kBig, -kBig}, defaults()).empty());
}

}  // namespace
}  // namespace phtest
