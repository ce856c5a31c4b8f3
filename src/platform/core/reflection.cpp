#include "platform/core/reflection.h"

#include <map>

#include "platform/core/engine.h"

namespace ph {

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

void ClassInfo::validateAll(const Component& c, std::vector<std::string>& problems) const {
  if (base) base->validateAll(c, problems);
  if (validate) validate(c, problems);
}

namespace {
std::map<std::string, const ClassInfo*, std::less<>>& classes() {
  static std::map<std::string, const ClassInfo*, std::less<>> m;
  return m;
}
}  // namespace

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

std::string Codec<int>::read(int& out, const Json& v, ReadContext&) {
  if (!v.is_number()) return "expected a whole number, got " + describeJson(v);
  if (v.is_number_float() && v.get<double>() != double(long(v.get<double>())))
    return "expected a whole number, got " + v.dump();
  out = int(v.get<double>());
  return {};
}

std::string Codec<float>::read(float& out, const Json& v, ReadContext&) {
  if (!v.is_number()) return "expected a number, got " + describeJson(v);
  out = v.get<float>();
  return {};
}

std::string Codec<std::string>::read(std::string& out, const Json& v, ReadContext&) {
  if (!v.is_string()) return "expected a text, got " + describeJson(v);
  out = v.get<std::string>();
  return {};
}

std::string Codec<LayerMask>::read(LayerMask& out, const Json& v, ReadContext&) {
  if (!v.is_array()) return "expected a list of layer names, got " + describeJson(v);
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
    return Codec<Ref<SceneObject>>::read(out.object, v, ctx);
  }
  return "expected {\"template\": NAME} or a reference path, got " + describeJson(v);
}

Json Codec<TemplateRef>::write(const TemplateRef& v, const WriteContext& ctx) {
  if (!v.name.empty()) return Json{{"template", v.name}};
  return Codec<Ref<SceneObject>>::write(v.object, ctx);
}

}  // namespace ph
