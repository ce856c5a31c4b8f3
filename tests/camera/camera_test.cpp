// The panning camera's limits and pan, the introductory sweep and the follower.
#include "support/hub_fixture.h"

namespace playhouse::test {
namespace {

struct LimitCase {
  float orthoSize, aspect, bgX, bgWidth, min, max;
};

TEST(CameraLimitsTable, FollowTheBackgroundEdgesAndTheHalfViewWidth) {
  const LimitCase cases[] = {
      {5, 2.0f, 0, 40, -10, 10},  // 2000 x 1000, a background 40 wide centred at 0
      {5, 16.0f / 9.0f, 10, 50, -6.111111f, 26.111111f},
      {4, 1.0f, -3, 8, -3, -3},  // exactly as wide as the view: no room to pan
  };
  for (const auto& c : cases) {
    const CameraLimits l = cameraLimits(c.orthoSize, c.aspect, c.bgX, c.bgWidth);
    EXPECT_NEAR(l.min, c.min, 1e-4f) << c.bgWidth;
    EXPECT_NEAR(l.max, c.max, 1e-4f) << c.bgWidth;
  }
}

// A 2000 x 1000 screen, camera size 5 (one world unit = 100 pixels), a background 40 wide at 0.
class PanningCamera : public HubTest {
 protected:
  PanningCamera() {
    ph::screen::setSize(2000, 1000);
    {
      ph::Engine::LoadScope scope;
      build();
    }
    frames();
  }
  void build() {
    ph::SceneObject& bg = object("background");
    bg.addComponent<ph::Sprite>().picture = ph::Picture::ofShape(ph::ShapeKind::Rect, {40, 10}, {1, 1, 1, 1});
    object("hub").addComponent<MainScript>().bgTransform = &bg.transform();
    cam = &object("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<ph::Camera>().orthographicSize = 5;
    controller = &cam->addComponent<CameraController>();
  }

  float camX() const { return cam->transform().position().x; }

  // Finger 0 from x0 to x1 (pixels), at mid height, one move a frame over `steps` frames; stays down.
  void drag(float x0, float x1, int steps = 10) {
    input->fingerDown(0, x0, 500);
    frames();
    for (int i = 1; i <= steps; ++i) {
      input->fingerMove(0, x0 + (x1 - x0) * float(i) / float(steps), 500);
      frames();
    }
  }
  void lift() {
    input->fingerUp(0);
    frames();
  }

  ph::SceneObject* cam = nullptr;
  CameraController* controller = nullptr;
};

TEST_F(PanningCamera, ComputesItsLimitsOnTheFirstFrame) {
  EXPECT_FLOAT_EQ(controller->minimum_CameraX, -10.0f);
  EXPECT_FLOAT_EQ(controller->maximum_CameraX, 10.0f);
  EXPECT_TRUE(controller->isTouchEnabled);
  EXPECT_EQ(CameraController::instance.get(), controller);
}

TEST_F(PanningCamera, TheSceneFollowsTheFingerAndStopsAtTheEdges) {
  drag(1000, 700);  // three units to the left: the camera goes three units right
  EXPECT_NEAR(camX(), 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(cam->transform().position().z, -10.0f);
  EXPECT_TRUE(controller->onTouchMove);
  lift();
  EXPECT_FALSE(controller->onTouchMove);
  drag(100, 1900, 20);  // eighteen units to the right: stops at the left limit
  EXPECT_NEAR(camX(), -10.0f, 1e-4f);
  lift();
  drag(1900, 0, 20);
  EXPECT_NEAR(camX(), 9.0f, 1e-4f);
  lift();
  drag(1500, 0, 20);
  EXPECT_NEAR(camX(), 10.0f, 1e-4f);
  lift();
}

TEST_F(PanningCamera, StopFreezesAPanWhichJumpsBackToTheFingerWhenCleared) {
  drag(1000, 900, 2);
  EXPECT_NEAR(camX(), 1.0f, 1e-4f);
  CameraController::stop = true;
  for (int i = 1; i <= 4; ++i) {
    input->fingerMove(0, 900.0f - 100.0f * float(i), 500);
    frames();
  }
  EXPECT_NEAR(camX(), 1.0f, 1e-4f);
  EXPECT_TRUE(controller->onTouchMove);
  CameraController::stop = false;
  input->fingerMove(0, 450, 500);
  frames();
  EXPECT_NEAR(camX(), 5.5f, 1e-4f);  // relative to where the pan began
  lift();
}

TEST_F(PanningCamera, NoPanStartsWhileStoppedOrOnAButton) {
  CameraController::stop = true;
  drag(1000, 500);
  lift();
  EXPECT_FLOAT_EQ(camX(), 0.0f);
  CameraController::stop = false;

  ph::SceneObject& c = canvas();
  button(c, "button", {1000, 500}, {300, 300});
  frames();
  drag(1000, 500);
  lift();
  EXPECT_FLOAT_EQ(camX(), 0.0f);
  EXPECT_FALSE(controller->onTouchMove);
}

// A press made while the camera is stopped never becomes a pan, even when the flag clears
// before the finger lifts (a prop's press ends while the finger is still down).
TEST_F(PanningCamera, APressMadeWhileStoppedNeverPans) {
  CameraController::stop = true;
  input->fingerDown(0, 1000, 500);
  frames();
  input->fingerMove(0, 900, 500);
  frames();
  CameraController::stop = false;
  for (int i = 1; i <= 6; ++i) {
    input->fingerMove(0, 900.0f - 100.0f * float(i), 500);
    frames();
  }
  EXPECT_FLOAT_EQ(camX(), 0.0f);
  lift();
  EXPECT_FLOAT_EQ(camX(), 0.0f);
}

TEST_F(PanningCamera, APanelFlagNeitherStartsNorMovesNorEndsAPan) {
  GameManager::Instance().ForUI = true;
  drag(1000, 500);
  EXPECT_FALSE(controller->onTouchMove);
  lift();
  EXPECT_FLOAT_EQ(camX(), 0.0f);

  GameManager::Instance().ForUI = false;
  drag(1000, 900, 1);
  GameManager::Instance().ForMiniGame = true;
  input->fingerMove(0, 600, 500);
  frames();
  lift();
  EXPECT_NEAR(camX(), 1.0f, 1e-4f);
  EXPECT_TRUE(controller->onTouchMove);  // the up came while the flag was set
  GameManager::Instance().ForMiniGame = false;
}

TEST_F(PanningCamera, WithoutABackgroundTheCameraStaysPut) {
  MainScript::instance.get()->bgTransform.reset();
  controller->OnSceneChange();
  EXPECT_TRUE(ph::log::contains("CameraController: no camera, touch hub or background sprite"));
  drag(1000, 500);
  lift();
  EXPECT_FLOAT_EQ(camX(), 0.0f);
}

class Sweep : public HubTest {
 protected:
  Sweep() {
    ph::screen::setSize(2000, 1000);
    ph::Engine::LoadScope scope;
    bg = &object("background");
    bg->addComponent<ph::Sprite>().picture = ph::Picture::ofShape(ph::ShapeKind::Rect, {40, 10}, {1, 1, 1, 1});
    intro = &object("intro");
    intro->transform().setPosition({0, 0, -10});
    other = &object("play_camera");
    other->setActive(false);
    playRoot = &object("play_root");
    playRoot->setActive(false);
    introRoot = &object("intro_root");
    effect = &object("effect");
    effect->setActive(false);
    auto& camera = intro->addComponent<ph::Camera>();
    sweep = &intro->addComponent<CameraController2>();
    sweep->myCamera = &camera;
    sweep->bgTransform = &bg->transform();
    sweep->othercamer = other;
    sweep->othersce = playRoot;
    sweep->curentscene = introRoot;
    sweep->imageeffect = effect;
  }
  float x() const { return intro->transform().position().x; }

  ph::SceneObject *bg, *intro, *other, *playRoot, *introRoot, *effect;
  CameraController2* sweep;
};

TEST_F(Sweep, JumpsRightGlidesLeftReturnsAndHandsOver) {
  frames(2);
  EXPECT_FLOAT_EQ(sweep->maxx, 13.0f);
  EXPECT_FLOAT_EQ(sweep->minx, -13.0f);
  EXPECT_GT(x(), 12.5f);  // the jump, then the glide has barely begun
  seconds(2.5f);
  EXPECT_LT(x(), 13.0f);
  EXPECT_GT(x(), -13.0f);
  seconds(2.5f);
  EXPECT_NEAR(x(), -13.0f, 0.3f);
  EXPECT_TRUE(intro->activeSelf());
  seconds(2.1f);
  EXPECT_NEAR(x(), 0.0f, 1e-3f);
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_TRUE(other->activeSelf());
  EXPECT_TRUE(playRoot->activeSelf());
  EXPECT_FALSE(introRoot->activeSelf());
  EXPECT_TRUE(effect->activeSelf());
}

TEST_F(Sweep, TouchesDoNotInterruptIt) {
  frames(2);
  input->fingerDown(0, 1000, 500);
  frames(30);
  input->fingerUp(0);
  seconds(7.2f);
  EXPECT_FALSE(intro->activeSelf());
  EXPECT_TRUE(other->activeSelf());
}

using Follower = HubTest;

TEST_F(Follower, StaysOnAMovingTargetIncludingDepth) {
  ph::SceneObject& target = object("target");
  ph::SceneObject& follower = object("follower");
  follower.addComponent<camera_movement>().target = &target;
  for (int i = 0; i < 10; ++i) {
    target.transform().setPosition({float(i), 0.5f * float(i), -float(i)});
    frames();
    EXPECT_EQ(follower.transform().position(), target.transform().position());
  }
}

}  // namespace
}  // namespace playhouse::test
