#pragma once
// A small fixture scene of tests/scenes/fixtures, or a shipped scene, loaded into the room
// fixture's engine, driven through the input model at a fixed frame time, with seeded randomness.
// Header only.
#include <cstdint>
#include <string>

#include "platform/core/loader.h"
#include "props/room_fixture.h"

namespace playhouse::test {

class SceneFileFixture : public RoomFixture {
 protected:
  // Replaces the room with fixtures/NAME.json; the main camera of the file takes the touches.
  void load(const std::string& name, std::uint64_t seed = 11) {
    const std::string error = runtime_.start(std::string(PH_TEST_DIR) + "/scenes/fixtures/" + name + ".json");
    ASSERT_EQ(error, "");
    Statics::resetAll();
    GameManager::Instance().ForUI = GameManager::Instance().ForMiniGame = false;
    random::seed(seed);
    ASSERT_NE(Camera::main(), nullptr);
    camera_ = &Camera::main()->object();
  }
  // Replaces the room with a scene as a visit starts it (a build-list name or a scene file path)
  // and runs its first two frames. The shared flags stay as they are (as the fixture set them up,
  // or as the test left them for the visit), and so does what the scene sets while it loads; the
  // random source starts from `seed` (by default the runtime's own).
  void open(const std::string& scene, std::uint64_t seed = RuntimeOptions{}.seed) {
    random::seed(seed);
    const std::string error = runtime_.start(scene);
    ASSERT_EQ(error, "");
    ASSERT_NE(Camera::main(), nullptr);
    camera_ = &Camera::main()->object();
    frames(2);
  }
  // The object at an absolute path ("/room/shelf/cup"), hidden ones included.
  static SceneObject& at(const std::string& path) {
    SceneObject* o = findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  static bool childOn(const std::string& path, std::size_t child) {
    return at(path).transform().child(child)->object().activeSelf();
  }
  static ParticleEffect& childEffect(const std::string& path, std::size_t child) {
    return *at(path).transform().child(child)->object().getComponent<ParticleEffect>();
  }
};

}  // namespace playhouse::test
