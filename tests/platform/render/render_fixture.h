#pragma once
// A fresh engine with the drawing classes and a main camera, for the render tests.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace ph::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerRenderClasses();
    log::clearCapture();
    screen::setSize(200, 100);
    random::seed(7);
    RenderSystem::install(engine);
    cameraObject = &engine.createObject("camera");
    cameraObject->setTag("MainCamera");
    cameraObject->transform().setPosition({0, 0, -10});
    camera = &cameraObject->addComponent<Camera>();
    camera->orthographicSize = 5;
    camera->background = {0, 0, 0, 1};
  }
  void TearDown() override { screen::reset(); }

  // A square of one colour, `side` world units, at (x, y) with a sorting layer and order.
  Sprite& square(const std::string& name, glm::vec2 at, Color fill, int order = 0, const std::string& layer = "Default",
                 float side = 2.0f, Transform* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.transform().setPosition({at, 0});
    Sprite& s = o.addComponent<Sprite>();
    s.picture = Picture::ofShape(ShapeKind::Rect, {side, side}, fill);
    s.sortingOrder = order;
    s.sortingLayer = layer;
    return s;
  }

  Engine engine;
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

}  // namespace ph::test
