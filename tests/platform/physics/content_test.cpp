// Colliders from a scene file: the checker names bad shapes, and the loaded scene plays on
// with those objects simply having no collider.
#include "platform/core/loader.h"
#include "platform/physics/physics_scene.h"

namespace ph::test {
namespace {

// The file holds a good object beside two bad ones, and building it must succeed all the same: the
// shapes are judged by a separate validate pass over the loaded roots.
TEST_F(PhysicsScene, BadShapesInASceneFileAreNamedAndLeftOut) {
  ph::registerPhysicsClasses();
  ph::ContentLoader loader(PH_TEST_DIR "/platform/physics");
  std::vector<ph::SceneObject*> roots;
  std::vector<std::string> problems = loader.buildScene(PH_TEST_DIR "/platform/physics/bad_shapes.json", &roots);
  ASSERT_TRUE(problems.empty()) << problems.front();
  ph::ContentLoader::validate(roots, "bad_shapes.json", problems);
  // The list was empty before validate added to it, so this pins the full set of messages and
  // their order.
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "bad_shapes.json: /crate: BoxCollider.size: must not be negative, got [-1, 1]",
                "bad_shapes.json: /flat: PolygonCollider.points: a polygon needs at least three points, got 2",
            }));

  steps(5);
  // The empty mask takes in every layer, so a collider left over from crate or flat within one
  // unit would show up here.
  EXPECT_EQ(names(world->overlapCircle({0, 0}, 1, ph::LayerMask{})), std::vector<std::string>{"good"});
  auto* body = engine.find("good")->getComponent<ph::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->bodyType, ph::BodyType::Kinematic);
  EXPECT_EQ(engine.find("good")->getComponent<ph::Collider>()->attachedRigidBody(), body);
  EXPECT_EQ(engine.find("good")->transform().position(), glm::vec3(0, 0.2f, 0)) << "no gravity on a kinematic body";
}

}  // namespace
}  // namespace ph::test
