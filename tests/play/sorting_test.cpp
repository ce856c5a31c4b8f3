// Reading and writing sorting orders, and sorting an overlapping cluster by height.
#include "play_fixture.h"

namespace playhouse::test {
namespace {

using SortingTest = PlayFixture;

// An item with extra child sprites of the given orders below its own.
Interactable& withChildren(PlayFixture& f, Interactable& it, const std::vector<int>& childOrders,
                           const std::string& layer = "Default") {
  // Tests rely on the order of creation: the item's own sprite comes first in its set and these
  // follow as listed, so index 2 is the second child.
  for (std::size_t i = 0; i < childOrders.size(); ++i) {
    SceneObject& c = f.engine().createObject("part" + std::to_string(i), &it.transform());
    Sprite& s = c.addComponent<Sprite>();
    s.sortingOrder = childOrders[i];
    s.sortingLayer = layer;
  }
  return it;
}

// The whole set moves by one offset. The lowest order, 5, must land on 20, so 15 is added to 5, 6
// and 9, giving 20, 21 and 24, and the gaps of 1 and 3 survive.
TEST_F(SortingTest, GroundSortKeepsTheInnerStackingAndPutsTheLowestOnTheBase) {
  Interactable& it = withChildren(*this, item("toy", {0, 0}, 5), {6, 9});
  it.ChangeMySortingOrderAccordingToGround(20, "Character_Layer");
  EXPECT_EQ(orders(it), (std::vector<int>{20, 21, 24}));
  for (Sprite* s : it.spriteSet()) EXPECT_EQ(s->sortingLayer, "Character_Layer");
  EXPECT_EQ(it.GetLowesetSortingOrder(), 20);
  EXPECT_EQ(it.GetHighestSortingOrder(), 24);
}

TEST_F(SortingTest, PlaceSortLeavesTheDraggedObjectAlone) {
  Interactable& it = withChildren(*this, item("toy", {0, 0}, 5), {6});
  // The dragged object is known by this static pointer alone, so setting it is enough to make the
  // place sort leave the orders at 5 and 6.
  ItemMover::selectedItem = &it.object();
  it.ChangeMySortingOrderAccordingToPlace(40, "Default");
  EXPECT_EQ(orders(it), (std::vector<int>{5, 6}));
  // With the pointer cleared, the same call with the same arguments takes effect: the offset is
  // 35, so 5 and 6 become 40 and 41.
  ItemMover::selectedItem = nullptr;
  it.ChangeMySortingOrderAccordingToPlace(40, "Default");
  EXPECT_EQ(orders(it), (std::vector<int>{40, 41}));
}

TEST_F(SortingTest, SortingLayerOfTheSpriteSet) {
  struct Case {
    std::vector<std::string> layers;
    int expected;
  };
  // 0 stands for the default layer, 1 for the character layer and -1 for a set with neither. A
  // sprite on another layer does not undo an earlier match, as the last case shows.
  const Case cases[] = {
      {{"Default"}, 0},
      {{"Character_Layer"}, 1},
      {{"Drag_Layer"}, -1},
      {{"Drag_Layer", "Drag_Layer"}, -1},
      {{"Character_Layer", "Default"}, 0},  // the last sprite on either layer decides
      {{"Default", "Character_Layer", "Drag_Layer"}, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    ++n;
    Interactable& it = item("obj" + std::to_string(n), {float(n) * 3, 0});
    // The item's own sprite takes the first layer. Each further layer goes to one new child, so
    // the layers are met in the order of the case.
    it.spriteSet().front()->sortingLayer = c.layers.front();
    for (std::size_t i = 1; i < c.layers.size(); ++i) withChildren(*this, it, {1}, c.layers[i]);
    EXPECT_EQ(it.returnSortingLayer(), c.expected) << "case " << n;
  }
  // The log is read once after all the cases, so this proves that both words were written during
  // the loop, not which case wrote them.
  EXPECT_TRUE(log::contains("DefaultLayer"));
  EXPECT_TRUE(log::contains("CharacterLayer"));
}

// The plain query counts the cup, a child of the tray, and gives 30. The tapping query passes over
// both the cup and the invisible 12, which leaves 7.
TEST_F(SortingTest, TappingOrderIgnoresTransparentSpritesAndObjectsPlacedOnIt) {
  Interactable& tray = withChildren(*this, item("tray", {0, 0}, 3), {7, 12});
  tray.spriteSet()[2]->color.a = 0;  // order 12, invisible
  Interactable& cup = item("cup", {0, 0.2f}, 30, 0.8f, &tray.transform());
  (void)cup;
  EXPECT_EQ(tray.GetHighestSortingOrder(), 30);
  EXPECT_EQ(tray.GetHighestSortingOrderTapping(), 7);
}

// The search starts from the first sprite's order without looking at its alpha and moves on to
// larger orders. From 15 neither 4 nor 9 wins; from 2 the result climbs to 9.
TEST_F(SortingTest, TheOwnFirstSpriteIsOnlyTheStartingValue) {
  Interactable& it = withChildren(*this, item("lamp", {0, 0}, 15), {4, 9});
  it.spriteSet().front()->color.a = 0;  // invisible, still the start
  EXPECT_EQ(it.GetHighestSortingOrderTapping(), 15);
  it.spriteSet().front()->sortingOrder = 2;
  EXPECT_EQ(it.GetHighestSortingOrderTapping(), 9);
}

// Three free items overlapping in a column: the one lower on the screen is drawn in front.
TEST_F(SortingTest, ClusterIsSortedByHeightFromTheScenesMinimum) {
  Interactable& top = withChildren(*this, item("top", {0, 0.6f}, 1), {3});  // orders 1, 3
  Interactable& mid = item("mid", {0.3f, 0.0f}, 50);
  Interactable& low = item("low", {0.6f, -0.6f}, 2);
  Interactable& apart = item("apart", {6, -3}, 77);  // does not overlap: untouched
  frames(1);
  // The middle item starts the sort, yet the top one gets the first number, 10. Its pair 1, 3
  // becomes 10, 12, and each following object starts one above the highest order before it: 13,
  // then 14.
  mid.ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(orders(top), (std::vector<int>{10, 12}));
  EXPECT_EQ(orders(mid), (std::vector<int>{13}));
  EXPECT_EQ(orders(low), (std::vector<int>{14}));
  EXPECT_EQ(orders(apart), (std::vector<int>{77}));
}

TEST_F(SortingTest, OnEqualHeightsTheObjectThatSortsComesFirst) {
  Interactable& a = item("a", {0, 0}, 1);
  Interactable& b = item("b", {0.4f, 0}, 1);
  frames(1);
  // Both heights are 0, so height cannot decide. Although b was made second, it gets 10 because
  // the call was made on it.
  b.ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(orders(b), (std::vector<int>{10}));  // the start of the list: drawn behind
  EXPECT_EQ(orders(a), (std::vector<int>{11}));
}

TEST_F(SortingTest, ClusterLeavesOutPlacedObjectsAndTheDraggedOne) {
  Interactable& a = item("a", {0, 0}, 1);
  Interactable& placed = item("placed", {0.3f, -0.3f}, 33);
  // Both neighbours lie lower than a, so if they joined they would be numbered after 10. The flag
  // keeps out this one, the selection pointer the held one.
  placed.ChildOfPAO = true;
  Interactable& held = item("held", {-0.3f, -0.3f}, 44);
  ItemMover::selectedItem = &held.object();
  frames(1);
  a.ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(orders(a), (std::vector<int>{10}));
  EXPECT_EQ(orders(placed), (std::vector<int>{33}));
  EXPECT_EQ(orders(held), (std::vector<int>{44}));
}

// The walk goes on through the members it found: c overlaps b only, and still joins.
TEST_F(SortingTest, ClusterWalkReachesObjectsThroughOtherMembers) {
  Interactable& a = item("a", {0, 0}, 1);
  Interactable& b = item("b", {0.7f, -0.2f}, 1);
  // The heights 0, -0.2 and -0.4 fix the expected order, and c stands 1.4 to the side of a, twice
  // the step between neighbours.
  Interactable& c = item("c", {1.4f, -0.4f}, 1);
  frames(1);
  a.ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(orders(a), (std::vector<int>{10}));
  EXPECT_EQ(orders(b), (std::vector<int>{11}));
  EXPECT_EQ(orders(c), (std::vector<int>{12}));
}

// What stands straight above joins through the ray, however far off.
TEST_F(SortingTest, ObjectsStraightAboveJoinThroughTheRay) {
  Interactable& a = item("a", {0, -3}, 1);
  // The two share x = 0 and stand 6 units apart. The higher one gets 10 although the sort was
  // started by the lower one.
  Interactable& above = item("above", {0, 3}, 1);
  frames(1);
  a.ChangeMySortingOrderAccordingToWorld();
  EXPECT_EQ(orders(above), (std::vector<int>{10}));
  EXPECT_EQ(orders(a), (std::vector<int>{11}));
}

}  // namespace
}  // namespace playhouse::test
