// The outside addresses: the shell's settings in project.json, the parental gate in front of the
// privacy and store pages, and the level button's guards.
#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/host/check.h"
#include "platform/physics/physics.h"
#include "shell_fixture.h"
#include "support/scratch_dir.h"

namespace playhouse::test {
namespace {

// One row of the table: the text written as project.json and the exact problem line expected back.
// The comparison is on the whole string, so a reworded message has to be changed here too.
struct SettingsCase {
  const char* json;
  const char* problem;  // "" when the section is good
};
class ShellSettings : public ::testing::TestWithParam<SettingsCase> {};

// Each row runs against its own scratch directory. A row with a problem must give exactly one line
// and leave the gate off and the privacy page empty. A file with no shell section at all counts as
// good.
TEST_P(ShellSettings, AreReadOrNamedAsAProblemWithTheDefaultsStandingIn) {
  ph::test::ScratchDir dir;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // readSettings opens the file.
  std::ofstream(dir.file("project.json")) << GetParam().json;
  shell::Settings s;
  const auto problems = shell::readSettings(dir.path.string(), s);
  if (std::string(GetParam().problem).empty()) {
    EXPECT_TRUE(problems.empty());
  } else {
    // Fatal on purpose: problems[0] on the next line needs a first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], GetParam().problem);
    EXPECT_FALSE(s.parentalGate);
    EXPECT_EQ(s.privacyPage, "");
  }
}
INSTANTIATE_TEST_SUITE_P(
    Sections, ShellSettings,
    ::testing::Values(
        SettingsCase{
            R"({"shell": {"privacyPage": "https://x.org/p", "storePage": "market://details?id={package}", "parentalGate": true}})",
            ""},
        SettingsCase{R"({"fixedStep": 0.02})", ""},
        SettingsCase{R"({"shell": {"privacyPage": "file:///etc/passwd"}})",
                     "project.json: shell.privacyPage: expected an https://, http:// or market:// address, got "
                     "\"file:///etc/passwd\""},
        SettingsCase{R"({"shell": {"parentalGate": "yes"}})",
                     "project.json: shell.parentalGate: expected true or false"},
        SettingsCase{R"({"shell": {"privacy": "https://x.org"}})", "project.json: shell: unknown key \"privacy\""},
        SettingsCase{R"({"shell": 3})", "project.json: shell: expected an object"}));

TEST(ShellSettingsCheck, TheContentCheckNamesABadAddress) {
  ph::test::ScratchDir dir;
  std::filesystem::create_directories(dir.path / "scenes");
  // The raw string uses the delimiter x because the address itself contains )", which would end a
  // plain R"( literal in the middle of the JSON.
  std::ofstream(dir.file("project.json")) << R"x({"shell": {"storePage": "javascript:alert(1)"}})x";
  std::ofstream(dir.file("scenes.json")) << R"({"scenes": ["main_menu"]})";
  std::ofstream(dir.file("scenes/main_menu.json"))
      << R"({"name": "main_menu", "objects": [{"name": "menu", "components": [{"type": "Canvas"}, {"type": "main_menu_canvas_controller"}]}]})";
  const auto problems = ph::checkContent(dir.path.string(), ph::registerGameClasses);
  bool named = false;
  // Searches for a fragment in the whole list, so further problems reported for this tiny content
  // directory don't fail the test.
  for (const auto& p : problems) named = named || p.find("shell.storePage: expected an https://") != std::string::npos;
  EXPECT_TRUE(named) << ::testing::PrintToString(problems);
}

class Gate : public ShellTest {
 protected:
  // Builds the gate's panel, three answer buttons and question label by hand, then wires them as a
  // scene file would.
  void SetUp() override {
    sounds();
    manager = &adManager();
    ph::SceneObject& c = canvas("gate_canvas");
    panel = &object("panel", &c);
    std::vector<ph::Ref<ph::Button>> answers;
    for (int i = 0; i < 3; ++i)
      answers.push_back(&button(*panel, "answer" + std::to_string(i), {660.0f + 300 * i, 400}));
    ph::SceneObject& q = object("question", panel);
    q.addComponent<ph::RectPlacement>();
    question = &q.addComponent<ph::Label>();
    // The scope stays open to the end of SetUp, so the gate gets its panel, question and answers
    // while loading still counts as in progress.
    ph::Engine::LoadScope scope;
    gate = &c.addComponent<ParentalGate>();
    gate->panel = panel;
    gate->question = question;
    gate->answers = answers;
    // The handler is a text made of object path, component, method and argument; for i = 1 it is
    // /gate_canvas:ParentalGate.answer(1). It relies on the name given to the canvas above.
    for (int i = 0; i < 3; ++i)
      answers[std::size_t(i)]->onClick = {"/gate_canvas:ParentalGate.answer(" + std::to_string(i) + ")"};
  }
  glm::vec2 answerAt(int i) const { return {660.0f + 300 * i, 400}; }

  MobAdsNetwork* manager = nullptr;
  ParentalGate* gate = nullptr;
  ph::SceneObject* panel = nullptr;
  ph::Label* question = nullptr;
};

TEST_F(Gate, OffTheAddressesOpenAtOnce) {
  // The fields are privacy page, store page and gate switch. {package} in the store address is
  // replaced by the application id, org.playhouse.test here.
  shell::setSettingsForTests({"https://x.org/privacy", "https://store.example/{package}", false});
  frames();
  shell::openPrivacyPage();
  shell::openStorePage();
  EXPECT_EQ(ph::screen::openedUrls(),
            (std::vector<std::string>{"https://x.org/privacy", "https://store.example/org.playhouse.test"}));
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Gate, OnARightAnswerOpensTheAddressAndAWrongOneOpensNothing) {
  shell::setSettingsForTests({"https://x.org/privacy", "", true});
  frames();
  EXPECT_FALSE(panel->activeSelf());
  shell::openPrivacyPage();
  ASSERT_TRUE(gate->open());
  EXPECT_TRUE(ph::screen::openedUrls().empty());
  // The sum is written in numbers; the right button shows it.
  const std::string q = question->text;
  // With a text such as "7 + 5", the first space is at 1 and the plus at 2: the first number is
  // read from "7", the second from position 4. stoi stops at the first character that is no digit,
  // so trailing text does no harm.
  const int a = std::stoi(q.substr(0, q.find(' '))), b = std::stoi(q.substr(q.find('+') + 2));
  EXPECT_EQ(gate->answers[std::size_t(gate->rightAnswer())]->text, std::to_string(a + b));
  // One step round the three buttons is a wrong answer whichever is right: 0 gives 1, 2 gives 0.
  tap(answerAt((gate->rightAnswer() + 1) % 3));
  EXPECT_FALSE(gate->open());
  EXPECT_TRUE(ph::screen::openedUrls().empty());

  // The wrong answer closed the gate, so the next request has to ask again. With the store page
  // left empty, the address is built from the application id.
  shell::openStorePage();
  ASSERT_TRUE(gate->open());
  // rightAnswer() is read afresh, since the index from the first question need not hold for the
  // second.
  tap(answerAt(gate->rightAnswer()));
  EXPECT_FALSE(panel->activeSelf());
  // Comparing the whole list also shows that the privacy page refused earlier was not opened late.
  EXPECT_EQ(ph::screen::openedUrls(),
            (std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.playhouse.test"}));
}

// Uses the plain ShellTest fixture, which leaves out the ParentalGate that Gate adds in its SetUp.
// The request must then be refused and logged rather than let through.
TEST_F(ShellTest, TheGateOnWithoutAGateInTheSceneKeepsTheAddressClosed) {
  shell::setSettingsForTests({"https://x.org/privacy", "", true});
  frames();
  shell::openPrivacyPage();
  EXPECT_TRUE(ph::screen::openedUrls().empty());
  EXPECT_TRUE(ph::log::contains("no parental gate in this scene"));
}

// ---------------------------------------------------------------- level buttons

TEST_F(ShellTest, ALevelButtonIgnoresTapsOverAControlOrWhilePausedAndLeadsOnOnce) {
  sounds();
  ph::SceneObject& c = canvas();
  button(c, "hud", {200, 200});
  ph::SceneObject& door = object("door");
  auto& collider = door.addComponent<ph::BoxCollider>();
  auto& level = door.addComponent<Tap_level_btn>();
  level.scenetoload = 4;
  frames();
  ASSERT_TRUE(door.activeSelf()) << "the bedroom has its file";
  // The finger stays down on the hud button while the handler is called, which is what makes the
  // pointer count as over a control.
  input->fingerDown(0, 200, 200);  // over the control
  frames();
  // Called directly rather than through a tap on the door, so the button's own guards decide the
  // outcome.
  level.onPointerDown();
  input->fingerUp(0);
  frames();
  // The flag is static and outlives this test's objects, so it is put back right after the call.
  Game_level_menu_controller::check_pause_is_true = true;
  level.onPointerDown();
  Game_level_menu_controller::check_pause_is_true = false;
  // Both refused calls must leave the collider on and the sound unplayed; otherwise the accepted
  // tap below could not be told apart from them.
  EXPECT_TRUE(collider.enabled());
  EXPECT_EQ(played(28), 0);
  tap({1500, 800});  // the pointer away from the control
  level.onPointerDown();
  EXPECT_FALSE(collider.enabled()) << "no second tap";
  EXPECT_EQ(played(28), 1);
  seconds(0.6);
  // The load comes a little after the tap. It names scene 1, the loading screen, while the real
  // target, 4, waits in loadlevelindex.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].index, 1);
  EXPECT_EQ(loading_controller::loadlevelindex, 4);
}

}  // namespace
}  // namespace playhouse::test
