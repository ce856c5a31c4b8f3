#pragma once
// One declaration per component class: its fields (name, type, default) and its public steps.
// The declaration serves scene loading, timed calls by name, button and animation-event bindings,
// the state dump and the content checker.
//
//   class Lamp : public Behaviour {
//     PH_CLASS(Lamp, Behaviour)
//     bool isOn = false;
//     void Toggle();
//   };
//   // lamp.cpp
//   void Lamp::reflect(ClassBuilder<Lamp>& c) { c.field("isOn", &Lamp::isOn).step("Toggle", &Lamp::Toggle); }
//   // and once, in the module's register function: registerClass<Lamp>();
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace ph {

using Json = nlohmann::json;

// What a field reader needs from the loader.
class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // Binds a reference once the whole scene (or template) is read. `bind` returns "" or what is wrong.
  virtual void deferReference(const std::string& path, std::function<std::string(SceneObject&)> bind) = 0;
  virtual const std::string& contentDir() const = 0;
};

// What a field writer needs from the dumper.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual std::string pathOf(const SceneObject& object) const = 0;  // as the dump writes paths
};

// Reads and writes one field type. read() returns "" or what is wrong with the value.
template <class T, class Enable = void>
struct Codec;

struct FieldInfo {
  std::string name;
  std::string type;  // for messages: "bool", "float", "Ref<Transform>", ...
  std::function<std::string(Component&, const Json&, ReadContext&)> read;
  std::function<Json(const Component&, const WriteContext&)> write;
};

struct StepInfo {
  std::string name;
  int arity = 0;  // 0, or 1 for a step that takes one argument given as text in data ("step(3)")
  std::function<void(Component&, const std::string& argument)> call;
};

struct ClassInfo {
  std::string name;
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<StepInfo> steps;
  // Scene-data rules beyond field types, for the loader and `playhouse check`.
  std::function<void(const Component&, std::vector<std::string>& problems)> validate;

  const FieldInfo* findField(std::string_view n) const;  // this class or a base
  const StepInfo* findStep(std::string_view n) const;    // this class or a base
  bool isA(const ClassInfo& other) const;
  void validateAll(const Component& c, std::vector<std::string>& problems) const;  // bases first
};

class ClassRegistry {
 public:
  static void add(const ClassInfo& info);
  static const ClassInfo* find(std::string_view name);
  static std::vector<const ClassInfo*> all();
};

template <class C>
void registerClass() {
  ClassRegistry::add(C::staticClass());
}

template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class T>
  ClassBuilder& field(const char* name, T C::*member) {
    FieldInfo f;
    f.name = name;
    f.type = Codec<T>::typeName();
    f.read = [member](Component& c, const Json& v, ReadContext& ctx) {
      return Codec<T>::read(static_cast<C&>(c).*member, v, ctx);
    };
    f.write = [member](const Component& c, const WriteContext& ctx) {
      return Codec<T>::write(static_cast<const C&>(c).*member, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R>
  ClassBuilder& step(const char* name, R (C::*method)()) {
    info_.steps.push_back({name, 0, [method](Component& c, const std::string&) { (static_cast<C&>(c).*method)(); }});
    return *this;
  }
  template <class R, class A>
  ClassBuilder& step(const char* name, R (C::*method)(A)) {
    using Arg = std::decay_t<A>;
    info_.steps.push_back({name, 1, [method](Component& c, const std::string& text) {
                             Arg a{};
                             parseArgument(text, a);
                             (static_cast<C&>(c).*method)(a);
                           }});
    return *this;
  }

  ClassBuilder& validate(std::function<void(const C&, std::vector<std::string>&)> rule) {
    info_.validate = [rule](const Component& c, std::vector<std::string>& p) { rule(static_cast<const C&>(c), p); };
    return *this;
  }

  static ClassInfo build(const char* name, const ClassInfo* base) {
    ClassInfo info;
    info.name = name;
    info.base = base;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      info.create = [] { return std::unique_ptr<Component>(new C()); };
    ClassBuilder b(info);
    C::reflect(b);
    return info;
  }

 private:
  static void parseArgument(const std::string& t, bool& a) { a = (t == "true" || t == "1"); }
  static void parseArgument(const std::string& t, std::string& a) { a = t; }
  template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
  static void parseArgument(const std::string& t, N& a) {
    try {
      if constexpr (std::is_integral_v<N>)
        a = N(std::stol(t));
      else
        a = N(std::stod(t));
    } catch (...) {
      a = N{};
    }
  }
  ClassInfo& info_;
};

// Declares the class's reflection where the class begins; access stays public after it. The class
// information is built on first use (no static initialiser), so a class a static library never
// registers costs nothing.
#define PH_CLASS(Cls, Base)                                                                     \
 public:                                                                                        \
  using Super = Base;                                                                           \
  static const ::ph::ClassInfo& staticClass() {                                                 \
    static const ::ph::ClassInfo info = ::ph::ClassBuilder<Cls>::build(#Cls, &Super::staticClass()); \
    return info;                                                                                \
  }                                                                                             \
  const ::ph::ClassInfo& classInfo() const override { return staticClass(); }                   \
  static void reflect(::ph::ClassBuilder<Cls>& c);

// ---- value types that fields use ----

using Color = glm::vec4;  // r, g, b, a in 0..1

// A set of physics layers; in data a list of layer names.
struct LayerMask {
  std::uint32_t bits = 0xFFFFFFFFu;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

// A template to copy: a content template by name, or a live scene object.
struct TemplateRef {
  std::string name;            // content/templates/NAME.json
  Ref<SceneObject> object;     // or an object of the scene
  bool empty() const { return name.empty() && !object; }
};

// Names of an enum's values in data: specialise EnumNames<E>::values.
template <class E>
struct EnumNames;

// ---- codecs ----

std::string describeJson(const Json& v);  // "a number", "a text", ... for messages

template <>
struct Codec<bool> {
  static const char* typeName() { return "bool"; }
  static std::string read(bool& out, const Json& v, ReadContext&);
  static Json write(const bool& v, const WriteContext&) { return v; }
};
template <>
struct Codec<int> {
  static const char* typeName() { return "int"; }
  static std::string read(int& out, const Json& v, ReadContext&);
  static Json write(const int& v, const WriteContext&) { return v; }
};
template <>
struct Codec<float> {
  static const char* typeName() { return "float"; }
  static std::string read(float& out, const Json& v, ReadContext&);
  static Json write(const float& v, const WriteContext&) { return v; }
};
template <>
struct Codec<std::string> {
  static const char* typeName() { return "text"; }
  static std::string read(std::string& out, const Json& v, ReadContext&);
  static Json write(const std::string& v, const WriteContext&) { return v; }
};
template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static std::string read(V& out, const Json& v, ReadContext&) {
    if (!v.is_array() || v.size() < 2 || v.size() > std::size_t(N)) return "expected an array of 2 to " + std::to_string(N) + " numbers, got " + describeJson(v);
    V r = out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return "expected numbers in the array, got " + describeJson(v[i]);
      r[int(i)] = v[i].get<float>();
    }
    out = r;
    return {};
  }
  static Json write(const V& v, const WriteContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {
  static const char* typeName() { return "vector2"; }
};
template <>
struct Codec<glm::vec3> : VecCodec<3> {
  static const char* typeName() { return "vector3"; }
};
template <>
struct Codec<glm::vec4> : VecCodec<4> {
  static const char* typeName() { return "vector4"; }
};
template <>
struct Codec<LayerMask> {
  static const char* typeName() { return "layer mask"; }
  static std::string read(LayerMask& out, const Json& v, ReadContext&);
  static Json write(const LayerMask& v, const WriteContext&);
};
template <>
struct Codec<TemplateRef> {
  static const char* typeName() { return "template"; }
  static std::string read(TemplateRef& out, const Json& v, ReadContext& ctx);
  static Json write(const TemplateRef& v, const WriteContext& ctx);
};

template <class T>
struct Codec<std::vector<T>> {
  static const char* typeName() { return "list"; }
  static std::string read(std::vector<T>& out, const Json& v, ReadContext& ctx) {
    if (!v.is_array()) return std::string("expected a list, got ") + describeJson(v);
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::string e = Codec<T>::read(out[i], v[i], ctx);
      if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
    }
    return {};
  }
  static Json write(const std::vector<T>& v, const WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(Codec<T>::write(e, ctx));
    return a;
  }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* typeName() { return "choice"; }
  static std::string read(E& out, const Json& v, ReadContext&) {
    if (v.is_string()) {
      for (const auto& [n, e] : EnumNames<E>::values)
        if (v.get<std::string>() == n) {
          out = e;
          return {};
        }
    }
    std::string names;
    for (const auto& [n, e] : EnumNames<E>::values) names += (names.empty() ? "" : ", ") + std::string("\"") + n + "\"";
    return "expected one of " + names + ", got " + describeJson(v);
  }
  static Json write(const E& v, const WriteContext&) {
    for (const auto& [n, e] : EnumNames<E>::values)
      if (e == v) return n;
    return nullptr;
  }
};

// References: a path to an object; the field's type picks the component on it.
template <class T>
struct Codec<Ref<T>> {
  static const char* typeName() { return "reference"; }
  static std::string read(Ref<T>& out, const Json& v, ReadContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    if (!v.is_string()) return "expected a reference path, got " + describeJson(v);
    Ref<T>* target = &out;
    ctx.deferReference(v.get<std::string>(), [target](SceneObject& o) -> std::string {
      if constexpr (std::is_same_v<T, SceneObject>) {
        *target = &o;
      } else if constexpr (std::is_same_v<T, Transform>) {
        *target = &o.transform();
      } else {
        T* c = o.template getComponent<T>();
        if (!c) return "the object \"" + o.name() + "\" has no " + T::staticClass().name;
        *target = c;
      }
      return {};
    });
    return {};
  }
  static Json write(const Ref<T>& v, const WriteContext& ctx) {
    T* p = v.get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>)
      return ctx.pathOf(*p);
    else
      return ctx.pathOf(p->object());
  }
};

}  // namespace ph
