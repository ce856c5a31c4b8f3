// A tween whose target component goes while its object stays stops silently as well.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"

namespace ph {
namespace {

TEST(TweenDestroyedComponent, SpriteAndCameraTweensStopWhenTheirComponentGoes) {
  log::clearCapture();
  Engine engine;
  Tweens& tweens = Tweens::install(engine);
  SceneObject& o = engine.createObject("lamp");
  auto& sprite = o.addComponent<Sprite>();
  auto& camera = engine.createObject("camera").addComponent<Camera>();
  bool done = false;
  tween::color(sprite, {1, 0, 0, 1}, 0.2f).onComplete([&] { done = true; });
  tween::fade(sprite, 0.0f, 0.2f).onComplete([&] { done = true; });
  tween::orthoSize(camera, 3.0f, 0.2f).onComplete([&] { done = true; });
  tween::moveX(o.transform(), 1.0f, 0.2f);
  engine.frame(1.0f / 60);
  engine.destroy(sprite);
  engine.destroy(camera);
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(done);
  EXPECT_EQ(tweens.count(), 0u);  // the move of the object that stays has ended too
  EXPECT_NEAR(o.transform().position().x, 1.0f, 1e-5f);
  EXPECT_TRUE(log::captured().empty());
}

}  // namespace
}  // namespace ph
