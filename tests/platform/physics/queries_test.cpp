// Circle, point and ray queries over a small scene: what is found, in what order, and what is left
// out (disabled colliders, masked layers); colliders that follow their transforms; bad settings and
// placements or questions beyond what the physics can hold.
#include <cmath>
#include <functional>
#include <limits>

#include "platform/physics/physics_scene.h"

namespace ph::test {
namespace {

using ph::Collider;
using ph::LayerMask;
using Names = std::vector<std::string>;

// A fixed scene around the origin plus shapes set apart at x = 4, 10 and -3. Moving one shape can
// change several expected lists.
class OverlapQueries : public PhysicsScene {
 protected:
  void SetUp() override {
    // Created in this order: query results must come in this order, whatever the distances.
    box("wall", {0, 0}, {2, 2});
    // Spans x 0.9 to 1.9 and so overlaps the wall, whose right side is at x = 1.
    circle("ball", {1.4f, 0}, 0.5f);
    // Same place and size as the wall, so a query that ignored the enabled flag would report it
    // wherever the wall is found.
    box("off", {0, 0}, {2, 2}).setEnabled(false);
    box("hidden", {0, 0}, {1, 1}).object().setLayer(layer("Ignore Raycast"));
    // Spans 0.35 to 0.85 on both axes: inside the wall, over a corner of hidden, and clear of the
    // ball.
    box("item", {0.6f, 0.6f}, {0.5f, 0.5f}).object().setLayer(layer("InteractableObject"));
    // Half a side is 0.5, so after the turn the corners lie 0.5 * sqrt(2) = 0.707 from the centre
    // along the axes.
    box("diamond", {4, 0}, {1, 1}).transform().setEulerAngles({0, 0, 45});
    // An L two units wide and high; its notch is the square from (11, 1) to (12, 2) in world
    // space.
    polygon("ell", {10, 0}, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // concave
    circle("sensor", {0, -0.5f}, 0.2f).isTrigger = true;
    polygon("tri", {-3, 0}, {{0, 0}, {0, 1}, {1, 0}});  // clockwise
  }
};

// One query and the names it must return, in order. The mask is a tag because the real masks need
// the layers of the fixture's engine; the test turns it into a LayerMask.
struct OverlapCase {
  const char* what;
  bool point;  // a point query, else a circle of `radius`
  glm::vec2 at;
  float radius;
  enum { Defaults, All, Interactable } mask;
  Names expected;
};

TEST_F(OverlapQueries, FindWhatOverlapsInCreationOrder) {
  // The diamond holds points with |dx| + |dy| up to 0.707. At (4.4, 0.4) the sum is 0.8, so the
  // point lies (0.8 - 0.707) / sqrt(2) = 0.066 outside: radius 0.1 reaches the edge and 0.05 does
  // not. In the notch, (11.5, 1.5) is 0.5 from both inner sides, so 0.4 falls short and 0.6
  // reaches.
  const OverlapCase cases[] = {
      {"point in two boxes", true, {0.6f, 0.6f}, 0, OverlapCase::Defaults, {"wall", "item"}},
      {"disabled and Ignore Raycast left out", true, {0, 0}, 0, OverlapCase::Defaults, {"wall"}},
      {"every layer finds Ignore Raycast", true, {0, 0}, 0, OverlapCase::All, {"wall", "hidden"}},
      {"a mask of one layer", true, {0.6f, 0.6f}, 0, OverlapCase::Interactable, {"item"}},
      {"edge of the wall, inside the ball", false, {0.95f, 0}, 0.01f, OverlapCase::Defaults, {"wall", "ball"}},
      {"triggers are found", false, {0, -0.5f}, 0.05f, OverlapCase::Defaults, {"wall", "sensor"}},
      {"inside the turned box", true, {4.6f, 0}, 0, OverlapCase::Defaults, {"diamond"}},
      {"inside its unturned square only", true, {4.4f, 0.4f}, 0, OverlapCase::Defaults, {}},
      {"circle reaching the turned edge", false, {4.4f, 0.4f}, 0.1f, OverlapCase::Defaults, {"diamond"}},
      {"circle short of the turned edge", false, {4.4f, 0.4f}, 0.05f, OverlapCase::Defaults, {}},
      {"in the notch of the concave polygon", true, {11.5f, 1.5f}, 0, OverlapCase::Defaults, {}},
      {"in its upright arm", true, {10.5f, 1.5f}, 0, OverlapCase::Defaults, {"ell"}},
      {"in its lying arm", true, {11.5f, 0.5f}, 0, OverlapCase::Defaults, {"ell"}},
      {"circle in the notch, short", false, {11.5f, 1.5f}, 0.4f, OverlapCase::Defaults, {}},
      {"circle in the notch, reaching", false, {11.5f, 1.5f}, 0.6f, OverlapCase::Defaults, {"ell"}},
      {"clockwise points", true, {-2.8f, 0.1f}, 0, OverlapCase::Defaults, {"tri"}},
      {"empty space", false, {50, 50}, 1, OverlapCase::Defaults, {}},
      {"wide circle: creation order, not distance",
       false,
       {0, 0},
       20,
       OverlapCase::Defaults,
       {"wall", "ball", "item", "diamond", "ell", "sensor", "tri"}},
  };
  for (const auto& c : cases) {
    // A default LayerMask takes in every layer, even Ignore Raycast, which the project's default
    // mask leaves out.
    const LayerMask mask = c.mask == OverlapCase::All            ? LayerMask{}
                           : c.mask == OverlapCase::Interactable ? only("InteractableObject")
                                                                 : defaults();
    const auto found = c.point ? world->overlapPoint(c.at, mask) : world->overlapCircle(c.at, c.radius, mask);
    EXPECT_EQ(names(found), c.expected) << c.what;
  }
}

// These calls pass neither a world nor a mask. Leaving out hidden, which also covers the origin,
// shows that the default layers apply.
TEST_F(OverlapQueries, FreeFunctionsUseTheDefaultLayers) {
  EXPECT_EQ(names(ph::physics::overlapPoint({0, 0})), Names{"wall"});
  EXPECT_EQ(names(ph::physics::overlapCircle({0, 0}, 0.1f)), Names{"wall"});
}

// The query uses the item's own shape, which would match itself if it were not left out. The ball
// is missing from both lists because its centre is 0.65 from the item's nearest corner and its
// radius is 0.5.
TEST_F(OverlapQueries, OverlapOfAColliderLeavesItselfOut) {
  Collider* item = engine.find("item")->getComponent<Collider>();
  EXPECT_EQ(names(world->overlapCollider(*item, LayerMask{})), (Names{"wall", "hidden"}));
  EXPECT_EQ(names(world->overlapCollider(*item, defaults())), Names{"wall"});
  Collider* off = engine.find("off")->getComponent<Collider>();
  EXPECT_TRUE(world->overlapCollider(*off, LayerMask{}).empty()) << "a disabled collider overlaps nothing";
}

// ---------------------------------------------------------------- rays

class RayQueries : public PhysicsScene {
 protected:
  // Built out of vertical order, so that sorting by distance and by creation give different
  // results. Every box and the circle cross the line x = 0, which the vertical rays below follow.
  void SetUp() override {
    box("low", {0, -4}, {1, 1});
    box("high", {0, 2}, {1, 1});
    box("mid", {0, -1}, {1, 1});
    box("twinB", {0.3f, -6}, {1, 1});  // same top and bottom as twinA: a tie
    box("twinA", {-0.3f, -6}, {1, 1});
    // Spans y -3.25 to -2.75, between mid and low; rays with the default mask must pass through
    // it.
    box("ignored", {0, -3}, {1, 0.5f}).object().setLayer(layer("Ignore Raycast"));
    // Too far for the rays of length 100, so it shows up just for the unlimited one.
    circle("far", {0, -5000}, 1);
  }
};

TEST_F(RayQueries, EveryHitNearestFirstTiesInCreationOrder) {
  // From y = 5 a length of 6 ends at y = -1, past the top of mid at -0.5 but short of low at -3.5.
  // The direction (0, -40) gives the same hits, so its length must not multiply the distance: 240
  // units would reach low and the twins. With every layer, 1.2 down from y = -2 ends at -3.2,
  // inside ignored and above low.
  struct Case {
    const char* what;
    glm::vec2 origin, direction;
    float distance;
    bool allLayers;
    Names expected;
  } cases[] = {
      {"down, unlimited",
       {0, 5},
       {0, -1},
       ph::physics::kUnlimited,
       false,
       {"high", "mid", "low", "twinB", "twinA", "far"}},
      {"a long direction is only a direction", {0, 5}, {0, -40}, 6.0f, false, {"high", "mid"}},
      {"limited", {0, 5}, {0, -1}, 6.0f, false, {"high", "mid"}},
      {"up through the tie", {0, -10}, {0, 1}, 100, false, {"twinB", "twinA", "low", "mid", "high"}},
      {"every layer", {0, -2}, {0, -1}, 1.2f, true, {"ignored"}},
      {"starting inside: that one first", {0, 2}, {0, -1}, 100, false, {"high", "mid", "low", "twinB", "twinA"}},
      {"zero direction is a point query", {0, -1}, {0, 0}, 100, false, {"mid"}},
      {"zero direction on empty space", {3, 3}, {0, 0}, 100, false, {}},
      {"sideways past everything", {-5, 10}, {1, 0}, 100, false, {}},
  };
  for (const auto& c : cases) {
    const auto hits = world->raycast(c.origin, c.direction, c.distance, c.allLayers ? LayerMask{} : defaults());
    EXPECT_EQ(names(hits), c.expected) << c.what;
  }
}

// The ray starts at y = 5 and meets the tops: high at 2 + 0.5 = 2.5, so distance 2.5; mid at -0.5,
// distance 5.5; low at -3.5.
TEST_F(RayQueries, HitsCarryPointNormalAndDistance) {
  const auto hits = world->raycast({0, 5}, {0, -1}, 20, defaults());
  ASSERT_GE(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[0].point.y, 2.5f, 1e-4f);
  EXPECT_NEAR(hits[0].normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
  EXPECT_NEAR(hits[2].point.y, -3.5f, 1e-4f);
  const auto inside = world->raycast({0, 2}, {0, -1}, 20, defaults());
  // A ray that starts inside a collider reports distance 0 and its own start as the hit point,
  // with no rounding, hence the exact comparisons.
  EXPECT_EQ(inside[0].distance, 0.0f);
  EXPECT_EQ(inside[0].point, glm::vec2(0, 2));
}

// ---------------------------------------------------------------- colliders follow their objects

TEST_F(PhysicsScene, StaticCollidersFollowMovesScalesAndTurnsBeforeEveryQuery) {
  ph::BoxCollider& mover = box("mover", {0, 0}, {1, 1});
  ph::Transform& t = mover.transform();
  // No frame has run yet; a query by itself must bring in a newly made collider.
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{"mover"});

  t.setPosition({5, 0, 0});
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty()) << "moved away in the same step";
  EXPECT_EQ(names(world->overlapPoint({5, 0}, defaults())), Names{"mover"});

  // The box spans x 4.5 to 5.5 here; scaled by 3 it spans 3.5 to 6.5 and takes in 6.2.
  EXPECT_TRUE(world->overlapPoint({6.2f, 0}, defaults()).empty());
  t.setLocalScale({3, 1, 1});
  EXPECT_EQ(names(world->overlapPoint({6.2f, 0}, defaults())), Names{"mover"})
      << "a wider shape after the scale change";

  // cos 60 = 0.5 turns the width of 3 into 1.5, so the box spans x 4.25 to 5.75: 6.2 drops out and
  // 5.7 stays in.
  t.setEulerAngles({0, 60, 0});  // turned about y: drawn half as wide, and so is the shape
  EXPECT_TRUE(world->overlapPoint({6.2f, 0}, defaults()).empty());
  EXPECT_EQ(names(world->overlapPoint({5.7f, 0}, defaults())), Names{"mover"});
  const ph::ColliderBounds b = mover.bounds();
  EXPECT_NEAR(b.size().x, 1.5f, 1e-4f);
  EXPECT_NEAR(b.size().y, 1.0f, 1e-4f);

  // Replaces the turn about y, so the full width of 3 now lies along y, from -1.5 to 1.5, and x
  // spans only 4.5 to 5.5.
  t.setEulerAngles({0, 0, 90});  // a plain turn: the body turns, the shape stays
  EXPECT_EQ(names(world->overlapPoint({5, 1.4f}, defaults())), Names{"mover"});
  EXPECT_TRUE(world->overlapPoint({6.2f, 0}, defaults()).empty());

  ph::SceneObject& parent = object("parent", {0, 0});
  ph::SceneObject& child = object("child", {1, 0}, &parent.transform());
  child.addComponent<ph::CircleCollider>().radius = 0.25f;
  parent.transform().setPosition({0, 10, 0});
  EXPECT_EQ(names(world->overlapPoint({1, 10}, defaults())), Names{"child"}) << "moved with its parent";
  // Scaling the parent moves the child's centre from x = 1 to 2 and grows its radius from 0.25 to
  // 0.5. The point 2.4 needs both: with the old radius the circle would end at 2.25.
  parent.transform().setLocalScale({2, 2, 1});
  EXPECT_EQ(names(world->overlapPoint({2.4f, 10}, defaults())), Names{"child"}) << "grown with its parent";
}

TEST_F(PhysicsScene, CollidersAddedAndRemovedAtRunTime) {
  ph::SceneObject& o = object("coat", {0, 0});
  steps(1);
  engine.frame(0.001f);  // a frame without a fixed step: its first query comes after the add
  auto& fitted = o.addComponent<ph::BoxCollider>();
  EXPECT_TRUE(world->overlapPoint({1.8f, 0}, defaults()).empty()) << "the default size first";
  // Half of 4 is 2, so x = 1.8 is covered now. The query just before had already used the default
  // size, so the change has to be noticed without a step between.
  fitted.size = {4, 1};  // fitted by code to a new picture, in the same step
  EXPECT_EQ(names(world->overlapPoint({1.8f, 0}, defaults())), Names{"coat"});

  fitted.setEnabled(false);
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty()) << "a disabled collider leaves at once";
  fitted.setEnabled(true);
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{"coat"});

  o.setActive(false);
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty()) << "an inactive object has no collider";
  o.setActive(true);

  engine.destroy(fitted);
  steps(1);
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty());
  EXPECT_EQ(o.getComponent<Collider>(), nullptr);

  steps(1);
  auto& later = o.addComponent<ph::CircleCollider>();  // a newer collider reports after older ones
  auto& other = box("other", {0, 0}, {1, 1});
  EXPECT_LT(later.creationIndex(), other.creationIndex());
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), (Names{"coat", "other"}));
}

TEST_F(PhysicsScene, ShapeSettingsChangedByCodeApplyByTheNextFrame) {
  ph::BoxCollider& b = box("shelf", {0, 0}, {1, 1});
  steps(1);
  // The box then spans x -2 to 4: 6 wide about x = 1. Without the offset it would span -3 to 3 and
  // both answers below would flip.
  b.size = {6, 1};
  b.offset = {1, 0};
  steps(1);
  EXPECT_EQ(names(world->overlapPoint({3.9f, 0}, defaults())), Names{"shelf"});
  EXPECT_TRUE(world->overlapPoint({-2.5f, 0}, defaults()).empty());
}

// ---------------------------------------------------------------- bad settings

TEST(ColliderRules, TheCheckerNamesBadShapes) {
  ph::Engine engine;
  ph::PhysicsWorld::install(engine);
  auto& o = engine.createObject("bad");
  auto& negativeBox = o.addComponent<ph::BoxCollider>();
  negativeBox.size = {-1, 2};
  // Left at its defaults, like goodPolygon, so the checker must also accept a newly added
  // component.
  auto& goodBox = o.addComponent<ph::BoxCollider>();
  auto& negativeCircle = o.addComponent<ph::CircleCollider>();
  negativeCircle.radius = -0.5f;
  auto& twoPoints = o.addComponent<ph::PolygonCollider>();
  twoPoints.points = {{0, 0}, {1, 0}};
  auto& flat = o.addComponent<ph::PolygonCollider>();
  // Three points pass the count, but they lie on one line, so the area rule is what must catch
  // them.
  flat.points = {{0, 0}, {1, 0}, {2, 0}};
  auto& goodPolygon = o.addComponent<ph::PolygonCollider>();

  struct Case {
    const ph::Component* c;
    const char* expected;  // "" for no problem
  } cases[] = {
      {&negativeBox, "size: must not be negative"},
      {&goodBox, ""},
      {&negativeCircle, "radius: must not be negative"},
      {&twoPoints, "points: a polygon needs at least three points, got 2"},
      {&flat, "points: the points enclose no area"},
      {&goodPolygon, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> problems;
    c.c->classInfo().validateAll(*c.c, problems);
    if (std::string(c.expected).empty()) {
      EXPECT_TRUE(problems.empty()) << c.c->classInfo().name;
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.expected;
      EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
  }
}

TEST_F(PhysicsScene, BadShapesAtRunTimeLeaveTheObjectWithoutACollider) {
  auto& negative = box("negative", {0, 0}, {-1, 1});
  auto& noRadius = circle("noRadius", {0, 0}, -2);
  auto& line = polygon("line", {0, 0}, {{0, 0}, {1, 1}});
  auto& edgeOn = box("edgeOn", {0, 0}, {1, 1});
  // cos 90 leaves practically no width, so a valid size alone does not guarantee a shape.
  edgeOn.transform().setEulerAngles({0, 90, 0});  // a door seen edge-on covers nothing
  steps(3);
  EXPECT_TRUE(world->overlapCircle({0, 0}, 2, ph::LayerMask{}).empty());
  EXPECT_TRUE(world->raycast({0, 5}, {0, -1}, 10, ph::LayerMask{}).empty());
  // The pointers differ in type, so the list type is spelled out to convert each one to the base
  // class.
  for (Collider* c : std::initializer_list<Collider*>{&negative, &noRadius, &line, &edgeOn})
    EXPECT_FALSE(c->hasShape()) << c->name();
  EXPECT_TRUE(ph::log::contains("/negative: BoxCollider has a negative size; the object has no collider"));
  EXPECT_TRUE(ph::log::contains("/line: PolygonCollider has fewer than three points"));

  // The others stay without a shape, so only this one may appear at the origin although all four
  // are placed there.
  negative.size = {1, 1};  // mended by code: the shape comes back
  steps(1);
  EXPECT_TRUE(negative.hasShape());
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{"negative"});
}

TEST_F(PhysicsScene, APlacementThatIsNotANumberKeepsTheLastValidPlaceUntilMended) {
  auto& lost = box("lost", {0, 0}, {1, 1});
  auto& body = box("thrown", {3, 0}, {1, 1}).object().addComponent<ph::RigidBody>();
  // With gravity off, movement of the body could come just from the bad velocity or impulse.
  body.gravityScale = 0;
  // The collider was added at a valid place, and that place must count even though neither a step
  // nor a query came between.
  lost.transform().setPosition({std::nanf(""), 0, 0});
  body.velocity = {std::nanf(""), 0};
  body.addImpulse({0, std::nanf("")});
  steps(2);
  EXPECT_EQ(names(world->overlapCircle({0, 0}, 10, defaults())), (Names{"lost", "thrown"}));
  EXPECT_EQ(body.transform().position(), glm::vec3(3, 0, 0)) << "a velocity that is no number is not taken";
  lost.transform().setPosition({-2, 0, 0});
  EXPECT_TRUE(world->overlapPoint({0, 0}, defaults()).empty());
  EXPECT_EQ(names(world->overlapPoint({-2, 0}, defaults())), Names{"lost"});
}

// Queries asked with numbers gone wrong in game code find nothing and never stop the game.

TEST_F(PhysicsScene, QueriesAtNotANumberFindNothing) {
  box("box", {0, 0}, {2, 2});
  circle("ball", {3, 0}, 1);
  polygon("tri", {-3, 0}, {{-1, -1}, {1, -1}, {0, 1}});
  steps(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each pair serves as a point, a circle centre, a ray origin and a ray direction in the loop
  // below.
  const glm::vec2 bad[] = {{nan, 0}, {0, nan}, {inf, 0}, {-inf, inf}};
  for (glm::vec2 p : bad) {
    EXPECT_TRUE(world->overlapPoint(p, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->overlapCircle(p, 1.0f, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->raycast(p, {1, 0}, 10.0f, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->raycast({-10, 0}, p, 10.0f, defaults()).empty()) << p.x << "," << p.y;
  }
  EXPECT_TRUE(world->overlapCircle({0, 0}, nan, defaults()).empty());
  // An infinite radius finds nothing, whereas a huge finite one finds what lies within it, as
  // QueriesWithEnormousNumbersAnswerWithoutStopping expects.
  EXPECT_TRUE(world->overlapCircle({0, 0}, inf, defaults()).empty());
  EXPECT_TRUE(world->raycast({-10, 0}, {1, 0}, nan, defaults()).empty());
  // Sound questions still get their answers afterwards.
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), std::vector<std::string>{"box"});
}


// Placements and questions beyond what the physics can hold (not a number, overflowing, or finite
// but enormous) never reach Box2D, whose own checks would stop the program.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBig = 3e38f;  // two of them overflow

std::size_t linesHolding(const std::string& text) {
  std::size_t n = 0;
  for (const auto& l : ph::log::captured()) n += l.text.find(text) != std::string::npos;
  return n;
}

struct Spoil {
  const char* name;
  std::function<void(ph::Transform&, ph::Transform& parent)> apply;
};

void PrintTo(const Spoil& s, std::ostream* os) { *os << s.name; }

// The cases cover values that are not finite and values such as 1e30 that are, so a test for
// finiteness alone would let some through.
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
       parent.setPosition({kBig, 0, 0});
       t.setParent(&parent, false);
       t.setLocalPosition({kBig, 0, 0});
     }},
};

class OutOfReach : public PhysicsScene, public ::testing::WithParamInterface<std::tuple<Spoil, bool>> {};

TEST_P(OutOfReach, TheColliderKeepsItsLastValidPlaceAndTheLogSaysSoOnce) {
  const auto& [spoil, rigid] = GetParam();
  auto& held = box("held", {0, 0}, {1, 1});
  if (rigid) held.object().addComponent<ph::RigidBody>().gravityScale = 0;
  auto& parent = object("parent", {0, 0});
  box("other", {5, 0}, {1, 1});
  steps(2);
  spoil.apply(held.transform(), parent.transform());
  steps(3);
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{"held"});
  // From x = -5 the ray meets held at -0.5 and other at 4.5, so the bad placement must not upset
  // its neighbour either.
  EXPECT_EQ(names(world->raycast({-5, 0}, {1, 0}, 20, defaults())), (Names{"held", "other"}));
  EXPECT_EQ(linesHolding("/held: " + std::string(rigid ? "RigidBody" : "BoxCollider") + " is placed out of reach"),
            1u);
  spoil.apply(held.transform(), parent.transform());  // again, and still once
  steps(2);
  EXPECT_EQ(linesHolding("is placed out of reach"), 1u);

  // Undoes each kind of spoil. The parent is dropped first, so that the later values are not
  // combined with its position of 3e38.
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
    // Set before the collider is added, so unlike in the test above there is no valid place to
    // keep, and no shape is expected.
    o.transform().setPosition({kInf, 0, 0});
    if (rigid) o.addComponent<ph::RigidBody>();
    o.addComponent<ph::BoxCollider>().size = {1, 1};
    steps(2);
    EXPECT_FALSE(o.getComponent<ph::BoxCollider>()->hasShape()) << name;
    o.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), Names{name});
    o.setActive(false);
  }
  EXPECT_TRUE(ph::log::contains("/lost: BoxCollider is placed out of reach"));
  EXPECT_TRUE(ph::log::contains("/thrown: RigidBody is placed out of reach"));
}

TEST_F(PhysicsScene, SimulationNumbersThatAreNotNumbersAreNotTaken) {
  auto& body = box("thrown", {3, 0}, {1, 1}).object().addComponent<ph::RigidBody>();
  // The bad gravity scale must leave the body falling, so y below 0 after three steps shows that
  // it was not taken as zero either.
  body.gravityScale = std::nanf("");
  body.angularVelocity = kInf;
  steps(3);
  const glm::vec3 at = body.transform().position();  // falls as with the usual gravity, and never turns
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
  // A direction of 3e38 overflows when squared in float, so its length cannot be taken naively.
  // Along x, the ray of length 20 from -5 meets the box at -1 and the ball at 2. The slanted one
  // follows y = x and passes 2.12 from the ball's centre, outside its radius of 1.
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
  // sqrt(2) * 3e38 exceeds the radius and also the largest float, so the distance itself
  // overflows.
  EXPECT_TRUE(world->overlapCircle({kBig, kBig}, kBig, defaults()).empty());  // 4e38 away
  EXPECT_TRUE(world->overlapCircle({0, -1e15f}, 1, defaults()).empty());
  EXPECT_TRUE(world->overlapPoint({0, -1e15f}, defaults()).empty());
  EXPECT_TRUE(world->overlapPoint({kBig, -kBig}, defaults()).empty());
}

}  // namespace
}  // namespace ph::test
