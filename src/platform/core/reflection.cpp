/*
 * Answers questions about reflected classes and turns text into typed step arguments. Field, step
 * and type lookups climb the chain of base classes, while a name-keyed registry finds the class
 * descriptions themselves. The argument parsers return an empty string on success or a message
 * that quotes the text, and the numeric ones share one strict reader of real numbers.
 */
#include "platform/core/reflection.h"

#include <charconv>
#include <cmath>
#include <map>

#include "platform/core/log.h"

namespace ph {

// The class's own fields are searched before its bases, so a derived field hides a base field of
// the same name.
const FieldInfo* ClassInfo::findField(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const auto& f : c->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const StepInfo* ClassInfo::findStep(std::string_view n) const {
  for (const ClassInfo* c = this; c; c = c->base)
    for (const auto& s : c->steps)
      if (s.name == n) return &s;
  return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base)
    if (c == &other) return true;
  return false;
}

// Base rules run first, so their problems come before those of the derived class.
void ClassInfo::validateAll(const Component& c, std::vector<std::string>& problems) const {
  if (base) base->validateAll(c, problems);
  if (validate) validate(c, problems);
}

namespace {
// The transparent comparison lets find() look up a string_view without building a string.
std::map<std::string, const ClassInfo*, std::less<>>& classes() {
  static std::map<std::string, const ClassInfo*, std::less<>> m;
  return m;
}
}  // namespace

// Only the address is kept, so the description must outlive its use through the registry. A second
// class with the same name replaces the first.
void ClassRegistry::add(const ClassInfo& info) { classes()[info.name] = &info; }

const ClassInfo* ClassRegistry::find(std::string_view name) {
  auto it = classes().find(name);
  return it == classes().end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() {
  std::vector<const ClassInfo*> out;
  for (const auto& [n, c] : classes()) out.push_back(c);
  return out;
}

namespace {
std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}
// The whole text as a finite number; false when it is not one.
bool parseReal(std::string_view t, double& out) {
  t = trimmed(t);
  // from_chars does not accept a leading plus sign, so it is removed beforehand.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Trailing characters make the text fail, as in "3x". The finite test is needed because
  // from_chars also reads "inf" and "nan".
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
std::string quoted(const std::string& t) { return "\"" + t + "\""; }
}  // namespace

std::string parseStepArgument(const std::string& text, bool& out) {
  const std::string_view t = trimmed(text);
  if (t == "true" || t == "1") {
    out = true;
    return {};
  }
  if (t == "false" || t == "0") {
    out = false;
    return {};
  }
  return "expected true or false, got " + quoted(text);
}

std::string parseStepArgument(const std::string& text, std::string& out) {
  out = text;
  return {};
}

std::string parseStepArgument(const std::string& text, double& out) {
  if (!parseReal(text, out)) return "expected a number, got " + quoted(text);
  return {};
}

std::string parseStepArgument(const std::string& text, float& out) {
  double v = 0;
  if (!parseReal(text, v)) return "expected a number, got " + quoted(text);
  // Tested before the cast, since converting a double beyond the float range is undefined.
  if (std::abs(v) > double(std::numeric_limits<float>::max()))
    return "expected a number between -3.4e38 and 3.4e38, got " + quoted(text);
  out = float(v);
  return {};
}

std::string parseStepInteger(const std::string& text, long long lo, long long hi, long long& out) {
  const std::string range = "expected a whole number between " + std::to_string(lo) + " and " + std::to_string(hi);
  std::string_view t = trimmed(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars consumes all the digits even when the value does not fit. Reaching the end
  // therefore means a whole number was written, and what remains is whether it is in range.
  if (!t.empty() && end == t.data() + t.size()) {
    if (ec == std::errc() && v >= lo && v <= hi) {
      out = v;
      return {};
    }
    return range + ", got " + quoted(text);  // digits only, but out of range
  }
  // "3.0" and "1e2" are whole numbers written otherwise.
  double d = 0;
  // For "1e2" the integer read stops at the "e", so the text comes here and gives 100; "3.5"
  // differs from its truncated value and is refused.
  if (!parseReal(text, d) || d != std::trunc(d)) return "expected a whole number, got " + quoted(text);
  // 2^63 itself does not fit a long long, although double(LLONG_MAX) rounds to it.
  if (d < double(lo) || d > double(hi) || std::abs(d) >= 0x1p63) return range + ", got " + quoted(text);
  out = static_cast<long long>(d);
  return {};
}

void logBadStepArgument(const std::string& className, const std::string& step, const std::string& problem) {
  log::error(className + "." + step + ": " + problem + "; the step is not called");
}

}  // namespace ph
