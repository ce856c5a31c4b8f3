/*
 * Drives animation players with clips read from fixture files and checks the poses, events and
 * messages that result. Most tests share a small figure whose player sits on the top object and
 * moves the objects below it, while a behaviour beside the player counts the steps that clip
 * events call. Time passes only through frames of a fixed length, so a pose can be worked out from
 * the number of frames run. Other tests cover the parsing of clips, the checker, the state dump
 * and a whole scene loaded from a file. Clips and their folder are set through free functions
 * outside any engine, so they have to be reset before a test relies on them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "platform/core/core.h"
#include "platform/core/dump.h"
#include "platform/core/loader.h"
#include "platform/render/render.h"

namespace ph::test {

// The behaviour that clip events of the fixtures call.
class EventTarget : public Behaviour {
  // Its counters are plain sums, so an event that fires twice or not at all shows in the number.
  PH_CLASS(EventTarget, Behaviour)
  int hits = 0;
  int done = 0;
  int ticks = 0;
  // Adds the argument instead of counting calls: a single event with the argument 3 gives 3, which
  // also proves that the number came through.
  void Hit(int n) { hits += n; }
  void Done() { ++done; }
  void Tick() { ++ticks; }
  // Changes the player's state from inside one of that player's own events, the case in which the
  // rest of the old clip's events must be dropped.
  void GoIdle() { object().getComponent<AnimationPlayer>()->play("idle"); }
};

// Clip events find a step by the text given here, so these names have to match those in the
// fixture files.
void EventTarget::reflect(ClassBuilder<EventTarget>& c) {
  c.step("Hit", &EventTarget::Hit)
      .step("Done", &EventTarget::Done)
      .step("Tick", &EventTarget::Tick)
      .step("GoIdle", &EventTarget::GoIdle);
}

namespace {

// Thirty frames make half a second, the middle of a clip of one second.
constexpr float kDt = 1.0f / 60.0f;
const std::string kClips = std::string(PH_TEST_DIR) + "/platform/anim/fixtures/clips";

// Lets fields be read without a scene: references to objects are dropped, and only the content
// folder is supplied.
class NoReferences : public ReadContext {
 public:
  void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
  const std::string& contentDir() const override { return dir; }
  // The parent of the clip folder; clips read through this context are looked for in its "clips"
  // subfolder.
  std::string dir = std::string(PH_TEST_DIR) + "/platform/anim/fixtures";
};

// Builds a path from the object's own name alone, which is enough for an object at the top such as
// the figure.
class NamePaths : public WriteContext {
 public:
  std::string pathOf(const SceneObject& o) const override { return "/" + o.name(); }
};

// Gives each test its own engine with an animator and the figure. A test adds a player through
// player(), runs frames and then reads the transforms, the counters or the log.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::clearCapture();
    // Loaded clips outlive an engine, so they are dropped before the folder is chosen and no test
    // depends on what an earlier one read.
    forgetAnimationClips();
    setAnimationClipFolder(kClips);
    Animator::install(engine);
    // A figure with an arm and a hand, the player and the event target on the figure.
    figure = &engine.createObject("figure");
    // The clips address objects by their path below the player, here "arm" and "arm/hand", so
    // names and nesting matter.
    arm = &engine.createObject("arm", &figure->transform());
    hand = &engine.createObject("hand", &arm->transform());
    target = &figure->addComponent<EventTarget>();
  }
  // The first name in the list is the state that starts by itself on the first frame. The folder
  // of each clip is left empty, which makes the one set in SetUp() apply.
  AnimationPlayer& player(std::vector<std::string> states) {
    auto& p = figure->addComponent<AnimationPlayer>();
    for (auto& s : states) p.clips.push_back({s, {}});
    return p;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }
  // Counts the lines that contain the text, so a test can tell a message given once from one
  // repeated every frame.
  int logLines(std::string_view text) const {
    int n = 0;
    for (const auto& l : log::captured()) n += l.text.find(text) != std::string::npos;
    return n;
  }

  Engine engine;
  SceneObject* figure = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* hand = nullptr;
  EventTarget* target = nullptr;
};

TEST_F(AnimTest, AClipMovesAndSwitchesObjectsThenHoldsItsLastPose) {
  auto& p = player({"idle", "wave"});
  p.play("wave");
  // Half of the one-second clip: x is halfway from 0 to 2, and the arm halfway from 0 to 90
  // degrees.
  frames(30);
  EXPECT_NEAR(figure->transform().localPosition().x, 1.0f, 1e-3f);
  EXPECT_NEAR(figure->transform().localPosition().y, 0.0f, 1e-6f);  // wave has no y: idle's never ran
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 45.0f, 1e-2f);
  EXPECT_NEAR(arm->transform().localScale().y, 2.0f, 1e-3f);
  EXPECT_NEAR(arm->transform().localScale().z, 1.0f, 1e-6f);  // two numbers: scale z stays 1
  EXPECT_FALSE(hand->activeSelf());                           // the active switch steps at its key
  EXPECT_FALSE(p.stateFinished());
  // Seventy frames in all, ten past the end, so the pose below is a held one and no longer in
  // motion.
  frames(40);
  // Compared exactly, because at the end the value is that of the last key and not a blend.
  EXPECT_EQ(figure->transform().localPosition(), glm::vec3(2, 0, 0));
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 90.0f, 1e-2f);
  EXPECT_TRUE(p.stateFinished());
  EXPECT_EQ(p.currentState(), "wave");
  EXPECT_EQ(target->hits, 3);  // the event's argument, as a number
  EXPECT_EQ(target->done, 1);  // an event at the very end fires once, not on every held frame
}

TEST_F(AnimTest, TheIdleStateStartsOnTheFirstFrameAndLoops) {
  auto& p = player({"idle", "move"});
  // Adding a player starts nothing yet; the state begins with the first frame.
  EXPECT_EQ(p.currentState(), "");
  // This frame already counts towards the state's time: with the 14 that follow it makes 15, or
  // 0.25 s.
  frames(1);
  EXPECT_EQ(p.currentState(), "idle");
  frames(14);  // 0.25 s: the top of the hop
  EXPECT_NEAR(figure->transform().localPosition().y, 1.0f, 1e-3f);
  frames(30);  // 0.75 s: the top again, in the second cycle
  EXPECT_NEAR(figure->transform().localPosition().y, 1.0f, 1e-3f);
  // The time is counted within the cycle: 45 frames are 0.75 s, less one cycle of 0.5 s.
  EXPECT_NEAR(p.stateTime(), 0.25f, 1e-3f);
  EXPECT_EQ(target->ticks, 2);  // the event at 0 fires at the start of each cycle
}

TEST_F(AnimTest, PlayingTheStateAlreadyPlayingLetsItGoOn) {
  auto& p = player({"idle", "move"});
  p.play("move");
  frames(30);
  p.play("move");
  frames(6);
  // 36 frames in one run; a restart by the second call would have left only 0.1 s.
  EXPECT_NEAR(p.stateTime(), 0.6f, 1e-3f);
  // A different state takes over inside the call, with its time at zero before another frame runs.
  p.play("idle");
  EXPECT_EQ(p.currentState(), "idle");
  EXPECT_EQ(p.stateTime(), 0.0f);
  EXPECT_TRUE(log::captured().empty());
}

TEST_F(AnimTest, ParametersFireTheirTransitions) {
  auto& p = player({"idle", "move", "wave"});
  p.parameters = {{"motion", false}, {"end", false}};
  // Each entry holds the parameter, the value it must take, the state to go to and the state it
  // may start from. An empty last text allows any state.
  p.transitions = {{"motion", true, "move", ""}, {"motion", false, "idle", ""}, {"end", true, "wave", "move"}};
  // Lets the first state begin, so the rows start from "idle".
  frames(2);
  struct Step {
    const char* parameter;
    bool value;
    const char* expectedState;
  };
  const Step steps[] = {
      {"motion", true, "move"},  {"motion", true, "move"},  // setting it again keeps the state going
      {"end", true, "wave"},                                // allowed from "move" only
      {"motion", false, "idle"}, {"end", true, "idle"},     // not from "idle"
      {"unknown", true, "idle"},                            // does nothing
  };
  // The rows build on each other: the state and parameters left by one are the start of the next,
  // so their order matters.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.parameter << " := " << s.value);
    p.setBool(s.parameter, s.value);
    frames(3);
    EXPECT_EQ(p.currentState(), s.expectedState);
  }
  // The value is kept even though setting it from "idle" caused no transition.
  EXPECT_TRUE(p.getBool("end"));
  EXPECT_FALSE(p.getBool("motion"));
  EXPECT_FALSE(p.getBool("unknown"));
  // The second attempt with this name, after the one in the table; both together may log only one
  // line.
  p.setBool("unknown", false);
  EXPECT_EQ(logLines("no parameter \"unknown\""), 1);
}

TEST_F(AnimTest, AnEventThatSwitchesTheStateEndsTheOldClipsEvents) {
  auto& p = player({"idle", "switcher"});
  p.play("switcher");
  // Enough frames for the switching event to fire and for "idle" to run its own event at time 0.
  frames(10);
  EXPECT_EQ(p.currentState(), "idle");
  EXPECT_EQ(target->hits, 1);   // the event after the switch did not run
  EXPECT_EQ(target->ticks, 1);  // the new state began and its start event ran the next frame
}

TEST_F(AnimTest, SpriteTracksTintAndSwapPictures) {
  // One sprite on the player's own object and one on a child, so the tracks have to find the right
  // component on each.
  auto& body = figure->addComponent<Sprite>();
  auto& face = arm->addComponent<Sprite>();
  auto& p = player({"tint"});
  // Halfway through: green runs from 1 to 0 and stands at 0.5, alpha runs from 1 to 0.5 and stands
  // at 0.75.
  frames(30);
  EXPECT_NEAR(body.color.g, 0.5f, 1e-3f);
  EXPECT_NEAR(body.color.a, 0.75f, 1e-3f);            // three numbers mean an alpha of 1 at the first key
  EXPECT_EQ(face.picture, Picture::ofEmoji("😴", 2));  // pictures step at their keys
  frames(30);
  EXPECT_EQ(body.color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_TRUE(p.stateFinished());
  EXPECT_TRUE(log::captured().empty());
}

TEST_F(AnimTest, ADisabledPlayerHoldsItsPose) {
  auto& p = player({"move"});
  frames(15);
  const float x = figure->transform().localPosition().x;
  p.setEnabled(false);
  frames(30);
  // Thirty frames without the player must leave the figure exactly where it was, hence the
  // comparison without tolerance.
  EXPECT_EQ(figure->transform().localPosition().x, x);
  p.setEnabled(true);
  frames(15);
  EXPECT_NEAR(p.stateTime(), 0.5f, 1e-3f);  // it went on from where it stood
  // Switching off the whole object has to stop the time just as disabling the component does.
  figure->setActive(false);
  frames(15);
  // No frame runs after this, so the time read below is the one kept while the object was off.
  figure->setActive(true);
  EXPECT_NEAR(p.stateTime(), 0.5f, 1e-3f);
}

TEST_F(AnimTest, AnUnscaledPlayerRunsWhileTimeStandsStill) {
  auto& menu = player({"move"});
  menu.unscaledTime = true;
  SceneObject& other = engine.createObject("other");
  auto& game = other.addComponent<AnimationPlayer>();
  game.clips = {{"move", {}}};
  // Stops the scaled time for the whole engine; only the player marked as unscaled may still
  // advance.
  engine.time().timeScale = 0;
  frames(30);
  EXPECT_NEAR(figure->transform().localPosition().x, 0.5f, 1e-3f);
  EXPECT_EQ(other.transform().localPosition().x, 0.0f);
  // The state begins even with time stopped; it just stays at its first pose.
  EXPECT_EQ(game.currentState(), "move");
}

TEST_F(AnimTest, MissingStatesAndClipsDoNothingAndSaySoOnce) {
  struct Case {
    const char* state;
    const char* logged;
  };
  const Case cases[] = {
      {"nope", "no state \"nope\" among the clips"},
      {"absent", "no clip \"absent\""},
      {"bad_property", "unknown property \"size\""},
      {"bad_keys", "time 0.2 does not come after 0.5"},
      {"broken", "clips/broken.json"},
  };
  // "nope" is left out of this list on purpose, so it fails by name, while the other four are
  // listed and fail on their clip files.
  auto& p = player({"idle", "absent", "bad_property", "bad_keys", "broken"});
  // "idle" has to be running before the bad names are tried, since the check is that it goes on
  // undisturbed.
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    p.play(c.state);
    // Asking twice and then running frames gives a repeated message three chances to appear, yet
    // one line is expected.
    p.play(c.state);
    frames(2);
    EXPECT_EQ(p.currentState(), "idle");
    EXPECT_EQ(logLines(c.logged), 1);
  }
}

// Parsing needs no engine, so this test stands outside the fixture. Errors give the path to the
// bad value, such as the track, the key and then the field, and each row looks for a telling part
// of that text.
TEST(AnimClip, BadClipDataIsNamed) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"([1, 2])", "expected an object"},
      {R"({"lenght": 1})", "unknown key \"lenght\""},
      {R"({"length": -1})", "length: expected seconds"},
      {R"({"loop": "yes"})", "loop: expected true or false"},
      {R"({"tracks": [{"keys": [{"time": 0, "value": 1}]}]})", "tracks: item 0: property: expected a text"},
      {R"({"tracks": [{"property": "position", "keys": []}]})", "tracks: item 0: keys: expected a list of keys"},
      {R"({"tracks": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]})",
       "tracks: item 0: keys: item 0: value: expected an array of 2 to 3 numbers"},
      {R"({"tracks": [{"property": "color", "keys": [{"time": 0, "value": [1, 1]}]}]})",
       "value: expected an array of 3 to 4 numbers"},
      {R"({"tracks": [{"property": "active", "keys": [{"time": 0, "value": 1}]}]})", "value: expected true or false"},
      {R"({"tracks": [{"property": "scale.x", "keys": [{"time": 0}]}]})", "value: missing"},
      {R"({"tracks": [{"property": "picture", "keys": [{"time": 0, "value": {"shape": "star"}}]}]})",
       "tracks: item 0: keys: item 0: value:"},
      {R"({"length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 2, "value": 0}]}]})",
       "a key or event at 2 s lies past the length 1"},
      {R"({"events": [{"time": 0.5}]})", "events: item 0: step: expected the name of a step"},
      {R"({"events": [{"time": 0.5, "step": "Go", "argument": [1]}]})", "argument: expected a text, a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new clip for every row, so nothing parsed before a failure carries over into the next.
    AnimationClip clip;
    const std::string e = parseAnimationClip(Json::parse(c.json), "x", clip);
    EXPECT_NE(e.find(c.error), std::string::npos) << e;
  }
  AnimationClip clip;
  // The events are written out of order and without a length, to show what a successful parse
  // fills in by itself.
  ASSERT_EQ(parseAnimationClip(Json::parse(R"({"events": [{"time": 2, "step": "B"}, {"time": 0.5, "step": "A"}]})"),
                               "x", clip),
            "");
  EXPECT_EQ(clip.length, 2.0f);              // the last event's time when no length is given
  EXPECT_EQ(clip.events.front().step, "A");  // events in time order
}

// The checker finds mistakes without playing anything. It compares each clip with the objects
// below the player and the steps beside it, and each transition with the states and parameters.
TEST_F(AnimTest, TheCheckerNamesBadClipsTransitionsPathsAndSteps) {
  SceneObject& lonely = engine.createObject("lonely");  // no children, no behaviour
  auto& p = lonely.addComponent<AnimationPlayer>();
  // Two of these clips cannot be loaded; the other two load well but ask for children and steps
  // that this object lacks.
  p.clips = {{"idle", {}}, {"absent", {}}, {"bad_property", {}}, {"wave", {}}};
  p.parameters = {{"motion", false}};
  // Each entry has one mistake of its own: an unknown target state, an unknown parameter and an
  // unknown state to start from.
  p.transitions = {{"motion", true, "run", ""}, {"speed", true, "idle", ""}, {"motion", false, "idle", "walk"}};
  std::vector<std::string> problems;
  p.classInfo().validateAll(p, problems);
  const char* expected[] = {
      "clips: item 1: no clip \"absent\"",
      "clips: item 2: clips/bad_property.json: tracks: item 0: unknown property \"size\"",
      "clips: \"idle\": events: item 0: no component of this object has the step \"Tick\"",
      "clips: \"wave\": tracks: item 1: no object \"arm\" below this one",
      "clips: \"wave\": events: item 0: no component of this object has the step \"Hit\"",
      "transitions: item 0: no state \"run\" among the clips",
      "transitions: item 1: no parameter \"speed\"",
      "transitions: item 2: no state \"walk\" among the clips",
  };
  // Looks for each text anywhere in the list, so the order of the findings does not matter here.
  for (const char* e : expected) {
    SCOPED_TRACE(e);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& s) { return s.find(e) != std::string::npos; }));
  }
  // The eight texts above and the three named at the end of this line make eleven, so an extra
  // finding would fail the test.
  EXPECT_EQ(problems.size(), 11u);  // wave also misses arm/hand, ./arm and the Done step

  // The figure of the fixture has everything the same clips need.
  auto& good = player({"idle", "wave"});
  // Without this the findings about the lonely object would count against the good player.
  problems.clear();
  good.classInfo().validateAll(good, problems);
  // The message after the check is built only when it fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(AnimTest, TheDumpListsEachPlayersState) {
  auto& p = player({"idle", "move"});
  p.play("move");
  frames(30);
  Json root;
  // Writes into the part of the dump called "animation", one entry for each player.
  Animator::current()->dumpState(root, NamePaths());
  ASSERT_EQ(root["animation"].size(), 1u);
  EXPECT_EQ(root["animation"][0]["path"], "/figure");
  EXPECT_EQ(root["animation"][0]["state"], "move");
  EXPECT_NEAR(root["animation"][0]["time"].get<float>(), 0.5f, 1e-3f);
}

// A scene file drives a figure through its clips: the clips come from the content folder the
// scene was read from, the checker names the statue's misspelt clip, and the dump shows states.
TEST(AnimScene, AClipDrivenFigureFromASceneFile) {
  log::clearCapture();
  // This test has no fixture to reset the shared clips, so it does so itself.
  forgetAnimationClips();
  setAnimationClipFolder("");  // clips must come from the scene's own content folder
  // Both registrations come before the loading, because the scene file names its components by
  // class.
  registerAnimClasses();
  registerClass<EventTarget>();
  Engine engine;
  Animator::install(engine);
  ContentLoader loader(std::string(PH_TEST_DIR) + "/platform/anim/fixtures");
  // The build list is read first, since the scene below is asked for by its place in it.
  ASSERT_EQ(loader.loadBuildList(engine), "");
  loader.install(engine);
  ASSERT_EQ(engine.loadSceneNow(0), "");

  std::vector<SceneObject*> roots;
  // The engine lists its top objects as transforms, while the checker takes the objects
  // themselves.
  for (Transform* t : engine.roots()) roots.push_back(&t->object());
  std::vector<std::string> problems;
  ContentLoader::validate(roots, "scenes/dancer.json", problems);
  // The whole list is compared, so the dancer, which uses the same kinds of clips, must bring no
  // finding at all.
  EXPECT_EQ(problems,
            (std::vector<std::string>{
                "scenes/dancer.json: /statue: AnimationPlayer.clips: item 0: no clip \"idel\" (clips/idel.json "
                "cannot be read)",
                "scenes/dancer.json: /statue: AnimationPlayer.transitions: item 0: no parameter \"greet\"",
            }));

  SceneObject* dancer = engine.find("dancer");
  auto* player = dancer->getComponent<AnimationPlayer>();
  // 15 frames are 0.25 s, the top of the hop.
  for (int i = 0; i < 15; ++i) engine.frame(kDt);
  EXPECT_NEAR(dancer->transform().localPosition().y, 1.0f, 1e-3f);  // idle hops
  // Starts the wave through a transition from the scene file, not by a direct call to play().
  player->setBool("greet", true);
  // Sixty frames run the wave to its end at one second, so the figure stands on the last key.
  for (int i = 0; i < 60; ++i) engine.frame(kDt);
  EXPECT_EQ(dancer->transform().localPosition(), glm::vec3(2, 0, 0));  // wave drives the whole position
  EXPECT_FALSE(engine.find("dancer/arm/hand"));                        // switched off by the clip
  EXPECT_EQ(dancer->getComponent<EventTarget>()->hits, 3);

  const Json dump = dumpState(engine);
  // The finished wave stays listed at its full length of 1.0. The statue's clip cannot be read, so
  // its state stays empty and its time at 0.
  EXPECT_EQ(dump["animation"], Json::parse(R"([
    {"path": "/dancer", "state": "wave", "time": 1.0, "enabled": true},
    {"path": "/statue", "state": "", "time": 0.0, "enabled": true}])"));
  EXPECT_EQ(log::captured().size(), 1u);  // the statue's missing clip, once
  EXPECT_TRUE(log::contains("no clip \"idel\""));
}

// Each field is read alone through its class description, as a scene file would do it. The good
// rows fill one player, which is inspected at the end.
TEST_F(AnimTest, FieldsReadFromSceneData) {
  const ClassInfo& info = AnimationPlayer::staticClass();
  NoReferences ctx;
  auto& p = player({});
  // Keeps half-read data from a failing row out of the player that is checked afterwards.
  AnimationPlayer scratch;  // the failing reads write into this one
  struct Case {
    const char* field;
    const char* json;
    const char* error;  // "" when it reads
  };
  const Case cases[] = {
      {"clips", R"(["idle", "move"])", ""},
      {"parameters", R"({"motion": false, "end": true})", ""},
      {"transitions",
       R"([{"parameter": "motion", "value": true, "state": "move"}, {"parameter": "end", "state": "idle", "from": "move"}])",
       ""},
      {"clips", R"(["idle", 3])", "item 1: expected a clip name"},
      {"parameters", R"({"motion": 1})", "motion: expected true or false"},
      {"transitions", R"([{"parameter": "motion", "value": "yes", "state": "move"}])", "value: expected true or false"},
      {"transitions", R"([{"parameter": "motion", "sate": "move"}])", "unknown key \"sate\""},
      {"transitions", R"([{"parameter": "motion"}])", "state: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // An empty expected error marks a row that has to read cleanly, and also picks which player it
    // is read into.
    const bool good = std::string(c.error).empty();
    const std::string e = info.findField(c.field)->read(good ? p : scratch, Json::parse(c.json), ctx);
    if (good)
      EXPECT_EQ(e, "");
    else
      EXPECT_NE(e.find(c.error), std::string::npos) << e;
  }
  // Still two clips, although a later row with a bad second item was read as well, because that
  // row went into the scratch player.
  ASSERT_EQ(p.clips.size(), 2u);
  EXPECT_EQ(p.clips[1].folder, ctx.dir + "/clips");  // clips read from data come from that content folder
  EXPECT_TRUE(p.getBool("end"));
  ASSERT_EQ(p.transitions.size(), 2u);
  EXPECT_TRUE(p.transitions[1].value);  // the value defaults to true
  EXPECT_EQ(p.transitions[1].from, "move");
}

}  // namespace
}  // namespace ph::test
