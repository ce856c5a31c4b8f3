// The character drawer: opening and closing with the camera, the sideways scroll, taking a
// character out and back, making room, and when the closing sound plays.
#include <gtest/gtest.h>

#include "character_fixture.h"
#include "props/props.h"

namespace playhouse::test {
namespace {

class Drawer : public CharacterFixture {
 protected:
  // A drawer of `points` points holding a character on each point listed in `taken`, with a
  // button (not on a canvas, so its local y is plain to read) and the floor on the room's left half.
  CharacterBarController& fill(int points, const std::vector<int>& taken, float width = 30.0f) {
    ground("floor", {-10.0f, -2.0f}, 20.0f);
    CharacterBarController& d = drawer(points, width);
    Engine::LoadScope scope;
    SceneObject& button = engine().createObject("drawer_button");
    button.addComponent<Button>();
    d.characterPanelTransform = &button.transform();
    d.ButtonYPositionWithHiddenPanel = 120;
    d.ButtonYPositionWithShowingPanel = 444;
    for (int i : taken)
      kids.push_back(&character("kid" + std::to_string(i), {}, d.arrayOfStandingPoints[std::size_t(i)].get()));
    return d;
  }
  void open(CharacterBarController& d) {
    d.PanelButtonFunction();
    seconds(0.9f);
  }
  glm::vec2 pointAt(CharacterBarController& d, int i) {
    return glm::vec2(d.arrayOfStandingPoints[std::size_t(i)]->position());
  }
  float cameraY() { return camera_->transform().position().y; }
  std::vector<CharacterManager*> kids;
};

TEST_F(Drawer, OpensAndClosesWithTheCameraOverEightTenthsOfASecond) {
  CharacterBarController& d = fill(4, {0, 1});
  frames(1);
  seconds(0.9f);  // the first closing, silent
  ASSERT_FALSE(d.object().activeSelf());
  const float closedY = d.transform().localPosition().y;
  EXPECT_NEAR(d.transform().position().y, -5.0f - 1.5f, 1e-3);  // its top on the bottom edge of the view

  d.PanelButtonFunction();
  seconds(0.4f);
  EXPECT_TRUE(d.object().activeSelf());
  EXPECT_GT(d.transform().localPosition().y, closedY + 0.1f);
  EXPECT_LT(cameraY(), -0.1f);
  EXPECT_FALSE(d.isCharacterPanelOpen);
  EXPECT_FALSE(kids[0]->isAllowToDrag);
  seconds(0.5f);
  EXPECT_NEAR(d.transform().localPosition().y, closedY + 3.0f, 1e-3);
  EXPECT_NEAR(cameraY(), -3.0f, 1e-3);
  EXPECT_NEAR(d.characterPanelTransform->localPosition().y, 444.0f, 1e-2);
  EXPECT_TRUE(d.isCharacterPanelOpen);
  EXPECT_FALSE(d.isStopped());
  EXPECT_FALSE(CameraController::stop);
  for (CharacterManager* k : kids) {
    EXPECT_NEAR(k->transform().localScale().x, 0.7f, 1e-3);
    EXPECT_TRUE(k->isAllowToDrag);
    EXPECT_TRUE(k->object().getComponent<Collider>()->enabled());
    EXPECT_TRUE(k->arrayOfHands[0]->object().activeSelf());
  }

  d.PanelButtonFunction();
  seconds(0.4f);
  EXPECT_TRUE(d.isStopped());
  EXPECT_FALSE(kids[0]->isAllowToDrag);
  seconds(0.5f);
  EXPECT_FALSE(d.object().activeSelf());
  EXPECT_FALSE(d.isCharacterPanelOpen);
  EXPECT_NEAR(cameraY(), 0.0f, 1e-3);
  EXPECT_NEAR(d.transform().localPosition().y, closedY, 1e-3);
  EXPECT_NEAR(d.characterPanelTransform->localPosition().y, 120.0f, 1e-2);
  for (CharacterManager* k : kids) {
    EXPECT_NEAR(k->transform().localScale().x, 0.1f, 1e-3);
    EXPECT_FALSE(k->arrayOfHands[1]->object().activeSelf());
  }
}

TEST_F(Drawer, ScrollingStopsAtTheLimits) {
  CharacterBarController& d = fill(4, {0});
  frames(1);
  open(d);
  const float h = 5.0f * 1920.0f / 1080.0f;
  EXPECT_NEAR(d.scrollMinimum(), h - 15.0f, 1e-3);
  EXPECT_NEAR(d.scrollMaximum(), 15.0f - h, 1e-3);

  // A finger on an empty part of the drawer, dragged far to the left and then far to the right.
  press({-2.5f, -6.5f});
  for (int i = 1; i <= 7; ++i) moveTo({-2.5f - 0.9f * float(i), -6.5f});
  EXPECT_NEAR(d.transform().localPosition().x, d.scrollMinimum(), 1e-3);
  EXPECT_TRUE(CameraController::stop);
  for (int i = 1; i <= 14; ++i) moveTo({-8.8f + 1.2f * float(i), -6.5f});
  EXPECT_NEAR(d.transform().localPosition().x, d.scrollMaximum(), 1e-3);
  release();
  EXPECT_FALSE(CameraController::stop);
  EXPECT_NEAR(camera_->transform().position().x, 0.0f, 1e-3);  // the camera did not pan
}

TEST_F(Drawer, WithScrollingOffTheBackgroundIsWidenedToTheScreenOnce) {
  CharacterBarController& d = fill(2, {0}, 10.0f);
  d.isScrollingOff = true;
  frames(1);
  const float h = 5.0f * 1920.0f / 1080.0f;
  Sprite* bar = d.myBarRenderer.get();
  EXPECT_FALSE(d.isScrollingOff);
  EXPECT_EQ(bar->drawMode, DrawMode::Sliced);
  EXPECT_NEAR(bar->size.x, 10.0f + 2.0f * (h - 5.0f), 1e-3);
  EXPECT_NEAR(d.scrollMinimum(), 0.0f, 1e-3);
  EXPECT_NEAR(d.scrollMaximum(), 0.0f, 1e-3);
}

TEST_F(Drawer, ItsButtonDoesNothingOnceTheDrawerIsGone) {
  CharacterBarController& d = fill(2, {0});
  frames(1);
  Button* button = d.characterPanelTransform->object().getComponent<Button>();
  engine().destroy(d.object());
  frames(1);
  button->click();
  seconds(1.0f);
  EXPECT_FALSE(CameraController::stop);  // the first closing's camera move still ended
  EXPECT_NEAR(cameraY(), 0.0f, 1e-3);
}

TEST_F(Drawer, ARowNarrowerThanTheViewDoesNotScroll) {
  CharacterBarController& d = fill(2, {0}, 10.0f);
  frames(1);
  open(d);
  ASSERT_GT(d.scrollMinimum(), d.scrollMaximum());
  press({3.0f, -6.5f});
  for (int i = 1; i <= 4; ++i) moveTo({3.0f - 1.0f * float(i), -6.5f});
  release();
  EXPECT_NEAR(d.transform().localPosition().x, 0.0f, 1e-3);
}

TEST_F(Drawer, AnOpeningWhileTheDrawerStillClosesTakesOver) {
  CharacterBarController& d = fill(2, {0});
  frames(1);  // the first closing has begun
  seconds(0.3f);
  d.OpenPanel();
  seconds(0.9f);
  EXPECT_TRUE(d.object().activeSelf());
  EXPECT_TRUE(d.isCharacterPanelOpen);
  EXPECT_NEAR(cameraY(), -3.0f, 1e-3);
  EXPECT_NEAR(kids[0]->transform().localScale().x, 0.7f, 1e-3);
}

TEST_F(Drawer, ACharacterCarriedOverTheDrawerMakesRoom) {
  CharacterBarController& d = fill(4, {0, 1, 2, 3});
  frames(1);
  open(d);
  CharacterManager* carried = kids[3];
  // Out of point 3 and over point 1: the characters on 1 and 2 move on to 2 and 3.
  const glm::vec2 from = pointAt(d, 3) + glm::vec2(0.0f, kChest * 0.7f);
  press(from);
  ASSERT_EQ(ItemMover::selectedItem.get(), &carried->object());
  moveTo(from + glm::vec2(-2.0f, 0.0f));
  moveTo(from + (pointAt(d, 1) + glm::vec2(0.3f, 0.0f) - pointAt(d, 3)));
  EXPECT_EQ(d.characterOn(0), kids[0]);
  EXPECT_EQ(d.characterOn(1), nullptr);
  EXPECT_EQ(d.characterOn(2), kids[1]);
  EXPECT_EQ(d.characterOn(3), kids[2]);
  seconds(0.3f);
  EXPECT_NEAR(kids[1]->transform().localPosition().x, 0.0f, 1e-3);
  EXPECT_NEAR(kids[2]->transform().localPosition().x, 0.0f, 1e-3);

  release();
  seconds(0.5f);
  EXPECT_EQ(d.characterOn(1), carried);
  EXPECT_TRUE(carried->isInCharacterBar);
}

TEST_F(Drawer, ACharacterLetGoOverTheDrawerStandsOnTheNearestFreePointAndSendsItsItemsHome) {
  CharacterBarController& d = fill(4, {0, 2});
  CharacterManager& kid = character("kid", {-6.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  Interactable& cup = item("cup", {-3.0f, -2.0f}, 20, 0.4f);
  cup.isAlreadyOnGround = true;
  frames(1);
  open(d);
  // The cup goes into the right hand through an ordinary drop.
  PlacingObjectData* hand = kid.arrayOfHands[1]->object().getComponent<PlacingObjectData>();
  allow(cup, *hand);
  dragDrop({-3.0f, -2.0f + 0.1f}, glm::vec2(kid.arrayOfHands[1]->position()) + glm::vec2(0.0f, 0.1f));
  ASSERT_EQ(kid.heldItem(1), &cup.transform());

  carryCharacter(kid, pointAt(d, 1) + glm::vec2(0.4f, 0.2f));
  EXPECT_EQ(d.characterOn(1), &kid);
  EXPECT_TRUE(kid.isInCharacterBar);
  EXPECT_EQ(kid.transform().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(kid.transform().localScale(), glm::vec3(0.7f, 0.7f, 1.0f));
  EXPECT_EQ(state(kid), "idle");
  EXPECT_EQ(kid.spriteSet()[0]->sortingLayer, "Character_Layer");
  EXPECT_FALSE(kid.arrayOfHands[1]->object().getComponent<Collider>()->enabled());
  // The cup is back where it started.
  EXPECT_EQ(cup.transform().parent(), &room_->transform());
  EXPECT_NEAR(cup.transform().position().x, -3.0f, 1e-3);
  EXPECT_NEAR(cup.transform().position().y, -2.0f, 1e-3);
  EXPECT_FALSE(ItemMover::stop);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
}

// Two balloons on strings lie on a character's lap. Picking the character up sends the first one
// home; the second goes home its own way, sliding back on its string, when the character goes
// into the drawer.
TEST_F(Drawer, BalloonsOnTheLapOfACharacterTakenInGoHomeOnTheirStrings) {
  CharacterBarController& d = fill(4, {0});
  CharacterManager& kid = character("kid", {-6.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  PlacingObjectData& lap = area("lap", {-6.0f, -1.6f}, {1.2f, 0.3f}, {{-0.3f, 0.1f}, {0.3f, 0.1f}}, 5, &kid.transform());
  std::vector<AttacherObjects*> balloons;
  {
    Engine::LoadScope scope;
    SceneObject& peg = engine().createObject("peg", &room_->transform());
    peg.transform().setPosition({-2.0f, -2.0f, 0.0f});
    for (float x : {-2.0f, -1.0f}) {
      SceneObject& o = engine().createObject("balloon", &room_->transform());
      o.transform().setPosition({x, 1.0f, 0.0f});
      addSprite(o, 20);
      o.addComponent<BoxCollider>().size = {0.6f, 0.6f};
      AttacherObjects& b = o.addComponent<AttacherObjects>();
      b.startingStaticPoint = &peg.transform();
      b.endingMovingPoint = &o.transform();
      b.ThreadPrefab = TemplateRef{"string_thread", {}};
      b.arrayOfAreasToCollideWith = {lap.object().getComponent<Collider>()};
      balloons.push_back(&b);
    }
  }
  frames(1);
  open(d);
  dragDrop({-2.0f, 1.0f}, {-6.3f, -1.5f});
  dragDrop({-1.0f, 1.0f}, {-5.7f, -1.5f});
  ASSERT_EQ(balloons[0]->transform().parent(), lap.arrayOfPoints[0].get());
  ASSERT_EQ(balloons[1]->transform().parent(), lap.arrayOfPoints[1].get());

  carryCharacterNoWait(kid, pointAt(d, 1) + glm::vec2(0.4f, 0.2f));
  EXPECT_EQ(d.characterOn(1), &kid);
  for (AttacherObjects* b : balloons) {
    SCOPED_TRACE(b->transform().localPosition().x);
    EXPECT_EQ(b->transform().parent(), &room_->transform());
  }
  // The second was let go by the drawer just now: it is still on its way.
  const glm::vec3 home1(-1.0f, 1.0f, 0.0f);
  EXPECT_GT(glm::distance(balloons[1]->transform().position(), home1), 0.1f);
  seconds(0.3f);
  EXPECT_NEAR(glm::distance(balloons[1]->transform().position(), home1), 0, 1e-3);
  EXPECT_NEAR(glm::distance(balloons[1]->threadUsing->line()->points.back(), home1), 0, 1e-3);
  EXPECT_NEAR(glm::distance(balloons[0]->transform().position(), glm::vec3(-2.0f, 1.0f, 0.0f)), 0, 1e-3);
}

TEST_F(Drawer, ACharacterTakenOutComesOutAtFullSizeAndReturnsToTheNearestFreePoint) {
  CharacterBarController& d = fill(4, {0, 1, 2});
  frames(1);
  open(d);
  CharacterManager* kid = kids[0];
  const glm::vec2 from = pointAt(d, 0) + glm::vec2(0.0f, kChest * 0.7f);
  press(from);
  ASSERT_EQ(ItemMover::selectedItem.get(), &kid->object());
  EXPECT_EQ(kid->transform().localScale(), kid->originalScale);
  EXPECT_EQ(kid->transform().parent(), nullptr);
  EXPECT_LE(ItemMover::previousPosition.y, -5.14f);

  // Let go over the room's right half, where there is no floor: back to the free point nearest
  // to where it was let go, which is not the one it came from.
  for (int i = 1; i <= 4; ++i) moveTo(from + (glm::vec2(5.0f, 0.5f) - from) * (float(i) / 4.0f));
  release();
  seconds(1.0f);
  EXPECT_EQ(d.characterOn(3), kid);
  // On its way out it passed over point 1, whose character made room by moving to point 0.
  EXPECT_EQ(d.characterOn(0), kids[1]);
  EXPECT_EQ(d.characterOn(1), nullptr);
  EXPECT_TRUE(kid->isInCharacterBar);
  EXPECT_EQ(kid->transform().localScale(), glm::vec3(0.7f, 0.7f, 1.0f));
  EXPECT_EQ(kid->spriteSet()[0]->sortingLayer, "Character_Layer");
}

TEST_F(Drawer, TheClosingSoundWaitsTwoSecondsAndIsNotPlayedWhilePaused) {
  engine().instantiate(TemplateRef{"numbered_sounds", {}});
  CharacterBarController& d = fill(2, {0});
  frames(1);
  auto count = [](const std::string& clip) {
    const auto all = playedClips();
    return std::count(all.begin(), all.end(), clip);
  };
  open(d);
  EXPECT_EQ(count("drawer_open"), 1);
  d.PanelButtonFunction();  // still within the first 2 s
  seconds(1.0f);
  EXPECT_EQ(count("drawer_close"), 0);
  open(d);
  shared_flags::levelMenuPause = true;
  d.PanelButtonFunction();
  seconds(1.0f);
  EXPECT_EQ(count("drawer_close"), 0);
  EXPECT_EQ(count("drawer_open"), 2);
  shared_flags::levelMenuPause = false;
  open(d);
  d.PanelButtonFunction();
  EXPECT_EQ(count("drawer_close"), 1);
}

}  // namespace
}  // namespace playhouse::test
