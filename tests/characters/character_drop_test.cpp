// Where a character lands when let go: seats, areas without points, the floor, and the way back
// to the drawer or to where it was picked up.
#include <gtest/gtest.h>

#include <algorithm>

#include "character_fixture.h"

namespace playhouse::test {
namespace {

class CharacterDrop : public CharacterFixture {
 protected:
  // A chair seat at x with one point 0.1 above its middle; the character may sit on it.
  PlacingObjectData& chair(CharacterManager& c, float x) {
    PlacingObjectData& seat = area("chair_seat", {x, -0.7f}, {1.5f, 0.8f}, {{0.0f, 0.1f}});
    setClip(seat, "sit");
    allow(c, seat);
    return seat;
  }
  // An item that starts in the character's hand `slot`.
  Interactable& heldBy(CharacterManager& c, int slot, const std::string& name) {
    Transform* point = c.object().transform().find(slot == 0 ? "arm_left/PlacingObjectForLeftHand/hand_point"
                                                             : "arm_right/PlacingObjectForRightHand/hand_point");
    Interactable& it = item(name, {0.0f, 0.0f}, 20, 0.4f, point);
    it.object().transform().setLocalPosition(glm::vec3(0.0f));
    it.ChildOfPAO = true;
    return it;
  }
  static bool handsTakeItems(const CharacterManager& c) {
    for (int slot = 0; slot < 2; ++slot) {
      auto* col = c.arrayOfHands[std::size_t(slot)]->object().getComponent<Collider>();
      if (!col || !col->enabled()) return false;
    }
    return true;
  }
};

TEST_F(CharacterDrop, SitsOnAFreeSeatAndItsHandsTakeNothing) {
  ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  PlacingObjectData& seat = chair(kid, 4.0f);
  frames(1);
  ASSERT_TRUE(handsTakeItems(kid));

  carryCharacter(kid, {4.0f, -0.6f});
  Transform* point = seat.arrayOfPoints[0].get();
  EXPECT_EQ(kid.transform().parent(), point);
  EXPECT_TRUE(kid.ChildOfPAO);
  EXPECT_NEAR(kid.transform().position().x, point->position().x, 1e-3);
  EXPECT_NEAR(kid.transform().position().y, point->position().y, 1e-3);
  EXPECT_EQ(state(kid), "sit");
  EXPECT_EQ(kid.clipOnDisable(), "sit");
  EXPECT_FALSE(handsTakeItems(kid));
  EXPECT_FALSE(kid.isInCharacterBar);
  EXPECT_EQ(kid.lastInteractedWithObject.get(), &seat.object());
  EXPECT_FALSE(ItemMover::stop);
}

// With ResetHandItemsOnPlace (the parameter) both hands let go and their items fall to the floor
// before the character sits; without it the character sits holding them.
class SeatEmptiesHands : public CharacterDrop, public ::testing::WithParamInterface<bool> {};

TEST_P(SeatEmptiesHands, ItemsFallFirstOrStayInHand) {
  const bool resetHands = GetParam();
  ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  PlacingObjectData& seat = chair(kid, 4.0f);
  seat.ResetHandItemsOnPlace = resetHands;
  Interactable& cup = heldBy(kid, 0, "cup");
  Interactable& ball = heldBy(kid, 1, "ball");
  frames(1);

  carryCharacter(kid, {4.0f, -0.6f});
  EXPECT_EQ(kid.heldItem(0) == &cup.transform(), !resetHands);
  EXPECT_EQ(kid.heldItem(1) == &ball.transform(), !resetHands);
  if (resetHands)
    for (Interactable* it : {&cup, &ball}) {
      EXPECT_EQ(it->transform().parent(), &room_->transform()) << it->object().name();
      EXPECT_NEAR(it->transform().position().y, -2.0f, 1e-3) << it->object().name();
      EXPECT_FALSE(it->ChildOfPAO) << it->object().name();
      EXPECT_EQ(it->spriteSet()[0]->sortingLayer, "Default") << it->object().name();
    }
}

INSTANTIATE_TEST_SUITE_P(ResetHandItemsOnPlace, SeatEmptiesHands, ::testing::Bool());

TEST_F(CharacterDrop, AnAreaWithoutPointsTakesItAtOnceOrAfterASlide) {
  ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  PlacingObjectData& rug = area("rug", {4.0f, -2.6f}, {3.0f, 0.8f}, {});
  allow(kid, rug);
  frames(1);

  // Circle: the feet are on the rug (and on the floor: the area wins), it stays where it is.
  carryCharacter(kid, {4.2f, -2.5f});
  EXPECT_EQ(kid.transform().parent(), &rug.transform());
  EXPECT_NEAR(kid.transform().position().y, -2.5f, 1e-3);
  EXPECT_EQ(kid.lastInteractedWithObject.get(), &rug.object());
  EXPECT_FALSE(kid.ChildOfPAO);

  // Ray: let go above the rug, it slides down to the rug's height in 0.5 s.
  carryCharacterNoWait(kid, {4.0f, 1.5f});
  seconds(0.05f + 0.25f);
  EXPECT_EQ(kid.transform().parent(), &rug.transform());
  EXPECT_GT(kid.transform().position().y, -2.6f + 0.05f);
  seconds(0.5f);
  EXPECT_NEAR(kid.transform().position().y, -2.6f, 1e-3);
  EXPECT_NEAR(kid.transform().position().x, 4.0f, 1e-3);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(CharacterDrop, OnTheFloorItStaysOrSlidesDownToTheFloorLine) {
  SceneObject& floor = ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  frames(1);

  // Within 0.15 of the floor it stays where it is, a child of the floor's parent.
  carryCharacter(kid, {2.0f, -1.9f});
  EXPECT_EQ(kid.transform().parent(), &room_->transform());
  EXPECT_NEAR(kid.transform().position().y, -1.9f, 1e-3);
  EXPECT_TRUE(handsTakeItems(kid));

  // Higher up it slides down to the floor line and becomes the floor's child.
  carryCharacterNoWait(kid, {2.0f, 1.0f});
  seconds(0.05f + 0.25f);
  EXPECT_GT(kid.transform().position().y, -1.9f);
  seconds(0.5f);
  EXPECT_NEAR(kid.transform().position().y, -2.0f, 1e-3);
  EXPECT_EQ(kid.transform().parent(), &floor.transform());
  EXPECT_EQ(kid.spriteSet()[0]->sortingLayer, "Default");
  EXPECT_TRUE(handsTakeItems(kid));
}

TEST_F(CharacterDrop, OverNothingItGoesBackToWhereItWasPickedUp) {
  ground("floor", {-10.0f, -2.0f}, 20.0f);  // the floor ends at x 0
  CharacterManager& kid = character("kid", {-5.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  frames(1);

  carryCharacter(kid, {5.0f, 0.0f});
  EXPECT_EQ(kid.transform().localScale(), kid.originalScale);  // no drawer to take a scale from
  EXPECT_NEAR(kid.transform().position().x, -5.0f, 1e-3);
  EXPECT_NEAR(kid.transform().position().y, -2.0f, 1e-3);
  EXPECT_EQ(kid.transform().parent(), &room_->transform());
  EXPECT_EQ(kid.spriteSet()[0]->sortingLayer, "Default");
  EXPECT_FALSE(kid.isInCharacterBar);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(CharacterDrop, PickedUpOverNothingAndLetGoOverNothingItStaysWhereItWasAndCanBePickedAgain) {
  CharacterManager& kid = character("kid", {5.0f, 1.0f});
  frames(1);

  carryCharacter(kid, {6.0f, 0.0f});
  EXPECT_NEAR(kid.transform().position().x, 5.0f, 1e-3);
  EXPECT_NEAR(kid.transform().position().y, 1.0f, 1e-3);
  EXPECT_EQ(kid.spriteSet()[0]->sortingLayer, "Default");
  press({5.0f, 1.0f + kChest});
  EXPECT_EQ(ItemMover::selectedItem.get(), &kid.object());
  release();
}

TEST_F(CharacterDrop, ACharacterHeldInAPoseByWhatItHoldsCanOnlyStand) {
  SceneObject& floor = ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  PlacingObjectData& seat = chair(kid, 4.0f);
  frames(1);
  kid.isAllowToChangeAnimation = false;  // as a hand area with a holding clip leaves it

  carryCharacter(kid, {4.0f, -0.6f});
  EXPECT_EQ(seat.arrayOfPoints[0]->childCount(), 0u);
  EXPECT_EQ(kid.transform().parent(), &floor.transform());
  EXPECT_NEAR(kid.transform().position().y, -2.0f, 1e-3);
  EXPECT_FALSE(ItemMover::stop);
}

TEST_F(CharacterDrop, TheActiveDressIsTheHighestActiveOne) {
  struct Case {
    std::vector<int> active;
    int expected;
  };
  const Case cases[] = {{{1, 3}, 3}, {{}, -1}, {{0}, 0}};
  CharacterManager& kid = character("kid", {0.0f, 3.0f}, nullptr, 4, 0);
  frames(1);
  for (const Case& k : cases) {
    for (int i = 0; i < 4; ++i)
      kid.arrayOfDress[std::size_t(i)]->setActive(std::find(k.active.begin(), k.active.end(), i) != k.active.end());
    kid.currentDressNumber = -1;
    kid.GetActiveDressNumber();
    EXPECT_EQ(kid.currentDressNumber, k.expected);
  }
}

TEST_F(CharacterDrop, ASeatedCharacterTakesItsSeatStateAgainWhenEnabled) {
  ground("floor", {0.0f, -2.0f}, 40.0f);
  CharacterManager& kid = character("kid", {-4.0f, -2.0f});
  kid.isAlreadyOnGround = true;
  chair(kid, 4.0f);
  frames(1);
  carryCharacter(kid, {4.0f, -0.6f});
  ASSERT_EQ(state(kid), "sit");

  kid.object().getComponent<AnimationPlayer>()->play("idle");
  kid.object().setActive(false);
  frames(1);
  kid.object().setActive(true);
  frames(1);
  EXPECT_EQ(state(kid), "sit");
  EXPECT_TRUE(log::contains("Character sit"));
}

}  // namespace
}  // namespace playhouse::test
