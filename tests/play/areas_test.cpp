// Placing areas' own rules, the hand area's clips, and the holding and placing effects.
#include "play_fixture.h"

namespace playhouse::test {
namespace {

// Clips made in code, so the tests do not depend on the room's content.
void addClip(const std::string& name) {
  // A clip here has a name, a length and a loop flag but no motion, which is enough because the
  // tests read back only state names.
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = 1;
  c->loop = true;
  addAnimationClip(c);
}

// Each test gets a fresh fixture whose constructor registers five named clips before the body
// runs. The destructor drops them again, so clips from one test do not leak into the next.
class AreasTest : public PlayFixture {
 protected:
  AreasTest() {
    for (const char* n : {"Idle", "Hold", "Ideal Position", "PlayGuitar", "PlayBaja"}) addClip(n);
  }
  ~AreasTest() override { forgetAnimationClips(); }

  // A figure with an animation player and a hand area holding out one point.
  PlacingObjectData& hand(AnimationPlayer*& player) {
    // Returns the hand area and passes the figure's player back through the reference parameter.
    // The area is a child of the figure at x = 3, yet its position is a room position: the tests
    // drop at x = 3.5, not 6.5.
    SceneObject& figure = engine().createObject("figure", &room_->transform());
    figure.transform().setPosition({3, 0, 0});
    player = &figure.addComponent<AnimationPlayer>();
    player->clips = {{"Idle", ""}, {"Hold", ""}, {"Ideal Position", ""}, {"PlayGuitar", ""}};
    PlacingObjectData& h = area("PlacingObjectForRightHand", {3.5f, 0}, {0.8f, 0.8f}, {{0, 0}}, 5, &figure.transform());
    // These settings belong together: the checker test at the end shows that UseAnimattorOfParent
    // without MyParent, or without a point, is reported as a problem.
    h.UseAnimattorOfParent = true;
    h.MyParent = player;
    h.clipToPlay = {"Hold", ""};
    return h;
  }
};

TEST_F(AreasTest, PlacedOrderFollowsTheReferenceSpriteUnlessManual) {
  PlacingObjectData& a = area("shelf", {0, 0}, {2, 1}, {}, 12);
  // The reference sprite has order 12, and a placed object goes one in front of it: 12 + 1 = 13.
  EXPECT_EQ(a.getSortingOrderToPlace(), 13);
  a.objectForReference_SP->sortingLayer = "Character_Layer";
  EXPECT_EQ(a.getSortingLayerNameToPlace(), "Character_Layer");
  // Manual mode takes both values from the area's own fields. The 40 is used as it stands, with no
  // 1 added, and the reference sprite's Character_Layer no longer counts.
  a.isManualMode = true;
  a.sortingOrderOfPlacingObject = 40;
  a.sortingLayerNameOfPlacingObject = "Default";
  EXPECT_EQ(a.getSortingOrderToPlace(), 40);
  EXPECT_EQ(a.getSortingLayerNameToPlace(), "Default");
}

TEST_F(AreasTest, AutoGetTakesTheDirectChildrenInOrder) {
  PlacingObjectData& a = area("bench", {0, 0}, {3, 1}, {{-1, 0}, {0, 0}, {1, 0}});
  // The points from the fixture are removed first, so whatever is in the array afterwards was
  // collected by switching the area on again.
  a.arrayOfPoints.clear();
  a.isAutoGet = true;
  a.setEnabled(false);
  a.setEnabled(true);
  ASSERT_EQ(a.arrayOfPoints.size(), 3u);
  // The order matters beyond this test, since the drop decision prefers the lower index when two
  // points are equally near.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(a.arrayOfPoints[i].get(), a.transform().child(i));
}

TEST_F(AreasTest, AreaColliderBecomesATriggerOnTheFirstFrame) {
  PlacingObjectData& a = area("rug", {0, -3}, {3, 1}, {});
  // Set to false by hand, so a true after one frame can only come from the area itself.
  a.object().getComponent<BoxCollider>()->isTrigger = false;
  frames(1);
  EXPECT_TRUE(a.areaCollider()->isTrigger);
}

TEST_F(AreasTest, HandAreaHoldsTheClipWhileItHoldsAndGoesIdleOnce) {
  AnimationPlayer* player = nullptr;
  PlacingObjectData& h = hand(player);
  Interactable& cup = item("cup", {-3, -3}, 20, 0.5f);
  allow(cup, h);
  ground("floor", {0, -2}, 20);
  frames(1);
  dragDrop({-3, -3}, {3.5f, 0});
  ASSERT_EQ(cup.transform().parent(), h.arrayOfPoints[0].get());
  EXPECT_EQ(player->currentState(), "Hold");
  // The flag is false while the hand holds something and turns true once idle has been requested,
  // which is what keeps the request from repeating.
  EXPECT_FALSE(h.ForOnceTimeCalling);
  EXPECT_TRUE(log::contains("Playing my Clip"));

  dragDrop({3.5f, 0}, {-3, -3});  // taken out of the hand
  EXPECT_EQ(player->currentState(), "Idle");
  EXPECT_TRUE(h.ForOnceTimeCalling);
  int calls = 0;
  // Each comparison adds 0 or 1. The frames that pass after the hand is emptied would push the
  // count above 1 if the request were made more than once.
  for (const auto& l : log::captured()) calls += l.text == "Calling From Placing Area";
  EXPECT_EQ(calls, 1);
}

TEST_F(AreasTest, EnablingAHandThatAlreadyHoldsSomethingPlaysTheClipAtOnce) {
  AnimationPlayer* player = nullptr;
  PlacingObjectData& h = hand(player);
  frames(2);
  h.setEnabled(false);
  // No drop runs here, so the parent and ChildOfPAO are set directly to give the state a finished
  // placement leaves behind.
  item("apple", h.arrayOfPoints[0]->position(), 20, 0.4f, h.arrayOfPoints[0].get()).ChildOfPAO = true;
  h.setEnabled(true);
  EXPECT_TRUE(log::contains("here"));
  // Checked before any frame runs: enabling alone must notice the apple. The player's state is
  // read one frame later.
  EXPECT_FALSE(h.ForOnceTimeCalling);
  frames(1);
  EXPECT_EQ(player->currentState(), "Hold");
}

// A hand that holds something when the scene starts still goes back to idle once it is emptied.
TEST_F(AreasTest, AHandHoldingAtTheStartGoesIdleWhenEmptied) {
  AnimationPlayer* player = nullptr;
  PlacingObjectData& h = hand(player);
  Interactable& apple = item("apple", h.arrayOfPoints[0]->position(), 20, 0.4f, h.arrayOfPoints[0].get());
  apple.ChildOfPAO = true;
  ground("floor", {0, -2}, 20);
  frames(2);
  // Forcing Hold also makes the final check meaningful, because Idle can then only come from
  // emptying the hand.
  player->play("Hold");  // the pose the scene starts in
  dragDrop(h.arrayOfPoints[0]->position(), {-3, -3});
  EXPECT_EQ(player->currentState(), "Idle");
  EXPECT_TRUE(log::contains("Calling From Placing Area"));
}

TEST_F(AreasTest, InstrumentOnTheLapPlaysItsStateAndIdleOnceWhenTaken) {
  AnimationPlayer* player = nullptr;
  // Only the figure and its player are needed, so the returned hand area is ignored.
  hand(player);
  PlacingObjectData& lap = area("lap", {0, 1}, {1.2f, 0.6f}, {{0, 0}});
  PlacingObjectDataEventHandler& handler = lap.object().addComponent<PlacingObjectDataEventHandler>();
  handler.character = &player->object();
  Interactable& guitar = item("Guitar", {-4, -3}, 20);
  Interactable& drum = item("drum", {-6, -3}, 20);
  allow(guitar, lap);
  allow(drum, lap);
  ground("floor", {0, -2}, 20);
  frames(2);
  EXPECT_EQ(player->currentState(), "Idle");  // an empty point at the start requests nothing

  dragDrop({-4, -3}, {0, 1});
  EXPECT_EQ(player->currentState(), "PlayGuitar");
  dragDrop({0, 1}, {-4, -3});
  EXPECT_EQ(player->currentState(), "Ideal Position");
  // Idle is forced by hand; a handler that asked for "Ideal Position" every frame would override
  // it within the next two frames.
  player->play("Idle");
  frames(2);
  EXPECT_EQ(player->currentState(), "Idle");  // requested once, not every frame

  dragDrop({-6, -3}, {0, 1});  // any other name changes nothing
  EXPECT_EQ(player->currentState(), "Idle");
}

// Each instrument name has its own state; when it is taken away the figure goes back to
// "Ideal Position"; any other name on the point changes nothing.
TEST_F(AreasTest, EachInstrumentOnTheLapHasItsState) {
  SceneObject& figure = engine().createObject("figure", &room_->transform());
  AnimationPlayer& owner = figure.addComponent<AnimationPlayer>();
  owner.clips = {{"Idle", ""}, {"Ideal Position", ""}, {"PlayGuitar", ""}, {"PlayBaja", ""}};
  // The lap has no placing area. The handler reacts to what is parented to the point, so changing
  // parents is enough to stand for placing and taking away.
  SceneObject& lap = engine().createObject("lap", &room_->transform());
  SceneObject& point = engine().createObject("point0", &lap.transform());
  lap.addComponent<PlacingObjectDataEventHandler>().character = &figure;
  frames(1);
  for (const auto& [name, state] : std::vector<std::pair<std::string, std::string>>{
           {"Baja", "PlayBaja"}, {"Guitar", "PlayGuitar"}, {"Drum", "Idle"}}) {
    SCOPED_TRACE(name);
    // Every round starts from Idle, so the Drum row, which expects Idle throughout, shows that
    // nothing was requested.
    owner.play("Idle");
    SceneObject& held = engine().createObject(name, &point.transform());
    frames(1);
    EXPECT_EQ(owner.currentState(), state);
    held.transform().setParent(&room_->transform(), true);
    frames(1);
    EXPECT_EQ(owner.currentState(), state == "Idle" ? "Idle" : "Ideal Position");
  }
}

TEST_F(AreasTest, ShakerTiltsWhileHeldAndRightsItselfAfterwards) {
  ground("floor", {0, -2}, 20);
  Interactable& salt = item("salt", {0, -3}, 20);
  salt.transform().setLocalEulerAngles({0, 0, 10});
  // The tilt was changed after the item was made, so the resting rotation is updated to match; on
  // release the shaker returns to 10 degrees, not 0.
  salt.originalRotation = salt.transform().localRotation();
  SceneObject& grains = engine().createObject("grains", &salt.transform());
  ParticleEffect& fx = grains.addComponent<ParticleEffect>();
  InteractableEventHandler& h = salt.object().addComponent<InteractableEventHandler>();
  // The angle is a target, not an amount to add: from 10 degrees the shaker ends at 120, not 130.
  h.rotationAngle = 120;
  h.grainPS = &fx;
  h.soundToPlay = "salt_shake";
  frames(1);

  press({0, -3});
  seconds(0.25f);
  const float halfway = salt.transform().eulerAngles().z;
  EXPECT_GT(halfway, 10);
  EXPECT_LT(halfway, 120);
  // With the 0.25 s before, 0.55 s have passed since the press and the tilt is complete.
  seconds(0.3f);
  EXPECT_NEAR(salt.transform().eulerAngles().z, 120, 0.01);
  EXPECT_TRUE(fx.isPlaying());
  SoundManager& sm = *sounds_;
  EXPECT_EQ(sm.loopSource->clip, "salt_shake");

  release();
  seconds(0.3f);
  EXPECT_NEAR(salt.transform().eulerAngles().z, 10, 0.01);
  EXPECT_EQ(sm.loopSource->clip, "");
}

TEST_F(AreasTest, AnEffectWithoutGrainsOrSoundOnlyTilts) {
  ground("floor", {0, -2}, 20);
  Interactable& jar = item("jar", {0, -3}, 20);
  // grainPS and soundToPlay keep their defaults, so the tilt has to work without either.
  jar.object().addComponent<InteractableEventHandler>().rotationAngle = 45;
  frames(1);
  press({0, -3});
  seconds(0.6f);
  EXPECT_NEAR(jar.transform().eulerAngles().z, 45, 0.01);
  EXPECT_EQ(sounds_->loopSource->clip, "");
}

TEST_F(AreasTest, AnimationToTriggerOnAPointPlaysOnTheAreaAndSeatsTheObject) {
  addClip("Sit");
  PlacingObjectData& seat = area("seat", {0, 0}, {2, 1}, {{0.5f, 0}});
  AnimationPlayer& seatPlayer = seat.object().addComponent<AnimationPlayer>();
  seatPlayer.clips = {{"Idle", ""}, {"Sit", ""}};
  Interactable& doll = item("doll", {-5, -3}, 20);
  // The clip is named on the doll but played by the seat's player. This holds for a drop directly
  // on the area; one from above does not trigger it.
  doll.animationToTrigger = {"Sit", ""};
  allow(doll, seat);
  frames(1);
  dragDrop({-5, -3}, {-0.5f, 0});
  EXPECT_EQ(seatPlayer.currentState(), "Sit");
  EXPECT_EQ(doll.transform().localPosition(), glm::vec3(0));  // on the point at once, the move paused
}


using DataRulesTest = PlayFixture;

TEST_F(DataRulesTest, TheCheckerNamesWhatAPlayObjectOrAreaLacks) {
  SceneObject& wall = block("wall", {5, 0}, {1, 4});
  Interactable& cup = item("cup", {0, 0});
  PlacingObjectData& shelf = area("shelf", {0, 2}, {2, 1}, {{0, 0}});
  allow(cup, shelf);
  // The shelf is entry 0 and the wall entry 1, so the message says "item 1": the checker counts
  // from zero and reports only the bad entry.
  cup.arrayOfAreasToCollideWith.push_back(wall.getComponent<Collider>());
  SceneObject& bare = engine().createObject("hand");
  PlacingObjectData& hand = bare.addComponent<PlacingObjectData>();
  hand.UseAnimattorOfParent = true;

  std::vector<std::string> problems;
  cup.classInfo().validateAll(cup, problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "arrayOfAreasToCollideWith: item 1: \"wall\" is not a placing area");

  problems.clear();
  hand.classInfo().validateAll(hand, problems);
  // The whole list is compared, so the order of the three messages is checked as well as their
  // text.
  EXPECT_EQ(problems,
            (std::vector<std::string>{"UseAnimattorOfParent needs at least one point",
                                      "UseAnimattorOfParent needs MyParent", "a placing area needs a collider"}));
}

}  // namespace
}  // namespace playhouse::test
