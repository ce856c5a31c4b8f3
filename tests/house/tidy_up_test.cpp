// Tidy up: every play object goes home, also when the spots they started on are taken by
// objects that have to go home themselves.
#include "house/house.h"
#include "play/play_fixture.h"

namespace playhouse::test {
namespace {

class TidyUpTest : public PlayFixture {
 protected:
  // A table with two points holding plates A and B, a shelf with two free points, and two cups
  // C and D on the floor; every object may go onto the table and the shelf.
  TidyUpTest() {
    ground("floor", {0, -3}, 40);
    // The shelf comes first in the hierarchy, so what lies on it is met before what fills the table.
    shelf = &area("shelf", {3, 1}, {3, 1}, {{-0.8f, 0}, {0.8f, 0}}, 4);
    table = &area("table", {-3, 0}, {3, 1}, {{-0.8f, 0}, {0.8f, 0}}, 4);
    a = &item("plate_a", {-3.8f, 0}, 10, 0.6f, table->arrayOfPoints[0].get());
    b = &item("plate_b", {-2.2f, 0}, 10, 0.6f, table->arrayOfPoints[1].get());
    c = &item("cup_c", {-1, -3}, 20, 0.6f);
    d = &item("cup_d", {1, -3}, 20, 0.6f);
    a->ChildOfPAO = b->ChildOfPAO = true;
    c->isAlreadyOnGround = d->isAlreadyOnGround = true;
    for (Interactable* it : {a, b, c, d}) {
      allow(*it, *table);
      allow(*it, *shelf);
    }
    frames(2);
  }
  Transform* tablePoint(int k) const { return table->arrayOfPoints[std::size_t(k)].get(); }
  Transform* shelfPoint(int k) const { return shelf->arrayOfPoints[std::size_t(k)].get(); }
  static glm::vec2 at(const Interactable& it) { return glm::vec2(it.transform().position()); }
  void tidy() {
    house::tidyUp(engine());
    seconds(1.5f);
  }
  void expectHome() {
    EXPECT_EQ(a->transform().parent(), tablePoint(0));
    EXPECT_EQ(b->transform().parent(), tablePoint(1));
    EXPECT_TRUE(a->ChildOfPAO && b->ChildOfPAO);
    for (Interactable* cup : {c, d}) {
      EXPECT_EQ(cup->transform().parent(), &room_->transform()) << cup->object().name();
      EXPECT_NEAR(cup->transform().localPosition().x, cup->originalPosition.x, 1e-4f);
      EXPECT_NEAR(cup->transform().localPosition().y, -3.0f, 1e-4f);
      EXPECT_FALSE(cup->ChildOfPAO);
    }
    EXPECT_EQ(shelfPoint(0)->childCount() + shelfPoint(1)->childCount(), 0u);
  }

  PlacingObjectData* table = nullptr;
  PlacingObjectData* shelf = nullptr;
  Interactable *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(TidyUpTest, FullAreasEmptyIntoTheirRightfulSpots) {
  // The plates go to the shelf, the cups fill the table: every spot the plates started on is taken.
  dragDrop(at(*a), glm::vec2(shelfPoint(0)->position()));
  dragDrop(at(*b), glm::vec2(shelfPoint(1)->position()));
  dragDrop(at(*c), glm::vec2(tablePoint(0)->position()));
  dragDrop(at(*d), glm::vec2(tablePoint(1)->position()));
  ASSERT_EQ(c->transform().parent()->parent(), &table->transform());
  ASSERT_EQ(d->transform().parent()->parent(), &table->transform());
  ASSERT_EQ(a->transform().parent()->parent(), &shelf->transform());
  tidy();
  expectHome();
}

TEST_F(TidyUpTest, PlatesOnEachOthersSpotsAreLiftedOffOneAtATime) {
  dragDrop(at(*a), {0, -3});
  dragDrop(at(*b), glm::vec2(tablePoint(0)->position()));
  dragDrop(at(*a), glm::vec2(tablePoint(1)->position()));
  ASSERT_EQ(a->transform().parent(), tablePoint(1));
  ASSERT_EQ(b->transform().parent(), tablePoint(0));
  tidy();
  expectHome();
}

TEST_F(TidyUpTest, ATidyRoomStaysAsItIsAndTheHeldObjectStaysOnTheFinger) {
  EXPECT_EQ(house::tidyUp(engine()), 0);
  const std::size_t played = playedClips().size();
  dragDrop(at(*c), {6, -3});
  press(at(*c));
  moveTo({5, -2});
  EXPECT_EQ(house::tidyUp(engine()), 0);
  EXPECT_EQ(ItemMover::selectedItem.get(), &c->object());
  release();
  seconds(1.0f);
  EXPECT_EQ(house::tidyUp(engine()), 1);
  seconds(1.0f);
  expectHome();
  EXPECT_EQ(playedClips().size(), played);  // nothing at its start was dropped again
}

TEST_F(TidyUpTest, AMoveUnderWayStopsAndTheObjectStaysHome) {
  const glm::vec2 from = at(*a), to = glm::vec2(shelfPoint(0)->position()) + glm::vec2(0.3f, 0.2f);
  press(from);
  for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * (float(i) / 4.0f));
  release();
  frames(5);  // let go: it is on its way to the shelf's point
  ASSERT_EQ(a->transform().parent(), shelfPoint(0));
  ASSERT_GT(glm::length(a->transform().localPosition()), 0.01f);
  tidy();
  expectHome();
  EXPECT_NEAR(glm::length(a->transform().localPosition()), 0.0f, 1e-4f);
}

TEST_F(TidyUpTest, WhatAnObjectCarriesGoesHomeWithIt) {
  // A tray on the floor with a spot of its own; cup C rides on it to the shelf.
  Interactable& tray = item("tray", {-6, -3}, 20, 0.6f);
  tray.isAlreadyOnGround = true;
  PlacingObjectData& top = area("tray_top", {0, 0.4f}, {1.2f, 0.5f}, {{0, 0}}, 21, &tray.transform());
  allow(tray, *shelf);
  allow(*c, top);
  frames(2);
  dragDrop(at(*c), glm::vec2(top.arrayOfPoints[0]->position()));
  ASSERT_EQ(c->transform().parent(), top.arrayOfPoints[0].get());
  dragDrop(at(tray) + glm::vec2(0.0f, -0.1f), glm::vec2(shelfPoint(0)->position()));
  ASSERT_EQ(tray.transform().parent(), shelfPoint(0));
  tidy();
  EXPECT_EQ(tray.transform().parent(), &room_->transform());
  EXPECT_NEAR(tray.transform().position().x, -6.0f, 1e-4f);
  expectHome();
}

}  // namespace
}  // namespace playhouse::test
