// A camera size gone wrong in code (zero, below zero, not a number) draws a frame and keeps the
// screen-to-world mapping finite, as the frame is drawn: never a crash nor a poisoned position.
#include <cmath>
#include <limits>

#include "platform/render/render_fixture.h"
#include "platform/render/render_internal.h"

namespace ph::test {
namespace {

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(RenderTest, ABadCameraSizeStillDrawsAndMapsToFiniteNumbers) {
  auto target = Renderer::offscreen(200, 100);
  ASSERT_TRUE(target);
  square("box", {0, 0}, {1, 0, 0, 1}, 0);
  for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    camera->orthographicSize = size;
    target->drawFrame(engine);
    if (!std::isfinite(size)) {  // drawn as the default view: the box at the centre shows
      const glm::u8vec4 middle = target->pixel(100, 50);
      EXPECT_TRUE(middle.r > 240 && middle.g < 16 && middle.b < 16) << size;
    }
    EXPECT_TRUE(finite(camera->screenToWorld({13, 7, 0}))) << size;
    EXPECT_TRUE(finite(camera->worldToScreen({1, 1, 0}))) << size;
  }
}

}  // namespace
}  // namespace ph::test
