// Generators: the object pool, the vending machine, the cash machine and the printer.
#include "props/room_fixture.h"

namespace playhouse::test {
namespace {

// Shares one room among the generator, vending machine and cash machine tests: a floor at y = -3,
// a table with two points, and a bench. Play objects reach the table by being allowed on its area,
// and the bench by falling on it as on any ground. Each machine is built by a helper, run by taps,
// and judged by where its product ends up.
class GeneratorTest : public RoomFixture {
 protected:
  GeneratorTest() {
    ground({0, -3}, 30);
    table_ = &area("table", {5, -1}, {3.0f, 0.6f}, {{-0.8f, 0.1f}, {0.8f, 0.1f}});
    ground({5, 1}, 3.0f, 0.3f, "bench_top");  // a bench whose top is ground: things let go above it land on it
  }
  // Compares with the bench's top at y = 1 and its width of 3, so x from 3.5 to 6.5 counts as on
  // it.
  static bool onBench(const SceneObject& o) {
    const glm::vec3 p = o.transform().position();
    return std::abs(p.y - 1.0f) < 0.05f && std::abs(p.x - 5.0f) < 1.5f;
  }
  // A 1x1 generator at (-4, 0) holding `pool` play objects, hand-out point at (-2, 0).
  ObjectGenerator& generator(int pool, bool infinite = true, bool pick = false, int extraChildren = 0) {
    SceneObject* g = nullptr;
    {
      Engine::LoadScope scope;
      g = &object("generator", {-4, 0});
      sprite(*g, {1, 1}, 1);
      box(*g);
    }
    // The pool's toys are made before the spare children, so they come first among the generator's
    // children. The finite test relies on that order when it looks up a child by index.
    std::vector<Ref<SceneObject>> objects;
    for (int i = 0; i < pool; ++i) {
      Interactable& it = item("toy" + std::to_string(i), {-4, 0}, g);
      allow(it);
      objects.push_back(&it.object());
    }
    // Spare children wait hidden inside the generator until they are handed out.
    for (int i = 0; i < extraChildren; ++i) {
      Interactable& it = item("extra" + std::to_string(i), {-4, 0}, g);
      allow(it);
      it.object().setActive(false);
    }
    Engine::LoadScope scope;
    SceneObject& point = object("out", {-2, 0});
    ObjectGenerator& gen = g->addComponent<ObjectGenerator>();
    gen.arrayOfObjectsHolding = objects;
    gen.instantiationPoint = &point.transform();
    gen.isGenerateInfinite = infinite;
    gen.isObjectPickWhenClick = pick;
    // The pool's toys are made visible and the generator hides them on its start, so a test must
    // run a frame before it looks at them. The spare children are not in the pool list and are
    // hidden by hand above.
    gen.isObjectToHideAutoAtStart = true;
    gen.tappingSound = "pop_high";
    return gen;
  }
  // A play object lands on an area whose collider is in its own list, so without this a toy let go
  // at the table would not take one of its points.
  void allow(Interactable& it) { it.arrayOfAreasToCollideWith.push_back(table_->object().getComponent<Collider>()); }
  // A toy on the table is a child of one of its points, so the parent's name decides. A toy
  // without a parent, or one under an object of another name, does not count.
  static bool onTable(const SceneObject& o) {
    return o.transform().parent() && o.transform().parent()->object().name().rfind("point", 0) == 0;
  }

  PlacingObjectData* table_ = nullptr;
};

TEST_F(GeneratorTest, AnEndlessPoolHandsOutInOrderAndTakesTheFirstBackFromWhereItLay) {
  ObjectGenerator& g = generator(2);
  frames(1);
  SceneObject& toy0 = *g.arrayOfObjectsHolding[0];
  SceneObject& toy1 = *g.arrayOfObjectsHolding[1];
  EXPECT_FALSE(toy0.activeSelf());
  EXPECT_FALSE(toy0.getComponent<Interactable>()->isAllowToDrag);

  std::size_t from = playCount();
  tap({-4, 0});
  EXPECT_EQ(clipsSince(from), std::vector<std::string>{"pop_high"});
  EXPECT_TRUE(toy0.activeSelf());
  EXPECT_NE(toy0.transform().parent(), &g.transform());
  EXPECT_TRUE(toy0.getComponent<Interactable>()->isAllowToDrag);
  seconds(1.0f);
  EXPECT_NEAR(toy0.transform().position().y, -3.0f, 0.5f);  // dropped from the hand-out point onto the floor

  press(glm::vec2(toy0.transform().position()));
  // The table's points lie at x = 4.2 and 5.8, both at y = -0.9, the height at which the toy is
  // let go.
  dragTo(glm::vec2(toy0.transform().position()), {5, -0.9f});
  EXPECT_TRUE(onTable(toy0));
  tap({-4, 0});
  seconds(1.0f);
  EXPECT_TRUE(toy1.activeSelf());
  tap({-4, 0});  // the pool is used up: the first toy again, taken off the table
  seconds(1.0f);
  EXPECT_FALSE(onTable(toy0));
  // Back below the hand-out point at x = -2, which shows that the toy was moved there first and
  // then fell.
  EXPECT_NEAR(toy0.transform().position().x, -2.0f, 0.05f);
  // The three taps used entries 0, 1 and, after the wrap, 0 again, so entry 1 is next.
  EXPECT_EQ(g.currentIndexToActive, 1);
}

// The children start as toy0, extra0 and extra1. The first tap hands out toy0 from the pool; the
// second hands out the child at index 1, which is extra1 and not extra0. With extra0 alone left
// there is no second child, and further taps just sound.
TEST_F(GeneratorTest, AFiniteGeneratorHandsOutItsSecondChildThenOnlySounds) {
  ObjectGenerator& g = generator(1, false, false, 2);
  frames(1);
  tap({-4, 0});
  seconds(1.0f);
  ASSERT_EQ(g.transform().childCount(), 2u);  // toy0 has left; the hidden extra0 and extra1 stay
  SceneObject& extra1 = g.transform().child(1)->object();
  EXPECT_EQ(extra1.name(), "extra1");
  tap({-4, 0});
  EXPECT_TRUE(extra1.activeSelf());
  EXPECT_NE(extra1.transform().parent(), &g.transform());
  EXPECT_TRUE(extra1.getComponent<Interactable>()->isAllowToDrag);
  seconds(1.0f);
  EXPECT_NEAR(extra1.transform().position().x, -2.0f, 0.05f);
  const std::size_t from = playCount();
  tap({-4, 0});  // one child left: only the sound
  EXPECT_EQ(clipsSince(from), std::vector<std::string>{"pop_high"});
  EXPECT_EQ(g.transform().childCount(), 1u);
  // Handing out a spare child does not move the pool index, which stays at 1 from toy0.
  EXPECT_EQ(g.currentIndexToActive, 1);
}

TEST_F(GeneratorTest, APickingGeneratorPutsTheToyUnderTheFingerAndTheSameTouchDragsItToTheTable) {
  ObjectGenerator& g = generator(1, true, true);
  frames(1);
  SceneObject& toy = *g.arrayOfObjectsHolding[0];
  press({-4, 0});
  EXPECT_EQ(ItemMover::selectedItem.get(), &toy);
  // There is no second press: the touch that made the toy appear carries on as its drag.
  dragTo({-4, 0}, {5, -0.9f});
  EXPECT_TRUE(onTable(toy));
}

TEST_F(GeneratorTest, ATapWhileDraggingHandsNothingOut) {
  ObjectGenerator& g = generator(1);
  Interactable& ball = item("ball", {3, -2.7f});
  frames(1);
  // Stands in for a drag in progress without moving a finger. It is cleared right after the tap,
  // so that it does not outlast this check.
  ItemMover::selectedItem = &ball.object();
  tap({-4, 0});
  ItemMover::selectedItem.reset();
  EXPECT_FALSE(g.arrayOfObjectsHolding[0]->activeSelf());
  EXPECT_EQ(g.currentIndexToActive, 0);
}

// ---- the vending machine ----

class VendingTest : public GeneratorTest {
 protected:
  // Builds two goods side by side at x = -1 and x = 1, with the button, the slot and both flap
  // pictures as children of the machine. Both flaps are made visible; the machine sorts them out
  // on its start.
  VendingMachine& machine() {
    Engine::LoadScope scope;
    SceneObject& m = object("vending", {0, 0});
    VendingMachine& v = m.addComponent<VendingMachine>();
    for (int i = 0; i < 2; ++i) {
      SceneObject& good = object("good" + std::to_string(i), {-1.0f + 2.0f * float(i), 1});
      sprite(good, {0.8f, 0.8f}, 2);
      v.ItemsInMachine.push_back(&box(good, {0.8f, 0.8f}));
    }
    // Matched to ItemsInMachine by index: the good at x = -1 gives juice, the one at x = 1 gives
    // milk.
    v.ObjectsToGenerate = {TemplateRef{"vending_juice", {}}, TemplateRef{"vending_milk", {}}};
    SceneObject& button = object("button", {2, -1}, &m);
    sprite(button, {0.6f, 0.6f}, 2);
    box(button, {0.6f, 0.6f});
    v.ButtonToGenerate = &button;
    v.instantiationPosition = &object("slot", {0, -1.5f}, &m).transform();
    SceneObject& closed = object("flap_closed", {0, -1.5f}, &m);
    SceneObject& open = object("flap_open", {0, -1.5f}, &m);
    v.Close = &closed;
    v.Open = &open;
    return v;
  }
  Sprite& buttonSprite(VendingMachine& v) { return *v.ButtonToGenerate->getComponent<Sprite>(); }
};

TEST_F(VendingTest, AChosenGoodDropsOutOfTheFlapAfterTheButtonIsTapped) {
  VendingMachine& v = machine();
  frames(1);
  EXPECT_TRUE(v.Close->activeSelf());
  EXPECT_FALSE(v.Open->activeSelf());
  tap({2, -1});  // the button before a choice
  EXPECT_FALSE(v.Open->activeSelf());

  tap({1, 1});  // the milk
  // The button's collider is off until a good is chosen, so this also tells whether a choice was
  // made.
  EXPECT_TRUE(v.ButtonToGenerate->getComponent<Collider>()->enabled());
  seconds(0.5f);
  EXPECT_GT(buttonSprite(v).color.r, 0.99f);
  // Red stays full while green drops, so the white button is on its way to red.
  EXPECT_LT(buttonSprite(v).color.g, 0.8f);  // blinking to red

  tap({2, -1});
  // The tap ends the blinking: the colour must be back to exactly white, not left at some step of
  // the fade.
  EXPECT_EQ(buttonSprite(v).color, glm::vec4(1.0f));
  EXPECT_FALSE(v.ButtonToGenerate->getComponent<Collider>()->enabled());
  EXPECT_TRUE(v.Open->activeSelf());
  EXPECT_FALSE(v.Close->activeSelf());
  // The good does not appear with the tap but within about half a second, while the flap is open;
  // the flap is shut again a second later.
  seconds(0.55f);
  SceneObject* copy = engine().find("milk(Clone)");
  ASSERT_NE(copy, nullptr);
  seconds(1.0f);
  EXPECT_TRUE(v.Close->activeSelf());
  EXPECT_FALSE(v.Open->activeSelf());
  seconds(1.0f);
  const glm::vec2 at(copy->transform().position());
  EXPECT_NEAR(at.y, -3.0f, 0.5f);
  press(at);
  // This copy comes from a template and was not passed to allow(), so it is let go above the bench
  // and falls 0.6 onto its top.
  dragTo(at, {5, 1.6f});
  EXPECT_TRUE(onBench(*copy));
}

TEST_F(VendingTest, GoodsAreNotChosenWhileAPanelOrAMiniGameHoldsTheTouch) {
  VendingMachine& v = machine();
  frames(1);
  GameManager::Instance().ForMiniGame = true;
  tap({-1, 1});
  GameManager::Instance().ForMiniGame = false;
  // With no good chosen the button is still off, even though the flag has been lowered by now.
  EXPECT_FALSE(v.ButtonToGenerate->getComponent<Collider>()->enabled());
}

TEST_F(VendingTest, TheFlapClosesEvenWhenTheGoodCannotBeMade) {
  VendingMachine& v = machine();
  // Both goods get an unknown template, so whichever is tapped fails to be made; the flap must not
  // wait for a copy.
  v.ObjectsToGenerate = {TemplateRef{"no_such_drink", {}}, TemplateRef{"no_such_drink", {}}};
  frames(1);
  tap({-1, 1});
  tap({2, -1});
  seconds(2.0f);
  EXPECT_TRUE(v.Close->activeSelf());
  EXPECT_FALSE(v.Open->activeSelf());
  // Drops whatever the failed creation left in the captured log.
  log::clearCapture();
}

// ---- the cash machine and the printer ----

class CashTest : public GeneratorTest {
 protected:
  atm_machine& cash() {
    Engine::LoadScope scope;
    SceneObject& m = object("atm", {-4, 1});
    sprite(m, {1.5f, 1.5f}, 1);
    box(m, {1.5f, 1.5f});
    atm_machine& a = m.addComponent<atm_machine>();
    a.bill = TemplateRef{"bill", {}};
    a.point = &object("slot", {-4, 1.5f}).transform();
    a.hold_temp_bill = &object("tray", {-2, 2.656f});
    a.smokeparticles = &effect(object("smoke", {-4, 2}), 0.3f, false);
    return a;
  }
};

TEST_F(CashTest, ThreeNotesComeOutThenTapsTakeOneAwayAndPrintOneInTurn) {
  atm_machine& a = cash();
  frames(1);
  std::vector<int> counts;
  for (int i = 0; i < 5; ++i) {
    // Has to be read before the tap, which changes the count. Up to 1 the tap prints a note, at 2
    // it takes one away: the counts run 0, 1, 2, then 1, then 2 again.
    const bool prints = a.count <= 1;
    const std::size_t from = playCount();
    tap({-4, 1});
    // The machine's collider is off while a note is on its way, and stays on when a note is just
    // taken away.
    EXPECT_EQ(a.object().getComponent<Collider>()->enabled(), !prints) << "tap " << i + 1;
    EXPECT_EQ(numberedSince(from), prints ? std::vector<int>{64} : std::vector<int>{}) << "tap " << i + 1;
    seconds(1.0f);
    counts.push_back(a.count);
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 1, 2}));
  EXPECT_TRUE(a.object().getComponent<Collider>()->enabled());
}

TEST_F(CashTest, APrintedNoteSlidesIntoTheTrayAndBecomesAPlayObject) {
  atm_machine& a = cash();
  frames(1);
  tap({-4, 1});
  // Early enough to catch the note on its way, when it exists but is not yet a play object.
  seconds(0.32f);
  SceneObject* note = engine().find("bill(Clone)");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(a.smokeparticles->isPlaying());
  EXPECT_FALSE(note->getComponent<Interactable>());
  tap({-4, 1});  // the machine is off while the note is on its way
  EXPECT_EQ(a.count, 0);
  seconds(1.0f);
  // At the end of its way the note belongs to the tray, and its local height of 0 puts it exactly
  // at the tray's position.
  EXPECT_EQ(note->transform().parent(), &a.hold_temp_bill->transform());
  EXPECT_NEAR(note->transform().localPosition().y, 0.0f, 1e-4f);
  EXPECT_EQ(note->getComponent<Sprite>()->sortingOrder, 4);
  ASSERT_TRUE(note->getComponent<Interactable>());
  const glm::vec2 at(note->transform().position());
  press(at);
  EXPECT_EQ(ItemMover::selectedItem.get(), note);
  dragTo(at, {5, 1.6f});
  EXPECT_TRUE(onBench(*note));
}

TEST_F(CashTest, ThePrintersSoundComesOnOneSecondIn) {
  AudioSource* hum = nullptr;
  {
    Engine::LoadScope scope;
    SceneObject& p = object("printer", {0, 0});
    hum = &p.addComponent<AudioSource>();
    hum->clip = "printer";
    // The field named stop holds the sound that gets switched on: the printer turns it off at its
    // start and on again after 1 s.
    p.addComponent<bill_generator_printer>().stop = hum;
  }
  frames(1);
  EXPECT_FALSE(hum->enabled());
  seconds(1.0f);
  EXPECT_TRUE(hum->enabled());
  // The source has to play by itself once it is enabled, as the test does not start it.
  EXPECT_TRUE(hum->isPlaying());
}

}  // namespace
}  // namespace playhouse::test
