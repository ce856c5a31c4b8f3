#pragma once
// Small play scenes built in code, driven through the input model at a fixed frame time.
// The camera looks at the origin (orthographic size 5, 1920x1080), the background is 40 x 10.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sounds.h"
#include "camera/camera.h"
#include "input/input.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/host/runtime.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "play/play.h"
#include "shell/shell.h"

namespace playhouse::test {

using namespace ph;

constexpr float kDt = 1.0f / 60.0f;

void registerGame();  // every game folder's classes, once

class PlayFixture : public ::testing::Test {
 public:
  Engine& engine() { return runtime_.engine(); }

 protected:
  PlayFixture();
  ~PlayFixture() override;

  // ---- scene builders; objects are created with their fields set before they come alive ----
  // A play object with one emoji sprite and a box collider of `size`, under `parent` (the room by default).
  Interactable& item(const std::string& name, glm::vec2 pos, int order = 10, float size = 0.8f,
                     Transform* parent = nullptr);
  // A floor stretch: tag "Ground", pivot on the floor line, collider reaching `depth` below it.
  SceneObject& ground(const std::string& name, glm::vec2 pivot, float width, float depth = 3.0f);
  // A placing area (trigger box) with points at the given offsets and a reference sprite of `refOrder`.
  PlacingObjectData& area(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::vector<glm::vec2>& points,
                          int refOrder = 5, Transform* parent = nullptr);
  // A plain solid box with no play object (a wall, a table leg).
  SceneObject& block(const std::string& name, glm::vec2 pos, glm::vec2 size);
  static void allow(Interactable& it, PlacingObjectData& a);
  Sprite& addSprite(SceneObject& o, int order, const std::string& layer = "Default");

  // ---- touches through the input model ----
  glm::vec2 toScreen(glm::vec2 world) const;
  void press(glm::vec2 world);   // finger down, one frame
  void moveTo(glm::vec2 world);  // finger moves there, one frame
  void release();                // finger up, one frame
  void frames(int n);
  void seconds(float s);
  // Press, carry in a few moves, let go, then wait until every tween has settled.
  void dragDrop(glm::vec2 from, glm::vec2 to);

  Runtime runtime_;
  Ref<SceneObject> room_;
  Ref<SceneObject> camera_;
  Ref<ItemMover> mover_;
  Ref<MainScript> hub_;
  Ref<SoundManager> sounds_;
};

// The orders of every sprite of an object, in hierarchy order.
std::vector<int> orders(const Interactable& it);
// Clips played through the audio service since the start, in order.
std::vector<std::string> playedClips();

}  // namespace playhouse::test
