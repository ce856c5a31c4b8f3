// Pointer callbacks: the press goes to the collider under the pointer whose object is drawn on
// top, and the drag and the release go to that same object, wherever the pointer has gone.
#include <map>

#include "platform/physics/physics_hooks.h"
#include "platform/physics/physics_scene.h"

namespace ph::test {
namespace {

using Names = std::vector<std::string>;

class Pointer : public PhysicsScene {
 protected:
  void SetUp() override {
    // 100 pixels a world unit, from the screen's corner.
    ph::PhysicsHooks::setScreenToWorld(*world, [](glm::vec2 px) { return px / 100.0f; });
    ph::PhysicsHooks::setDrawOrder(*world, [this](const ph::SceneObject& a, const ph::SceneObject& b) {
      return drawn[a.name()] - drawn[b.name()];
    });
    front = &box("front", {2, 2}, {1, 1}).object().addComponent<Recorder>();
    back = &box("back", {2.4f, 2}, {1, 1}).object().addComponent<Recorder>();  // created later, drawn behind
    drawn = {{"front", 5}, {"back", 1}};
  }
  std::map<std::string, int> drawn;
  Recorder* front = nullptr;
  Recorder* back = nullptr;
};

TEST_F(Pointer, DownDragAndUpGoToTheTopmostObjectPressed) {
  input->fingerDown(0, 230, 200);  // over both
  steps(1);
  EXPECT_EQ(front->seen, Names{"down"});
  EXPECT_EQ(world->pressedObject(), &front->object());
  input->fingerMove(0, 290, 200);  // now over the back one only
  steps(1);
  input->fingerMove(0, 900, 900);  // over nothing
  steps(1);
  input->fingerUp(0);
  steps(1);
  EXPECT_EQ(front->seen, (Names{"down", "drag", "drag", "up"}));
  EXPECT_TRUE(back->seen.empty());
  EXPECT_EQ(world->pressedObject(), nullptr);
  steps(1);
  EXPECT_EQ(front->seen.size(), 4u) << "nothing after the release";
}

TEST_F(Pointer, TheDrawingOrderDecidesNotTheCreationOrder) {
  drawn = {{"front", 1}, {"back", 5}};
  input->fingerDown(0, 230, 200);
  steps(1);
  input->fingerUp(0);
  steps(1);
  EXPECT_EQ(back->seen, (Names{"down", "up"}));
  EXPECT_TRUE(front->seen.empty());

  ph::PhysicsHooks::setDrawOrder(*world, {});  // without the render module's order the newer collider is on top
  input->fingerDown(0, 230, 200);
  steps(1);
  EXPECT_EQ(back->seen.back(), "down");
  input->fingerUp(0);
  steps(1);
}

TEST_F(Pointer, APressOnEmptySpaceOrOnIgnoredLayersReachesNoOne) {
  engine.find("front")->setLayer(layer("Ignore Raycast"));
  input->fingerDown(0, 160, 200);  // only over the front one, which rays ignore
  steps(2);
  input->fingerUp(0);
  steps(1);
  input->fingerDown(0, 800, 800);
  steps(1);
  input->fingerUp(0);
  steps(1);
  EXPECT_TRUE(front->seen.empty());
  EXPECT_TRUE(back->seen.empty());
}

TEST_F(Pointer, AnInjectedPointerAndAnObjectGoneMidPress) {
  ph::PointerSample sample;
  ph::PhysicsHooks::setPointerSource(*world, [&] { return sample; });
  sample = {true, true, false, {230, 200}};
  steps(1);
  sample = {false, true, false, {230, 200}};
  steps(1);
  engine.destroy(front->object());
  steps(1);  // the pressed object is gone: nothing to send, nothing breaks
  sample = {false, false, true, {230, 200}};
  steps(1);
  EXPECT_TRUE(back->seen.empty()) << "the release does not move on to the object beneath";
  EXPECT_EQ(world->pressedObject(), nullptr);
}

}  // namespace
}  // namespace ph::test
