#include "ui_fixture.h"

namespace ph::test {
namespace {

// The UI pass of a real (offscreen) renderer lies above the scene.
TEST_F(UiTest, UiIsDrawnAboveTheScene) {
  UiSystem::install(engine);
  screen::setSize(216, 108);  // a tenth of the reference screen
  auto renderer = Renderer::offscreen(216, 108);

  SceneObject& cam = engine.createObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 0, -10});
  cam.addComponent<Camera>().orthographicSize = 5;
  SceneObject& block = engine.createObject("block");
  Sprite& s = block.addComponent<Sprite>();
  s.picture = Picture::ofShape(ShapeKind::Rect, {20, 20}, {1, 0, 0, 1});
  s.sortingOrder = 1000;

  SceneObject& hud = engine.createObject("hud");
  hud.addComponent<Canvas>();
  SceneObject& square = engine.createObject("square", &hud.transform());
  auto& r = square.addComponent<RectPlacement>();
  r.size = {400, 400};  // 40 x 40 pixels here, in the middle
  square.addComponent<Image>().color = {0, 0, 1, 1};
  step();

  renderer->drawFrame(engine);
  EXPECT_EQ(renderer->pixel(108, 54), glm::u8vec4(0, 0, 255, 255)) << "the UI in front";
  EXPECT_EQ(renderer->pixel(10, 10), glm::u8vec4(255, 0, 0, 255)) << "the scene around it";

  square.setActive(false);
  renderer->drawFrame(engine);
  EXPECT_EQ(renderer->pixel(108, 54), glm::u8vec4(255, 0, 0, 255));
  setOverlayPass({});
}

}  // namespace
}  // namespace ph::test
