// The content loader: every key and value form, templates with overrides, references by path,
// and each kind of content error naming its place.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/dump.h"
#include "platform/core/loading_fixture.h"

namespace ph::test {
namespace {

// load takes the scene's "objects" value and returns the error text, so an empty string means
// success. The ASSERT stops the test on a failed load, because the lines below reach into the
// objects it should have made.
TEST_F(Loading, ReadsEveryObjectKeyAndFieldForm) {
  ASSERT_EQ(load(R"([
    {"name": "room", "position": [0, 2], "children": [
      {"name": "table", "tag": "Furniture", "layer": "InteractableObject", "active": false,
       "position": [1, 2, 3], "rotation": [0, 0, 90], "scale": [2, 2, 1],
       "components": [{"type": "Probe", "enabled": false, "flag": true, "count": 3, "speed": 0.25,
         "label": "oak", "offset": [1, -1], "color": [1, 0.5, 0, 1], "mask": ["InteractableObject"],
         "list": [4, 5], "mode": "busy", "target": "./point[1]", "other": "/room",
         "peer": "../shelf", "points": ["./point[0]", "./point[1]"], "spawn": {"template": "chair"}}],
       "children": [{"name": "point"}, {"name": "point"}]},
      {"name": "shelf", "components": [{"type": "StrictProbe", "count": 2}]}]}])"),
            "");
  // find gives a transform, or null when nothing has that name, so the result is checked before
  // object() is called on it.
  SceneObject* table = engine.roots()[0]->find("table") ? &engine.roots()[0]->find("table")->object() : nullptr;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->tag(), "Furniture");
  // Content names a layer and the object holds its index; the mask below is checked through the
  // same index 2.
  EXPECT_EQ(table->layer(), 2);
  EXPECT_FALSE(table->activeSelf());
  // The two-number position of "room" sets x and y, so the table's world height is 2 + 2 = 4.
  EXPECT_NEAR(table->transform().position().y, 4.0f, 1e-5f);
  EXPECT_NEAR(table->transform().localEulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(table->transform().localScale(), glm::vec3(2, 2, 1));
  auto* p = table->getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  // The object is inactive and the component is disabled as well; the loader still fills in every
  // field.
  EXPECT_FALSE(p->enabled());
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 0.25f);
  EXPECT_EQ(p->label, "oak");
  EXPECT_EQ(p->offset, glm::vec2(1, -1));
  EXPECT_EQ(p->color, Color(1, 0.5f, 0, 1));
  EXPECT_TRUE(p->mask.contains(2));
  EXPECT_FALSE(p->mask.contains(0));
  EXPECT_EQ(p->list, (std::vector<int>{4, 5}));
  EXPECT_EQ(p->mode, Mode::Busy);
  // "./" starts at the object that carries the component, and [1] picks the second of its two
  // children called "point".
  EXPECT_EQ(p->target.get(), table->transform().child(1));
  // A leading "/" starts at the top of the scene, whichever object the reference is written on.
  EXPECT_EQ(p->other.get(), &engine.roots()[0]->object());
  ASSERT_TRUE(p->peer);
  // "shelf" comes after "table" in the file, so a reference may point at an object that is
  // described later.
  EXPECT_EQ(p->peer->name(), "shelf");
  EXPECT_EQ(p->peer->classInfo().name, "StrictProbe");  // a Probe field takes a derived class
  ASSERT_EQ(p->points.size(), 2u);
  EXPECT_EQ(p->points[0].get(), table->transform().child(0));
  // The field keeps the template's name; the load makes no chair out of it.
  EXPECT_EQ(p->spawn.name, "chair");
}

TEST_F(Loading, TemplateInstanceTakesOverridesAndKeepsTheRest) {
  // The first instance is left as it is and the second is changed in every way the format allows
  // here. Checking both shows that the changes stay with their own instance.
  ASSERT_EQ(load(R"([
    {"template": "chair"},
    {"template": "chair", "name": "armchair", "position": [5, 0, 0],
     "components": [{"type": "Probe", "count": 9}, {"type": "Recorder"}],
     "overrides": {"leg[1]": {"active": false}, "seat": {"position": [0, 1, 0]}},
     "children": [{"name": "cushion"}]}])"),
            "");
  auto roots = engine.roots();
  ASSERT_EQ(roots.size(), 2u);
  SceneObject& plain = roots[0]->object();
  SceneObject& arm = roots[1]->object();
  EXPECT_EQ(plain.name(), "chair");  // an instance in a scene keeps the template's name
  EXPECT_EQ(plain.tag(), "Seat");
  EXPECT_EQ(plain.getComponent<Probe>()->count, 1);
  EXPECT_EQ(arm.name(), "armchair");
  // The tag is not mentioned in the second entry, so the template's value has to come through.
  EXPECT_EQ(arm.tag(), "Seat");
  EXPECT_NEAR(arm.transform().position().x, 5.0f, 1e-6f);
  EXPECT_EQ(arm.getComponents<Probe>().size(), 1u);  // changed, not doubled
  // The Probe entry is matched by type with the one from the template and only its count is
  // replaced, 1 becoming 9. Recorder has no match there and is added.
  EXPECT_EQ(arm.getComponent<Probe>()->count, 9);
  EXPECT_NE(arm.getComponent<Recorder>(), nullptr);
  // The reference written in the template points into this instance, at its own seat, not at the
  // seat of the other chair.
  EXPECT_EQ(arm.getComponent<Probe>()->target.get(), arm.transform().find("seat"));
  EXPECT_NEAR(arm.transform().find("seat")->localPosition().y, 1.0f, 1e-6f);
  EXPECT_TRUE(arm.transform().child(1)->object().activeSelf());
  // The index in "leg[1]" counts only siblings called "leg", while child(2) counts all children.
  // Both name the same object here.
  EXPECT_FALSE(arm.transform().child(2)->object().activeSelf());
  // Three children come from the template, and "cushion" is added after them instead of replacing
  // them.
  EXPECT_EQ(arm.transform().childCount(), 4u);
}

// One row of the table: a scene with a mistake in it and the message it must give.
struct Broken {
  // Shown by PrintTo when a case fails. It has spaces in it, so it cannot serve as a GoogleTest
  // name.
  const char* what;
  const char* objects;   // the scene's "objects" value
  const char* expected;  // the whole error text
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

// Takes the content folder, loader and engine from Loading and adds only the parameter, so each
// row runs against a fresh engine.
class BrokenContent : public Loading, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenContent, NamesFileObjectComponentAndField) {
  const Broken& b = GetParam();
  // The full text is compared, so any change of wording, number format or order of the loader's
  // messages has to be made in the table as well.
  EXPECT_EQ(load(b.objects), b.expected) << b.what;
  // Index -1 stands for no scene running. A load that fails must leave it so and leave no
  // half-built objects among the roots.
  EXPECT_EQ(engine.currentScene().index, -1) << "nothing replaced the (empty) running scene";
  EXPECT_TRUE(engine.roots().empty());
}

// Values are checked one by one and again once combined: 9e5 is allowed, but parent and child at
// 9e5 add up to 1.8e6, over the limit of 1e6. The large indices guard against wrapping: 4294967297
// is 2^32 + 1, which cut to 32 bits becomes 1, and since a second "p" exists the reference would
// quietly resolve to it. Item numbers in messages count from 0, so "item 2" is the third colour
// channel. Two mistakes in one component give two lines, so loading goes on after the first.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenContent,
    ::testing::Values(
        Broken{"unknown type", R"([{"name": "a", "children": [{"name": "b", "components": [{"type": "Lamp"}]}]}])",
               R"(scenes/first.json: /a/b: unknown component type "Lamp")"},
        Broken{"unknown field", R"([{"name": "a", "components": [{"type": "Probe", "colour": [1, 1, 1]}]}])",
               R"(scenes/first.json: /a: Probe.colour: unknown field)"},
        Broken{"wrong type", R"([{"name": "a", "components": [{"type": "Probe", "count": "three"}]}])",
               R"(scenes/first.json: /a: Probe.count: expected a whole number, got a text)"},
        Broken{"fraction for int", R"([{"name": "a", "components": [{"type": "Probe", "count": 2.5}]}])",
               R"(scenes/first.json: /a: Probe.count: expected a whole number, got 2.5)"},
        Broken{"float beyond a float's range", R"([{"name": "a", "components": [{"type": "Probe", "speed": 1e39}]}])",
               R"(scenes/first.json: /a: Probe.speed: expected a number between -3.4e38 and 3.4e38, got 1e+39)"},
        Broken{"int beyond an int's range", R"([{"name": "a", "components": [{"type": "Probe", "count": 4294967296}]}])",
               R"(scenes/first.json: /a: Probe.count: expected a whole number between -2147483648 and 2147483647, got 4294967296)"},
        Broken{"int given with an exponent beyond range",
               R"([{"name": "a", "components": [{"type": "Probe", "count": 1e10}]}])",
               R"(scenes/first.json: /a: Probe.count: expected a whole number between -2147483648 and 2147483647, got 10000000000.0)"},
        Broken{"colour channel beyond range",
               R"([{"name": "a", "components": [{"type": "Probe", "color": [1, 1, 1e39, 1]}]}])",
               R"(scenes/first.json: /a: Probe.color: item 2: expected a number between -3.4e38 and 3.4e38, got 1e+39)"},
        Broken{"bad enum", R"([{"name": "a", "components": [{"type": "Probe", "mode": "wild"}]}])",
               R"(scenes/first.json: /a: Probe.mode: expected one of "calm", "busy", got a text)"},
        Broken{"bad list item", R"([{"name": "a", "components": [{"type": "Probe", "list": [1, true]}]}])",
               R"(scenes/first.json: /a: Probe.list: item 1: expected a whole number, got a boolean)"},
        Broken{"unknown layer in mask", R"([{"name": "a", "components": [{"type": "Probe", "mask": ["Water"]}]}])",
               R"(scenes/first.json: /a: Probe.mask: unknown physics layer "Water")"},
        Broken{
            "dangling absolute reference",
            R"([{"name": "a"}, {"name": "a", "components": [{"type": "Probe", "target": "/a[1]/hand"}]}])",
            R"(scenes/first.json: /a[1]: Probe.target: reference "/a[1]/hand" does not resolve: it finds no "hand" under /a[1])"},
        Broken{
            "dangling relative reference", R"([{"name": "a", "components": [{"type": "Probe", "target": "../../x"}]}])",
            R"(scenes/first.json: /a: Probe.target: reference "../../x" does not resolve: it goes above the top of the hierarchy)"},
        Broken{"reference to an object without the component",
               R"([{"name": "a", "components": [{"type": "Probe", "peer": "/b"}]}, {"name": "b"}])",
               R"(scenes/first.json: /a: Probe.peer: reference "/b": the object "b" has no Probe)"},
        Broken{
            "reference that is no path",
            R"([{"name": "a", "components": [{"type": "Probe", "other": "b"}]}, {"name": "b"}])",
            R"(scenes/first.json: /a: Probe.other: reference "b" is not a path: start it with / (from the top of the scene) or ./ or ../ (from this object))"},
        Broken{"unknown object key", R"([{"name": "a", "colour": 1}])",
               R"(scenes/first.json: /a: unknown key "colour")"},
        Broken{"unknown physics layer", R"([{"name": "a", "layer": "Water"}])",
               R"(scenes/first.json: /a: layer: unknown physics layer "Water")"},
        Broken{"bad position", R"([{"name": "a", "position": [1, "x"]}])",
               R"(scenes/first.json: /a: position: expected numbers in the array, got a text)"},
        Broken{"missing name", R"([{"tag": "x"}])", R"(scenes/first.json: /: an object needs a "name")"},
        Broken{"missing template", R"([{"template": "sofa"}])",
               R"(scenes/first.json: /sofa: template "sofa": no such template (templates/sofa.json))"},
        Broken{"bad override path", R"([{"template": "chair", "overrides": {"arm": {"active": false}}}])",
               R"(scenes/first.json: /chair: overrides: "arm" finds no "arm" under /chair)"},
        // Transform values beyond what the physics and the renderer can hold, and poses that
        // add up beyond it; references and overrides with indices that do not fit.
        Broken{"position beyond the world", R"([{"name": "a", "position": [2e6, 0]}])",
               R"(scenes/first.json: /a: position: expected numbers from -1e6 to 1e6, got 2e+06)"},
        Broken{"position beyond a float", R"([{"name": "a", "position": [0, -1e39, 0]}])",
               R"(scenes/first.json: /a: position: expected numbers from -1e6 to 1e6, got -1e+39)"},
        Broken{"position beyond a double's float", R"([{"name": "a", "position": [1e308, 0]}])",
               R"(scenes/first.json: /a: position: expected numbers from -1e6 to 1e6, got 1e+308)"},
        Broken{"scale too large", R"([{"name": "a", "scale": [1, 1e5, 1]}])",
               R"(scenes/first.json: /a: scale: expected numbers from -1e4 to 1e4, got 100000)"},
        Broken{"rotation beyond a float", R"([{"name": "a", "rotation": [0, 0, 1e39]}])",
               R"(scenes/first.json: /a: rotation: expected angles in degrees within a float's range, got 1e+39)"},
        Broken{"parent and child add up beyond the world",
               R"([{"name": "a", "position": [9e5, 0], "children": [{"name": "b", "position": [9e5, 0]}]}])",
               "scenes/first.json: /a/b: position: the world position (1.8e+06, 0, 0) lies beyond 1e6 units "
               "(its parents' poses add up)"},
        Broken{"scales multiply beyond the limit",
               R"([{"name": "a", "scale": [1e4, 1, 1], "children": [{"name": "b", "scale": [100, 1, 1],
                   "children": [{"name": "c"}]}]}])",
               "scenes/first.json: /a/b: scale: the world scale (1e+06, 1, 1) lies beyond 1e4 (its parents' "
               "scales multiply)"},
        Broken{"override beyond the world",
               R"([{"template": "chair", "overrides": {"seat": {"position": [0, 1e7, 0]}}}])",
               R"(scenes/first.json: /chair/seat: position: expected numbers from -1e6 to 1e6, got 1e+07)"},
        Broken{"template file beyond the world", R"([{"template": "far"}])",
               R"(templates/far.json: /far/rock: scale: expected numbers from -1e4 to 1e4, got 1e+39)"},
        Broken{"reference index beyond an int",
               R"([{"name": "a", "components": [{"type": "Probe", "other": "/a[4294967296]"}]}])",
               "scenes/first.json: /a: Probe.other: reference \"/a[4294967296]\" does not resolve: it has an index "
               "out of range in \"a[4294967296]\" (at most 1000000000)"},
        Broken{"reference index that wraps to 1",
               R"([{"name": "a", "components": [{"type": "Probe", "target": "./p[4294967297]"}],
                   "children": [{"name": "p"}, {"name": "p"}]}])",
               "scenes/first.json: /a: Probe.target: reference \"./p[4294967297]\" does not resolve: it has an index "
               "out of range in \"p[4294967297]\" (at most 1000000000)"},
        Broken{"malformed reference index",
               R"([{"name": "a", "components": [{"type": "Probe", "target": "./p[-1]"}], "children": [{"name": "p"}]}])",
               "scenes/first.json: /a: Probe.target: reference \"./p[-1]\" does not resolve: it has a malformed index "
               "in \"p[-1]\" (expected NAME[K], K a whole number from 0)"},
        Broken{"override index that wraps to 1",
               R"([{"template": "chair", "overrides": {"leg[4294967297]": {"active": false}}}])",
               "scenes/first.json: /chair: overrides: \"leg[4294967297]\" has an index out of range in "
               "\"leg[4294967297]\" (at most 1000000000)"},
        Broken{"several problems, one line each",
               R"([{"name": "a", "components": [{"type": "Probe", "count": true, "speed": "fast"}]}])",
               "scenes/first.json: /a: Probe.count: expected a whole number, got a boolean\n"
               "scenes/first.json: /a: Probe.speed: expected a number, got a text"}));

TEST_F(Loading, ProblemInsideATemplateNamesTheTemplateFile) {
  // The number 1 is not taken for true; a boolean field accepts only true or false.
  content.write("templates/bad.json",
                R"({"name": "bad", "children": [{"name": "x", "components": [{"type": "Probe", "flag": 1}]}]})");
  // Both the file and the path are those of the template: the path starts at its root "bad", not
  // at the place in the scene where the template is used.
  EXPECT_EQ(load(R"([{"template": "bad"}])"),
            "templates/bad.json: /bad/x: Probe.flag: expected a boolean, got a number");
}

TEST_F(Loading, TemplateThatIncludesItselfStopsWithAMessage) {
  // Each instance asks for another one as its child, so without a limit on the depth the loading
  // would never end.
  content.write("templates/loop.json", R"({"name": "loop", "children": [{"template": "loop"}]})");
  const std::string err = load(R"([{"template": "loop"}])");
  // Only the telling part of the message is looked for, so the path in front of it and the exact
  // depth limit can change freely.
  EXPECT_NE(err.find("nests too deep"), std::string::npos) << err;
}

TEST_F(Loading, JsonSyntaxErrorNamesFileAndLine) {
  // The comma before the closing brace is not allowed in JSON and stands on the third line. The
  // file is written whole because load accepts only the "objects" value.
  content.write("scenes/first.json", "{\"name\": \"first\",\n \"objects\": [\n  {\"name\": \"a\",}\n]}");
  const std::string err = engine.loadSceneNow(0);
  // rfind at position 0 compares just the beginning, as the text after the colon may differ
  // between versions of the JSON library.
  EXPECT_EQ(err.rfind("scenes/first.json:3: not valid JSON: ", 0), 0u) << err;
}

TEST_F(Loading, SceneOfTheBuildListWithoutAFileSaysSo) {
  // Index 1 is a valid entry of the build list with no file behind it. That has its own message,
  // so it is not mistaken for broken JSON.
  EXPECT_EQ(engine.loadSceneNow(1), "scenes/second.json: the scene has no file");
}

TEST_F(Loading, SceneFileOutsideTheBuildListJoinsItAtTheEnd) {
  content.write("elsewhere/extra.json", R"({"name": "extra", "objects": [{"name": "e"}]})");
  // The build list holds two scenes, 0 and 1, so the first file from outside gets index 2.
  const int i = loader.addSceneFile(engine, content.path("elsewhere/extra.json"));
  EXPECT_EQ(i, 2);
  EXPECT_EQ(loader.addSceneFile(engine, content.path("elsewhere/extra.json")), 2);  // once
  // The returned index works with loadSceneNow like that of any scene in the build list.
  ASSERT_EQ(engine.loadSceneNow(i), "");
  EXPECT_EQ(engine.currentScene().name, "extra");
  EXPECT_NE(engine.find("e"), nullptr);
  // The scene gets a file here so that adding it by path can be tried; its place in the build list
  // stays 0.
  content.write("scenes/first.json", R"({"name": "first", "objects": []})");
  EXPECT_EQ(loader.addSceneFile(engine, content.path("scenes/first.json")), 0);  // a build-list scene keeps its index
  // A file that does not exist gives -1, which callers must check before they use the result as an
  // index.
  EXPECT_EQ(loader.addSceneFile(engine, content.path("nothing.json")), -1);
}

TEST_F(Loading, ProjectSettingsAreReadAndCheckedWhole) {
  // A layer's number is its place in the list, counted from 0, so "Water" and "Top" are both 1 in
  // their own lists. Reordering a list would therefore renumber its layers.
  content.write("project.json", R"({"sortingLayers": ["Default", "Top"], "physicsLayers": ["Default", "Water"],
                                    "fixedStep": 0.01, "gravity": [0, -5]})");
  ASSERT_EQ(loader.loadProject(engine), "");
  EXPECT_EQ(engine.project().physicsLayer("Water"), 1);
  EXPECT_EQ(engine.project().sortingLayer("Top"), 1);
  EXPECT_FLOAT_EQ(engine.project().fixedStep, 0.01f);
  EXPECT_EQ(engine.project().gravity, glm::vec2(0, -5));
  // Three separate mistakes in one file: a list given as text, a step of 0, which lies below the
  // smallest allowed 0.001, and a key that does not exist.
  content.write("project.json", R"({"physicsLayers": "Default", "fixedStep": 0, "speed": 1})");
  // All problems are reported together, one per line. Their order is the loader's own and not that
  // of the file, where "physicsLayers" comes first.
  EXPECT_EQ(loader.loadProject(engine),
            "project.json: fixedStep: expected 0.001 to 1 seconds\n"
            "project.json: physicsLayers: expected a list of names, got a text\n"
            "project.json: unknown key \"speed\"");
  // "Water" from the good file is still there, so values are taken over only when the whole file
  // has passed.
  EXPECT_EQ(engine.project().physicsLayer("Water"), 1);  // a broken file changes nothing
}

TEST_F(Loading, ValidateRulesNameTheirPlace) {
  // The load succeeds although "count" is left out: a component's own rules are not part of
  // loading and are checked by validate in a separate step.
  ASSERT_EQ(load(R"([{"name": "a", "children": [{"name": "s", "components": [{"type": "StrictProbe"}]}]}])"), "");
  std::vector<SceneObject*> roots;
  // engine.roots() lists transforms while validate wants the objects, so each one is converted.
  for (Transform* t : engine.roots()) roots.push_back(&t->object());
  std::vector<std::string> problems;
  // The file name only goes in front of the messages. Problems come back through the vector, and
  // "/a/s" in the result shows that children of the given roots are checked too.
  ContentLoader::validate(roots, "scenes/first.json", problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"scenes/first.json: /a/s: StrictProbe.count: must be above 0"}));
}

TEST_F(Loading, DumpListsObjectsInHierarchyOrderWithPathsLikeTheLoader) {
  ASSERT_EQ(
      load(R"([{"name": "room", "children": [{"name": "p", "position": [1, 0, 0]}, {"name": "p", "active": false}]},
                    {"name": "door", "components": [{"type": "Probe", "target": "/room/p[1]", "speed": 0.3}]}])"),
      "");
  const Json d = dumpState(engine);
  // A parent comes directly before its children: room, its two children called "p", then door. The
  // fixed indices below depend on that order.
  ASSERT_EQ(d["objects"].size(), 4u);
  // Siblings that share a name all carry an index, the first one too, so each path points at
  // exactly one object.
  EXPECT_EQ(d["objects"][1]["path"], "/room/p[0]");
  EXPECT_EQ(d["objects"][1]["position"], Json::parse("[1, 0, 0]"));
  EXPECT_EQ(d["objects"][2]["active"], false);
  const Json& probe = d["objects"][3]["components"]["Probe"];
  // A reference is written as the path of its target, in the same form the loader reads.
  EXPECT_EQ(probe["target"], "/room/p[1]");
  EXPECT_EQ(probe["speed"], 0.3);  // rounded, not 0.30000001192
  EXPECT_EQ(d["scene"]["name"], "first");
  // The way back: a path taken from the dump leads to the same object again.
  EXPECT_EQ(findByPath("/room/p[1]"), &engine.roots()[0]->child(1)->object());
}

TEST_F(Loading, DumpWritesTextThatIsNotUtf8WithReplacementCharacters) {
  // A warning that quotes a file's raw byte, and an object named in Latin-1 by code.
  log::warning("sounds.json: unknown clip \"pop\xff\"");
  // In UTF-8 the byte E9 opens a sequence of three bytes. Here the name ends right after it, so
  // the sequence is cut short, which is a different fault from FF above, a byte that UTF-8 never
  // uses.
  engine.createObject("caf\xe9");
  const std::string file = content.path("state.json");
  ASSERT_EQ(writeJson(dumpState(engine), file), "");
  // Binary mode hands over the bytes exactly as written, with no translation of line ends.
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // EF BF BD is U+FFFD, the replacement character, in UTF-8. The backslashes are expected because
  // quotes inside a JSON string are escaped. The text around the bad byte must survive.
  EXPECT_NE(text.find("unknown clip \\\"pop\xEF\xBF\xBD\\\""), std::string::npos) << text;
  // The closing quote directly after the three bytes shows that the single bad byte became one
  // replacement character and no more.
  EXPECT_NE(text.find("\"/caf\xEF\xBF\xBD\""), std::string::npos) << text;
  Json parsed;
  // Parsing the file again proves that the result is valid JSON as a whole, not only in the two
  // places searched above.
  EXPECT_NO_THROW(parsed = Json::parse(text));
}

}  // namespace
}  // namespace ph::test
