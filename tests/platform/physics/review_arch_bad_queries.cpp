// Queries asked with numbers gone wrong in game code find nothing and never stop the game.
#include <limits>

#include "physics_scene.h"

namespace phtest {
namespace {

TEST_F(PhysicsScene, QueriesAtNotANumberFindNothing) {
  box("box", {0, 0}, {2, 2});
  circle("ball", {3, 0}, 1);
  polygon("tri", {-3, 0}, {{-1, -1}, {1, -1}, {0, 1}});
  steps(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const glm::vec2 bad[] = {{nan, 0}, {0, nan}, {inf, 0}, {-inf, inf}};
  for (glm::vec2 p : bad) {
    EXPECT_TRUE(world->overlapPoint(p, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->overlapCircle(p, 1.0f, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->raycast(p, {1, 0}, 10.0f, defaults()).empty()) << p.x << "," << p.y;
    EXPECT_TRUE(world->raycast({-10, 0}, p, 10.0f, defaults()).empty()) << p.x << "," << p.y;
  }
  EXPECT_TRUE(world->overlapCircle({0, 0}, nan, defaults()).empty());
  EXPECT_TRUE(world->overlapCircle({0, 0}, inf, defaults()).empty());
  EXPECT_TRUE(world->raycast({-10, 0}, {1, 0}, nan, defaults()).empty());
  // Sound questions still get their answers afterwards.
  EXPECT_EQ(names(world->overlapPoint({0, 0}, defaults())), std::vector<std::string>{"box"});
}

}  // namespace
}  // namespace phtest
