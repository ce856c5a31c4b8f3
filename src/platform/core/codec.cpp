/*
 * Reads JSON values into fields and writes them back, for the field types whose code is not a
 * template. A reader checks the value's kind, then its range or names, and returns an empty text
 * or the reason for refusal. Layer names are looked up in the engine's project settings, so those
 * must be in place before a mask is read or written.
 */
#include "platform/core/codec.h"

#include <cmath>
#include <limits>

#include "platform/core/engine.h"

namespace ph {

std::string describeJson(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Codec<bool>::read(bool& out, const Json& v, ReadContext&) {
  if (!v.is_boolean()) return "expected a boolean, got " + describeJson(v);
  out = v.get<bool>();
  return {};
}

std::string readNumber(const Json& v, float& out) {
  if (!v.is_number()) return "expected a number, got " + describeJson(v);
  const double d = v.get<double>();
  // The range is tested on the double, before the cast: 1e39 fits a double but not a float.
  if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max()))
    return "expected a number between -3.4e38 and 3.4e38, got " + v.dump();
  out = float(d);
  return {};
}

std::string readNumber(const Json& v, int& out) {
  constexpr auto lo = std::numeric_limits<int>::min();
  constexpr auto hi = std::numeric_limits<int>::max();
  if (!v.is_number()) return "expected a whole number, got " + describeJson(v);
  const std::string range =
      "expected a whole number between " + std::to_string(lo) + " and " + std::to_string(hi) + ", got " + v.dump();
  // Unsigned goes first because is_number_integer is true for it too: 18446744073709551615 taken
  // as a signed 64-bit number would turn into -1 and pass the range test.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > std::uint64_t(hi)) return range;
    out = int(v.get<std::uint64_t>());
    return {};
  }
  if (v.is_number_integer()) {
    const std::int64_t i = v.get<std::int64_t>();
    if (i < lo || i > hi) return range;
    out = int(i);
    return {};
  }
  const double d = v.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d)) return "expected a whole number, got " + v.dump();
  // Both limits of int are exact as doubles, so the cast below never meets a value outside them.
  if (d < double(lo) || d > double(hi)) return range;
  out = int(d);
  return {};
}

std::string Codec<std::string>::read(std::string& out, const Json& v, ReadContext&) {
  if (!v.is_string()) return "expected a text, got " + describeJson(v);
  out = v.get<std::string>();
  return {};
}

std::string Codec<LayerMask>::read(LayerMask& out, const Json& v, ReadContext&) {
  if (!v.is_array()) return "expected a list of layer names, got " + describeJson(v);
  // Collected aside so that a bad name leaves `out` alone. Layers 0 and 3 give 1 | 8 = 9, a
  // repeated name changes nothing, and an empty list gives an empty mask.
  LayerMask m{0};
  for (const auto& e : v) {
    if (!e.is_string()) return "expected layer names, got " + describeJson(e);
    const int l = Engine::get().project().physicsLayer(e.get<std::string>());
    if (l < 0) return "unknown physics layer \"" + e.get<std::string>() + "\"";
    m.bits |= 1u << l;
  }
  out = m;
  return {};
}

Json Codec<LayerMask>::write(const LayerMask& v, const WriteContext&) {
  Json a = Json::array();
  const auto& names = Engine::get().project().physicsLayers;
  // A set bit that has no layer name is left out of the list.
  for (std::size_t i = 0; i < names.size() && i < 32; ++i)
    if (v.contains(int(i))) a.push_back(names[i]);
  return a;
}

std::string Codec<TemplateRef>::read(TemplateRef& out, const Json& v, ReadContext& ctx) {
  if (v.is_null()) {
    out = {};
    return {};
  }
  if (v.is_object() && v.contains("template") && v["template"].is_string()) {
    out.name = v["template"].get<std::string>();
    out.object.reset();
    return {};
  }
  if (v.is_string()) {  // a live object of the scene
    out.name.clear();
    // The object is bound later, through a pointer to out.object, so `out` must stay at its
    // address until the references are resolved.
    return Codec<Ref<SceneObject>>::read(out.object, v, ctx);
  }
  return "expected {\"template\": NAME} or a reference path, got " + describeJson(v);
}

Json Codec<TemplateRef>::write(const TemplateRef& v, const WriteContext& ctx) {
  // A template name wins over an object; with neither, the reference codec writes null.
  if (!v.name.empty()) return Json{{"template", v.name}};
  return Codec<Ref<SceneObject>>::write(v.object, ctx);
}

}  // namespace ph
