// Numbers read from data with their range checked: field codecs, vectors and colours, and the
// text arguments of steps. A value that does not fit is an error naming it, never a wrapped or
// infinite value.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/codec.h"
#include "platform/core/probes.h"

namespace ph::test {
namespace {

// Reads numbers out of JSON and out of step arguments, and compares the complete error text
// whenever one does not fit. JSON cases run through one template that returns the error and the
// first component; argument cases call the parser on a preset variable, so a value left alone can
// be told from one that was read. This context drops deferred references and names an empty
// content folder, which suits field types that need neither. The last test shows the same argument
// check standing in front of a real step call.
class NoReferences final : public ReadContext {
 public:
  void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
  const std::string& contentDir() const override { return dir_; }

 private:
  std::string dir_;
};

// One JSON value read into a field type: the value it gives, or the error.
struct NumberCase {
  const char* what;
  const char* json;
  const char* error;  // "" when it reads
  double value;       // what the first component reads as when it reads
};
// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside the struct;
// a failing case is then shown by its description and not as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.what; }

// `first` is set even when the read fails, from whatever `out` then holds, so callers look at it
// only when no error is expected. T has to be arithmetic or have an operator[].
template <class T>
std::string readAs(const char* json, double& first) {
  NoReferences ctx;
  T out{};
  const std::string e = Codec<T>::read(out, Json::parse(json), ctx);
  // The branch has to be chosen at compile time, since `out[0]` does not compile for a float or an
  // int.
  if constexpr (std::is_arithmetic_v<T>)
    first = double(out);
  else
    first = double(out[0]);
  return e;
}

class FloatField : public ::testing::TestWithParam<NumberCase> {};
TEST_P(FloatField, ReadsFiniteFloatsOnly) {
  double v = 0;
  EXPECT_EQ(readAs<float>(GetParam().json, v), GetParam().error);
  if (!*GetParam().error) {
    // Both sides are narrowed to float first: 3.4e38 as a double is not exactly the float nearest
    // to it.
    EXPECT_FLOAT_EQ(float(v), float(GetParam().value));
  }
}
// 1e39 and 1.7e308 are valid doubles, so the JSON parses and it is the field's range check that
// refuses them. Narrowed without a check they would become infinite.
INSTANTIATE_TEST_SUITE_P(
    Table, FloatField,
    ::testing::Values(NumberCase{"plain", "0.25", "", 0.25}, NumberCase{"whole", "-3", "", -3},
                      NumberCase{"largest float", "3.4e38", "", 3.4e38},
                      NumberCase{"beyond a float", "1e39", "expected a number between -3.4e38 and 3.4e38, got 1e+39"},
                      NumberCase{"beyond a float, negative", "-1e39",
                                 "expected a number between -3.4e38 and 3.4e38, got -1e+39"},
                      NumberCase{"a double's largest", "1.7e308",
                                 "expected a number between -3.4e38 and 3.4e38, got 1.7e+308"},
                      NumberCase{"text", "\"1\"", "expected a number, got a text"}));

class IntField : public ::testing::TestWithParam<NumberCase> {};
TEST_P(IntField, ReadsWholeNumbersInRangeOnly) {
  double v = 0;
  EXPECT_EQ(readAs<int>(GetParam().json, v), GetParam().error);
  if (!*GetParam().error) {
    // Exact comparison is fine here, since a double holds every 32-bit integer without rounding.
    EXPECT_EQ(v, GetParam().value);
  }
}
// The value decides, not the spelling: 3.0 and 1e2 are whole. The large cases are ones a plain
// cast could hide: 4294967296 is 2 to the 32 and would wrap to 0, and 18446744073709551615 would
// turn into -1 as a signed 64-bit number. 1e-7 has to be refused and not rounded to 0.
INSTANTIATE_TEST_SUITE_P(
    Table, IntField,
    ::testing::Values(
        NumberCase{"plain", "7", "", 7}, NumberCase{"whole written as a fraction", "3.0", "", 3},
        NumberCase{"exponent", "1e2", "", 100}, NumberCase{"largest", "2147483647", "", 2147483647},
        NumberCase{"smallest", "-2147483648", "", -2147483648.0},
        NumberCase{"one beyond", "2147483648",
                   "expected a whole number between -2147483648 and 2147483647, got 2147483648"},
        NumberCase{"one below", "-2147483649",
                   "expected a whole number between -2147483648 and 2147483647, got -2147483649"},
        NumberCase{"two to the 32", "4294967296",
                   "expected a whole number between -2147483648 and 2147483647, got 4294967296"},
        NumberCase{"beyond a long", "18446744073709551615",
                   "expected a whole number between -2147483648 and 2147483647, got 18446744073709551615"},
        NumberCase{"exponent beyond", "1e10",
                   "expected a whole number between -2147483648 and 2147483647, got 10000000000.0"},
        NumberCase{"far beyond", "1e300", "expected a whole number between -2147483648 and 2147483647, got 1e+300"},
        NumberCase{"fraction", "2.5", "expected a whole number, got 2.5"},
        NumberCase{"small fraction", "1e-7", "expected a whole number, got 1e-07"}));

class VectorField : public ::testing::TestWithParam<NumberCase> {};
TEST_P(VectorField, ChecksEveryComponent) {
  double v = 0;
  EXPECT_EQ(readAs<glm::vec3>(GetParam().json, v), GetParam().error);
  if (!*GetParam().error) {
    EXPECT_FLOAT_EQ(float(v), float(GetParam().value));
  }
}
// Items are counted from 0 in the message. The value column covers only the first component, 1 in
// the plain case.
INSTANTIATE_TEST_SUITE_P(
    Table, VectorField,
    ::testing::Values(NumberCase{"plain", "[1, 2, 3]", "", 1},
                      NumberCase{"first beyond", "[1e39, 0]", "item 0: expected a number between -3.4e38 and 3.4e38, got 1e+39"},
                      NumberCase{"last beyond", "[0, 0, -1e300]",
                                 "item 2: expected a number between -3.4e38 and 3.4e38, got -1e+300"}));

TEST(Colours, AChannelBeyondAFloatIsAnErrorAndTheColourStaysAsItWas) {
  NoReferences ctx;
  // The bad channel below comes third, after two good ones. A reader that stored channels as it
  // went would leave the red channel at 1 here, and the comparison with the old colour would fail.
  Color c{0.5f};
  EXPECT_EQ(Codec<Color>::read(c, Json::parse("[1, 0.5, 1e39, 1]"), ctx),
            "item 2: expected a number between -3.4e38 and 3.4e38, got 1e+39");
  EXPECT_EQ(c, Color(0.5f));
  // The same colour and context are used again, so a refused read does not stand in the way of the
  // next one.
  EXPECT_EQ(Codec<Color>::read(c, Json::parse("[1, 0.5, 0, 1]"), ctx), "");
  EXPECT_EQ(c, Color(1, 0.5f, 0, 1));
}

TEST(Lists, AnIntItemOutOfRangeNamesItsPlace) {
  NoReferences ctx;
  std::vector<int> l;
  // The first item fits, so the error has to point at item 1, the second.
  EXPECT_EQ(Codec<std::vector<int>>::read(l, Json::parse("[1, 4294967296]"), ctx),
            "item 1: expected a whole number between -2147483648 and 2147483647, got 4294967296");
}

// Step arguments arrive as text ("Add(3)" on a button, an animation event's argument).
struct ArgumentCase {
  const char* text;
  const char* error;  // "" when it reads
  // The default lets error cases leave the value out.
  double value = 0;
};
// The quotes make an empty text and surrounding spaces visible in the test's output.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntArgument : public ::testing::TestWithParam<ArgumentCase> {};
TEST_P(IntArgument, IsWholeAndInRange) {
  // No case expects -1, so finding it afterwards proves that a refused text did not touch the
  // variable.
  int out = -1;
  EXPECT_EQ(parseStepArgument(GetParam().text, out), GetParam().error);
  if (!*GetParam().error) {
    EXPECT_EQ(out, int(GetParam().value));
  }
  else EXPECT_EQ(out, -1) << "left as it was";
}
// Spaces around the number and a leading plus are accepted, but the rest of the text has to be
// used up: "3abc" is no number. 99999999999999999999 is too large even for 64 bits and still gets
// the range message, not the one for malformed text.
INSTANTIATE_TEST_SUITE_P(
    Table, IntArgument,
    ::testing::Values(ArgumentCase{"3", "", 3}, ArgumentCase{" -12 ", "", -12}, ArgumentCase{"+4", "", 4},
                      ArgumentCase{"3.0", "", 3}, ArgumentCase{"1e2", "", 100},
                      ArgumentCase{"2147483647", "", 2147483647},
                      ArgumentCase{"2147483648", "expected a whole number between -2147483648 and 2147483647, got \"2147483648\""},
                      ArgumentCase{"4294967296", "expected a whole number between -2147483648 and 2147483647, got \"4294967296\""},
                      ArgumentCase{"99999999999999999999",
                                   "expected a whole number between -2147483648 and 2147483647, got \"99999999999999999999\""},
                      ArgumentCase{"1e10", "expected a whole number between -2147483648 and 2147483647, got \"1e10\""},
                      ArgumentCase{"1.5", "expected a whole number, got \"1.5\""},
                      ArgumentCase{"3abc", "expected a whole number, got \"3abc\""},
                      ArgumentCase{"", "expected a whole number, got \"\""},
                      ArgumentCase{"nan", "expected a whole number, got \"nan\""}));

class FloatArgument : public ::testing::TestWithParam<ArgumentCase> {};
TEST_P(FloatArgument, IsAFiniteFloat) {
  float out = -1;
  EXPECT_EQ(parseStepArgument(GetParam().text, out), GetParam().error);
  if (!*GetParam().error) {
    EXPECT_FLOAT_EQ(out, float(GetParam().value));
  }
}
// 1e39 fits a double and is refused for its range; 1e999 overflows a double as well and counts as
// no number at all. The words "inf" and "nan", which the C library's parsers accept, are refused
// the same way.
INSTANTIATE_TEST_SUITE_P(Table, FloatArgument,
                         ::testing::Values(ArgumentCase{"0.5", "", 0.5}, ArgumentCase{"-2", "", -2},
                                           ArgumentCase{"1e39", "expected a number between -3.4e38 and 3.4e38, got \"1e39\""},
                                           ArgumentCase{"1e999", "expected a number, got \"1e999\""},
                                           ArgumentCase{"inf", "expected a number, got \"inf\""},
                                           ArgumentCase{"nan", "expected a number, got \"nan\""},
                                           ArgumentCase{"half", "expected a number, got \"half\""}));

TEST(BoolArgument, IsTrueFalseOneOrZero) {
  for (const char* t : {"true", "1", " true "}) {
    // Starts at the opposite of the expected result, so a call that reports success without
    // writing fails the test.
    bool b = false;
    EXPECT_EQ(parseStepArgument(t, b), "") << t;
    EXPECT_TRUE(b) << t;
  }
  for (const char* t : {"false", "0"}) {
    bool b = true;
    EXPECT_EQ(parseStepArgument(t, b), "") << t;
    EXPECT_FALSE(b) << t;
  }
  // Starts true, so the last check shows that a refused word does not reset it to false.
  bool b = true;
  EXPECT_EQ(parseStepArgument("yes", b), "expected true or false, got \"yes\"");
  EXPECT_TRUE(b);
}

// Keeps the argument of each call, so the test sees which calls arrived and with what number.
class Counter : public Behaviour {
  PH_CLASS(Counter, Behaviour)
  std::vector<int> added;
  void Add(int n) { added.push_back(n); }
};
// The name given here is what findStep looks up and what follows "Counter." in the log message.
void Counter::reflect(ClassBuilder<Counter>& c) { c.step("Add", &Counter::Add); }

TEST(StepCalls, AnArgumentThatDoesNotFitIsLoggedAndTheStepIsNotCalled) {
  // Emptied first, so the message looked for at the end can only come from this test.
  log::clearCapture();
  Engine engine;
  auto& counter = engine.createObject("counter").addComponent<Counter>();
  const StepInfo* add = Counter::staticClass().findStep("Add");
  ASSERT_NE(add, nullptr);
  // checkArgument judges the text alone, without a component and without calling the step.
  EXPECT_EQ(add->checkArgument("4294967296"),
            "expected a whole number between -2147483648 and 2147483647, got \"4294967296\"");
  EXPECT_EQ(add->checkArgument("5"), "");
  // Wrapped to 32 bits this would arrive as Add(0); the list below would then hold 0 and 5.
  add->call(counter, "4294967296");
  add->call(counter, "5");
  EXPECT_EQ(counter.added, std::vector<int>{5});
  EXPECT_TRUE(log::contains("Counter.Add: expected a whole number between -2147483648 and 2147483647, got "
                            "\"4294967296\"; the step is not called"));
}

}  // namespace
}  // namespace ph::test
