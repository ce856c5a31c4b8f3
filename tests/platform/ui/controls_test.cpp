/*
 * Feeds finger input into a loaded menu scene and checks which control is selected, which button
 * is held and which steps a click calls. Input is only queued by the finger calls; step() runs the
 * frame in which the UI acts on it, so each finger event is followed by a step before the result
 * is read. Clicks are observed through the counters of UiProbe objects in the scene, which the
 * buttons reach by the text bindings in their onClick lists. The last tests cover bindings that do
 * not resolve, and what a scene load does to the selection.
 */
#include <cmath>

#include "platform/core/codec.h"
#include "ui_fixture.h"

namespace ph::test {

// A binding names a step by text, as in "/game:UiProbe.Add(3)", and finds it through the names
// given here. Renaming a string here breaks the bindings that use it, even though the C++ method
// keeps its name.
void UiProbe::reflect(ClassBuilder<UiProbe>& c) {
  c.field("hits", &UiProbe::hits).field("total", &UiProbe::total).step("Hit", &UiProbe::Hit).step("Add", &UiProbe::Add);
}

namespace {

// Points of the menu fixture at 1920x1080.
constexpr glm::vec2 kPlay{960, 540};
// Inside the icon, which covers x 760 to 860 and y 490 to 590, and so also inside the button
// around it, which covers 760 to 1160 by 440 to 640.
constexpr glm::vec2 kPlayIcon{800, 540};
constexpr glm::vec2 kLocked{100, 50};
constexpr glm::vec2 kPanel{1700, 100};
constexpr glm::vec2 kBackdrop{1700, 1000};  // an image that is no raycast target
constexpr glm::vec2 kCaption{960, 1050};    // a label: not a control
constexpr glm::vec2 kEmpty{500, 700};

TEST_F(UiTest, PressesSelectControlsAndClearElsewhere) {
  load("menu");
  struct Case {
    const char* what;
    glm::vec2 point;
    bool over;
    const char* selected;  // "" for none
  };
  // The order matters: each row that expects no selection follows one that selected something, so
  // an empty result shows that the press cleared it. The locked button is selected like the
  // others, since being not interactable stops its clicks and not its selection.
  const Case cases[] = {
      {"button", kPlay, true, "/menu/play"},
      {"empty spot", kEmpty, false, ""},
      {"part of a button", kPlayIcon, true, "/menu/play"},
      {"raycast image", kPanel, true, "/menu/panel"},
      {"image that is no target", kBackdrop, false, ""},
      {"locked button", kLocked, true, "/menu/locked"},
      {"label", kCaption, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    input.fingerDown(0, c.point.x, c.point.y);
    step();
    EXPECT_EQ(ui::pointerOverControl(), c.over);
    SceneObject* sel = ui::selected();
    EXPECT_EQ(sel ? objectPath(*sel) : std::string(), c.selected);
    input.fingerUp(0);
    step();
    sel = ui::selected();
    EXPECT_EQ(sel ? objectPath(*sel) : std::string(), c.selected) << "the selection outlasts the release";
  }
}

TEST_F(UiTest, HiddenOrDisabledControlsTakeNoPress) {
  load("menu");
  at("/menu/play").setActive(false);
  tap(kPlay.x, kPlay.y);
  EXPECT_FALSE(ui::pointerOverControl());
  EXPECT_EQ(probe("/game").hits, 0);
  // The button is switched back on before its canvas is switched off, so the second tap can only
  // be stopped by the canvas.
  at("/menu/play").setActive(true);
  at("/menu").getComponent<Canvas>()->setEnabled(false);
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(ui::selected(), nullptr);
  EXPECT_EQ(probe("/game").hits, 0);
}

TEST_F(UiTest, SelectedControlThatGoesInactiveIsNoLongerSelected) {
  load("menu");
  tap(kPanel.x, kPanel.y);
  ASSERT_EQ(ui::selected(), &at("/menu/panel"));
  at("/menu/panel").setActive(false);
  // No step runs in between: the question itself has to notice that the object is inactive.
  EXPECT_EQ(ui::selected(), nullptr);
}

TEST_F(UiTest, ClickCallsBoundStepsWithAndWithoutArgumentThenListeners) {
  load("menu");
  Button& play = *at("/menu/play").getComponent<Button>();
  // Starts at -1 so that a listener that never ran can be told from one that ran before the bound
  // steps and saw 0.
  int listenerSawHits = -1;
  play.clicked.add(this, &play, [&] { listenerSawHits = probe("/game").hits; });

  input.fingerDown(0, kPlay.x, kPlay.y);
  step();
  EXPECT_TRUE(play.pressed());
  EXPECT_EQ(uiSystem.pressedButton(), &play);
  EXPECT_EQ(probe("/game").hits, 0) << "nothing happens before the release";
  input.fingerUp(0);
  step();
  EXPECT_EQ(probe("/game").hits, 1);
  EXPECT_EQ(probe("/game").total, 5);
  EXPECT_EQ(probe("/menu").total, 2) << "a relative path from the button";
  EXPECT_EQ(listenerSawHits, 1) << "code listeners run after the bound steps";
  EXPECT_FALSE(play.pressed());

  tap(kPlayIcon.x, kPlayIcon.y);  // a press on a part of the button clicks it
  EXPECT_EQ(probe("/game").hits, 2);
  EXPECT_FALSE(log::contains("UI:"));
}

// The hit counter is carried through the whole test: it stays at 0 after the first gesture,
// becomes 1 after the second, and must still be 1 after the last two.
TEST_F(UiTest, ReleaseCountsOnlyOverTheSameButton) {
  load("menu");
  input.fingerDown(0, kPlay.x, kPlay.y);
  step();
  input.fingerMove(0, kEmpty.x, kEmpty.y);
  step();
  // Held but slid off, the button no longer counts as pressed, though the finger is still down;
  // the next gesture shows that coming back presses it again.
  EXPECT_FALSE(at("/menu/play").getComponent<Button>()->pressed());
  input.fingerUp(0);
  step();
  EXPECT_EQ(probe("/game").hits, 0);

  // Sliding off and back on before the release still clicks.
  input.fingerDown(0, kPlay.x, kPlay.y);
  step();
  input.fingerMove(0, kEmpty.x, kEmpty.y);
  step();
  input.fingerMove(0, kPlay.x + 10, kPlay.y);
  step();
  input.fingerUp(0);
  step();
  EXPECT_EQ(probe("/game").hits, 1);

  // A press that starts elsewhere and ends on the button is no click.
  input.fingerDown(0, kEmpty.x, kEmpty.y);
  step();
  input.fingerMove(0, kPlay.x, kPlay.y);
  step();
  input.fingerUp(0);
  step();
  EXPECT_EQ(probe("/game").hits, 1);

  // A cancelled touch is no click either.
  input.fingerDown(0, kPlay.x, kPlay.y);
  step();
  input.fingerCancel(0);
  step();
  EXPECT_EQ(probe("/game").hits, 1);
}

TEST_F(UiTest, InteractableOffMeansNoClick) {
  load("menu");
  tap(kLocked.x, kLocked.y);
  EXPECT_EQ(probe("/game").hits, 0);

  Button& play = *at("/menu/play").getComponent<Button>();
  input.fingerDown(0, kPlay.x, kPlay.y);
  step();
  // The press was accepted while the button was on, so the state has to be checked again at the
  // release.
  play.setInteractable(false);  // switched off while held
  input.fingerUp(0);
  step();
  EXPECT_EQ(probe("/game").hits, 0);
  play.setInteractable(true);
  tap(kPlay.x, kPlay.y);
  EXPECT_EQ(probe("/game").hits, 1);
}

TEST_F(UiTest, ProgressBarValueIsClamped) {
  load("menu");
  ProgressBar& bar = *at("/menu/bar").getComponent<ProgressBar>();
  EXPECT_EQ(bar.value(), 1.0f) << "1.5 in data";
  struct Case {
    float in, out;
  };
  // NaN has a row of its own because each comparison with it is false, so a plain clamp would let
  // it through; it has to become 0.
  for (Case c : {Case{0.3f, 0.3f}, Case{-0.5f, 0.0f}, Case{1.2f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
    bar.setValue(c.in);
    EXPECT_EQ(bar.value(), c.out) << c.in;
  }
  // Filling by small steps lands on exactly 1, so "is the bar full" can be asked with ==.
  bar.setValue(0);
  // 200 * 0.0055 is 1.1, so the sum passes 1 after about 182 steps and the remaining steps are
  // clamped. The exact comparison below holds because the clamp stores 1 itself.
  for (int i = 0; i < 200; ++i) bar.setValue(bar.value() + 0.0055f);
  EXPECT_EQ(bar.value(), 1.0f);
}

TEST_F(UiTest, BadBindingsAreNamedAndDoNothingAtRunTime) {
  load("menu");
  SceneObject& o = engine.createObject("extra", &at("/menu").transform());
  Button& b = o.addComponent<Button>();
  struct Case {
    const char* binding;
    const char* problem;  // "" when it resolves
  };
  const Case cases[] = {
      {"/game:UiProbe.Hit", ""},
      {"/game:UiProbe.Add(3)", ""},
      {"../play/icon/..:Button.click", "has no step \"click\""},
      {"no colon", "is not of the form"},
      {"/game:UiProbe", "is not of the form"},
      {"/game:UiProbe.Add(3", "is not of the form"},
      {"/nowhere:UiProbe.Hit", "no object at \"/nowhere\""},
      {"./missing:UiProbe.Hit", "no object at \"./missing\""},
      {"/game:Nope.Hit", "no class \"Nope\""},
      {"/menu/play:UiProbe.Hit", "the object \"play\" has no UiProbe"},
      {"/game:UiProbe.Missing", "UiProbe has no step \"Missing\""},
      {"/game:UiProbe.Hit(1)", "UiProbe.Hit takes no argument"},
      {"/game:UiProbe.Add", "UiProbe.Add needs an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    b.onClick = {c.binding};
    const auto problems = b.bindingProblems();
    if (*c.problem == 0) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    } else {
      // Stops the test unless there is exactly one problem, since the next line reads the first
      // entry.
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
}

TEST_F(UiTest, ContentCheckNamesBadBindingsAndTheClickStillRunsTheGoodOnes) {
  load("bad_bindings");
  std::vector<SceneObject*> roots;
  // The engine lists its roots as transforms, while the check takes objects.
  for (Transform* t : engine.roots()) roots.push_back(&t->object());
  std::vector<std::string> problems;
  ContentLoader::validate(roots, "bad_bindings.json", problems);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(
      problems[0],
      "bad_bindings.json: /menu/broken: Button.onClick: \"/game:UiProbe.Missing\": UiProbe has no step \"Missing\"");
  EXPECT_EQ(problems[1],
            "bad_bindings.json: /menu/broken: Button.onClick: \"/nowhere:UiProbe.Hit\": no object at \"/nowhere\"");

  tap(960, 540);
  // The button holds two bindings that fail, and the hit shows that neither kept the good one from
  // running.
  EXPECT_EQ(probe("/game").hits, 1);
  EXPECT_TRUE(log::contains("UI: button /menu/broken: onClick \"/game:UiProbe.Missing\""));
  EXPECT_TRUE(log::contains("UI: button /menu/broken: onClick \"/nowhere:UiProbe.Hit\""));
}

TEST_F(UiTest, SceneLoadClearsSelection) {
  load("menu");
  tap(kPanel.x, kPanel.y);
  // Makes sure something was selected before the load; otherwise the check after it would pass
  // without proving anything.
  ASSERT_NE(ui::selected(), nullptr);
  load("bad_bindings");
  EXPECT_EQ(ui::selected(), nullptr);
}

}  // namespace
}  // namespace ph::test
