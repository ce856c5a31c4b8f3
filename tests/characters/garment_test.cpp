// Garments: dressing a character and swapping with what it wore, lying folded on folding areas
// and the floor, unfolded while carried and on other areas, and flying home from nowhere.
#include <gtest/gtest.h>

#include "character_fixture.h"

namespace playhouse::test {
namespace {

// The floor covers only the left half of the room, so a test picks by x whether a garment that is
// let go has something beneath it.
class Garment : public CharacterFixture {
 protected:
  Garment() { ground("floor", {-10.0f, -2.0f}, 20.0f); }  // the floor ends at x 0

  CharacterManager& standingKid(glm::vec2 feet = {-4.0f, -2.0f}) {
    // Four dresses and three pairs of shoes make index 2, which the swapping tests hand over,
    // valid for both kinds.
    CharacterManager& kid = character("kid", feet, nullptr, 4, 3);
    kid.isAlreadyOnGround = true;
    return kid;
  }
  // True when the entry at `only` is active and the others are not; checking both ways also
  // catches an old dress left showing under the new one.
  static bool shows(const std::vector<Ref<SceneObject>>& list, int only) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->activeSelf() != (int(i) == only)) return false;
    return true;
  }
  static Picture picture(const ClothAttacherObjects& g) { return g.object().getComponent<Sprite>()->picture; }
  // Tells folded from unfolded by the key of the picture on the sprite, so `index` has to be the
  // one the garment holds at that moment.
  static bool folded(const ClothAttacherObjects& g, int index) {
    return picture(g).key() == g.arrayOfFoldedTextures[std::size_t(index)].key();
  }
  static bool unfolded(const ClothAttacherObjects& g, int index) {
    return picture(g).key() == g.arrayofUnFoldedTexture[std::size_t(index)].key();
  }
  // Carries a garment from where it lies and lets it go at `to`, without waiting afterwards.
  void carry(ClothAttacherObjects& g, glm::vec2 to) {
    // Grabs the garment at its own position, so it can be called again from wherever the last
    // carry left it, and the finger ends exactly at `to`.
    const glm::vec2 from(g.transform().position());
    press(from);
    for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
    release();
  }
};

TEST_F(Garment, IsUnfoldedWhileCarried) {
  ClothAttacherObjects& dress = garment("dress", "Dress", 1, {-6.0f, -2.0f});
  frames(1);
  press({-6.0f, -2.0f});
  EXPECT_TRUE(unfolded(dress, 1));
  // The collider started at the folded width of 0.6, so 1.2 shows that the press alone resized it.
  EXPECT_NEAR(dress.object().getComponent<BoxCollider>()->size->x, 1.2f, 1e-3);  // fitted to the unfolded picture
  release();
}

TEST_F(Garment, ADressOnACharacterSwapsWithTheDressItWoreWhichFallsFolded) {
  CharacterManager& kid = standingKid();
  ClothAttacherObjects& dress = garment("dress", "Dress", 2, {-7.0f, -2.0f});
  frames(1);
  ASSERT_EQ(kid.currentDressNumber, 0);

  carry(dress, {-4.0f, -1.0f});  // over the character's chest
  // The release waits 0.05 s before it decides; the extra 0.02 s gets past that moment but leaves
  // the fall barely begun.
  seconds(0.05f + 0.02f);
  EXPECT_EQ(kid.currentDressNumber, 2);
  EXPECT_TRUE(shows(kid.arrayOfDress, 2));
  EXPECT_TRUE(shows(kid.arrayOfShoes, 0));
  // The indices change places: the character takes 2 from the garment, and the garment now holds
  // the 0 that was worn.
  EXPECT_EQ(dress.currentIndexHolding, 0);
  EXPECT_TRUE(folded(dress, 0));
  EXPECT_TRUE(log::contains("Changing Clothes"));
  // This makes 0.32 s since the release, with the garment still above the floor; 0.3 s later it
  // must have landed.
  seconds(0.25f);
  EXPECT_GT(dress.transform().position().y, -2.0f + 0.05f);  // still sliding down
  seconds(0.3f);
  EXPECT_NEAR(dress.transform().position().y, -2.0f, 1e-3);
  EXPECT_EQ(dress.object().getComponent<Sprite>()->sortingLayer, "Default");
}

TEST_F(Garment, ShoesChangeOnlyTheShoesAndAGarmentOfNeitherKindDressesNobody) {
  struct Case {
    const char* tag;
    int dressAfter, shoesAfter, garmentAfter;
  };
  // Shoes trade index 2 for the worn 0 and leave the dress alone. A hat matches neither kind, so
  // the character stays as it was and the garment keeps its 2.
  const Case cases[] = {{"Shoes", 0, 2, 0}, {"Hat", 0, 0, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag);
    CharacterManager& kid = standingKid({-4.0f, -2.0f});
    ClothAttacherObjects& g = garment(std::string("g_") + k.tag, k.tag, 2, {-7.0f, -2.0f});
    frames(1);
    carry(g, {-4.0f, -1.0f});
    seconds(1.0f);
    EXPECT_EQ(kid.currentDressNumber, k.dressAfter);
    EXPECT_EQ(kid.currentShoesNumber, k.shoesAfter);
    EXPECT_TRUE(shows(kid.arrayOfShoes, k.shoesAfter));
    EXPECT_EQ(g.currentIndexHolding, k.garmentAfter);
    EXPECT_TRUE(folded(g, k.garmentAfter));
    EXPECT_NEAR(g.transform().position().y, -2.0f, 1e-3);  // on the floor below
    // Both objects go before the next case, which puts a new character on the same spot; the frame
    // lets the removal take effect.
    Engine::get().destroy(kid.object());
    Engine::get().destroy(g.object());
    frames(1);
  }
}

TEST_F(Garment, ACharacterThatMayNotBeDressedOrStandsInTheDrawerIsPassedOver) {
  CharacterManager& kid = standingKid();
  kid.willChangeDress = false;
  ClothAttacherObjects& dress = garment("dress", "Dress", 2, {-7.0f, -2.0f});
  frames(1);
  carry(dress, {-4.0f, -1.0f});
  seconds(1.0f);
  EXPECT_EQ(kid.currentDressNumber, 0);
  EXPECT_EQ(dress.currentIndexHolding, 2);

  // Dressing is allowed again here, so standing in the drawer is the only reason left to pass the
  // character over.
  kid.willChangeDress = true;
  kid.isInCharacterBar = true;
  carry(dress, {-4.0f, -1.0f});
  seconds(1.0f);
  EXPECT_EQ(kid.currentDressNumber, 0);
  EXPECT_EQ(dress.currentIndexHolding, 2);
}

TEST_F(Garment, OnAFoldingAreaItLiesFoldedOnTheNearestPointAndOnAnotherAreaUnfolded) {
  PlacingObjectData& shelf = area("shelf", {-6.0f, 1.0f}, {3.0f, 0.8f}, {{-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}});
  PlacingObjectData& hook = area("hook", {-2.0f, 1.0f}, {1.5f, 0.8f}, {{0.0f, 0.0f}});
  ClothAttacherObjects& dress = garment("dress", "Dress", 1, {-7.0f, -2.0f});
  allow(dress, shelf);
  allow(dress, hook);
  // Only the shelf is listed as a folding area. The hook accepts the dress too, but there it must
  // hang unfolded.
  dress.myFoldedArea.push_back(shelf.object().getComponent<Collider>());
  frames(1);

  // The shelf's points lie at x -7, -6 and -5. Letting go at -5.75 is 0.25 from the middle one and
  // 0.75 from the right one, so index 1 wins.
  carry(dress, {-5.75f, 1.1f});
  // At 0.15 s the parent and the picture are already settled, while the position is checked only
  // after another 0.2 s.
  seconds(0.05f + 0.1f);
  EXPECT_EQ(dress.transform().parent(), shelf.arrayOfPoints[1].get());
  EXPECT_TRUE(folded(dress, 1));
  seconds(0.2f);
  EXPECT_NEAR(dress.transform().position().x, -6.0f, 1e-3);
  EXPECT_TRUE(dress.ChildOfPAO);
  EXPECT_EQ(dress.spriteSet()[0]->sortingOrder, 6);

  carry(dress, {-2.1f, 1.1f});
  seconds(0.5f);
  EXPECT_EQ(dress.transform().parent(), hook.arrayOfPoints[0].get());
  EXPECT_TRUE(unfolded(dress, 1));
}

TEST_F(Garment, OnTheFloorItStaysFoldedWhereItWasLetGo) {
  ClothAttacherObjects& shoes = garment("shoes", "Shoes", 1, {-7.0f, -2.0f});
  shoes.isAlreadyOnGround = true;
  frames(1);
  // The drop is 0.1 below the floor's y of -2, so the checks below would notice if the garment
  // were pulled to the floor line.
  carry(shoes, {-3.0f, -2.1f});
  frames(4);  // the release waits 0.05 s, then decides at once
  EXPECT_NEAR(shoes.transform().position().x, -3.0f, 1e-3);
  EXPECT_NEAR(shoes.transform().position().y, -2.1f, 1e-3);
  EXPECT_TRUE(folded(shoes, 1));
  EXPECT_EQ(shoes.spriteSet()[0]->sortingLayer, "Default");
  EXPECT_TRUE(log::contains("Ground Detected"));
}

TEST_F(Garment, OverNothingItGoesHomeFolded) {
  PlacingObjectData& shelf = area("shelf", {-6.0f, 1.0f}, {3.0f, 0.8f}, {{0.0f, 0.0f}});
  ClothAttacherObjects& dress = garment("dress", "Dress", 3, {0.0f, 0.0f});
  allow(dress, shelf);
  dress.myFoldedArea.push_back(shelf.object().getComponent<Collider>());
  {
    // Puts the dress on the shelf point before the first frame runs, so its home is (-6, 1) and
    // not the (0, 0) it was created at.
    Engine::LoadScope scope;
    dress.transform().setParent(shelf.arrayOfPoints[0].get(), false);
    dress.transform().setLocalPosition(glm::vec3(0.0f));
    dress.ChildOfPAO = true;
  }
  frames(1);
  carry(dress, {5.0f, 1.0f});  // no floor on the right
  seconds(0.5f);
  EXPECT_EQ(dress.transform().parent(), shelf.arrayOfPoints[0].get());
  EXPECT_NEAR(dress.transform().position().x, -6.0f, 1e-3);
  EXPECT_TRUE(folded(dress, 3));
  // Going home also brings the collider back from the unfolded 1.2 to the folded 0.6.
  EXPECT_NEAR(dress.object().getComponent<BoxCollider>()->size->x, 0.6f, 1e-3);
}

TEST_F(Garment, DressedAboveNoFloorItGoesHomeInsteadOfHangingInTheAir) {
  CharacterManager& kid = character("kid", {4.0f, 1.0f}, nullptr, 4, 3);  // stands above no floor
  kid.isInCharacterBar = false;
  ClothAttacherObjects& dress = garment("dress", "Dress", 2, {-7.0f, -2.0f});
  frames(1);
  // One unit above the feet at y 1, so the finger is over the chest, and x 4 is well past the
  // floor's end at 0.
  carry(dress, {4.0f, 2.0f});
  seconds(1.0f);
  // The swap still counts although there is nowhere to fall: the character keeps dress 2, and the
  // garment takes the old 0 home to x -7.
  EXPECT_EQ(kid.currentDressNumber, 2);
  EXPECT_EQ(dress.currentIndexHolding, 0);
  EXPECT_NEAR(dress.transform().position().x, -7.0f, 1e-3);
  EXPECT_NEAR(dress.transform().position().y, -2.0f, 1e-3);
  EXPECT_EQ(dress.spriteSet()[0]->sortingLayer, "Default");
}

}  // namespace
}  // namespace playhouse::test
