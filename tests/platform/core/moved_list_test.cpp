// The list of followed transforms that moved: what physics reads instead of looking at every
// collider's transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/core.h"

namespace ph::test {
namespace {

// takeMoved is static and hands over what has gathered since the last call, so a second call
// straight after gives an empty list. The tests also use it to drop earlier entries before the
// moves they measure.
std::vector<Transform*> taken() {
  std::vector<Transform*> list;
  Transform::takeMoved(list);
  return list;
}

// The child moves twice, once through its parent and once by itself, yet is expected a single
// time. The parent moved too but is not followed, so it stays out.
TEST(MovedList, ListsEachFollowedTransformOnceAlsoWhenItsParentMoves) {
  Engine engine;
  SceneObject& parent = engine.createObject("parent");
  SceneObject& child = engine.createObject("child", &parent.transform());
  SceneObject& other = engine.createObject("other");
  child.transform().follow(true);
  (void)taken();
  parent.transform().setPosition({1, 0, 0});
  child.transform().setLocalPosition({0, 1, 0});
  other.transform().setPosition({2, 0, 0});  // not followed
  EXPECT_EQ(taken(), std::vector<Transform*>{&child.transform()});
  EXPECT_TRUE(taken().empty()) << "taking empties the list";
  child.transform().follow(false);
  parent.transform().setPosition({3, 0, 0});
  EXPECT_TRUE(taken().empty());
}

// All four transforms are in the list when the second object is freed; a pointer left behind would
// dangle for whoever takes the list next.
TEST(MovedList, ATransformThatGoesLeavesTheList) {
  Engine engine;
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 4; ++i) {
    objects.push_back(&engine.createObject("o" + std::to_string(i)));
    objects.back()->transform().follow(true);
  }
  (void)taken();
  for (SceneObject* o : objects) o->transform().setPosition({1, 1, 0});
  engine.destroy(*objects[1]);
  engine.frame(0.1f);  // freed at the end of the frame
  std::vector<Transform*> left = taken();
  // Both sides are sorted by address, so the test does not depend on the order of the list.
  std::sort(left.begin(), left.end());
  std::vector<Transform*> want{&objects[0]->transform(), &objects[2]->transform(), &objects[3]->transform()};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  for (SceneObject* o : {objects[0], objects[2], objects[3]}) o->transform().follow(false);
}

}  // namespace
}  // namespace ph::test
