#pragma once
// One declaration per component class: its fields (name, type, default) and its public steps.
// The declaration serves scene loading, timed calls by name, button and animation-event bindings,
// the state dump and the content checker.
//
//   // lamp.h
//   class Lamp : public Behaviour {
//     PH_CLASS(Lamp, Behaviour)
//     bool isOn = false;
//     void Toggle();
//   };
//   // lamp.cpp: the field readers and writers come from codec.h
//   #include "platform/core/codec.h"
//   void Lamp::reflect(ClassBuilder<Lamp>& c) { c.field("isOn", &Lamp::isOn).step("Toggle", &Lamp::Toggle); }
//   // and once, in the module's register function: registerClass<Lamp>();
//
// This header names the JSON type only; a file that defines reflect() includes codec.h, which
// brings the field codecs and the JSON library.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/json_fwd.h"

namespace ph {

class ReadContext;
class WriteContext;
class Behaviour;

// Reads and writes one field type (codec.h). read() returns "" or what is wrong with the value.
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
  // Calls the step. An argument that does not fit the step's parameter is logged as an error and
  // the step is not called.
  std::function<void(Component&, const std::string& argument)> call;
  // "" or what is wrong with an argument text for this step; for the checkers. Empty for arity 0.
  std::function<std::string(const std::string& argument)> checkArgument;
};

// Step arguments from text: "" or what is wrong. Numbers must be whole for integer parameters and
// fit the parameter's range; booleans are "true", "false", "1" or "0".
[[nodiscard]] std::string parseStepArgument(const std::string& text, bool& out);
[[nodiscard]] std::string parseStepArgument(const std::string& text, std::string& out);
[[nodiscard]] std::string parseStepArgument(const std::string& text, double& out);
[[nodiscard]] std::string parseStepArgument(const std::string& text, float& out);
// A whole number in [lo, hi].
[[nodiscard]] std::string parseStepInteger(const std::string& text, long long lo, long long hi, long long& out);
template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool>, int> = 0>
[[nodiscard]] std::string parseStepArgument(const std::string& text, N& out) {
  using L = std::numeric_limits<long long>;
  constexpr long long lo = std::is_signed_v<N> ? static_cast<long long>(std::numeric_limits<N>::min()) : 0;
  constexpr long long hi = std::is_signed_v<N> || sizeof(N) < sizeof(long long)
                               ? static_cast<long long>(std::numeric_limits<N>::max())
                               : L::max();
  long long v = 0;
  std::string e = parseStepInteger(text, lo, hi, v);
  if (e.empty()) out = static_cast<N>(v);
  return e;
}
// Logs a step argument that could not be read (the step is then not called).
void logBadStepArgument(const std::string& className, const std::string& step, const std::string& problem);

struct ClassInfo {
  std::string name;
  const ClassInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  std::vector<FieldInfo> fields;
  std::vector<StepInfo> steps;
  // Scene-data rules beyond field types, for the loader and `playhouse check`.
  std::function<void(const Component&, std::vector<std::string>& problems)> validate;
  // The class these facts were built for (null for the hand-written bases), and whether it has a
  // per-frame step of its own or keeps the base's empty one. The engine calls no empty step: a
  // behaviour of a class without one costs nothing per frame.
  const std::type_info* type = nullptr;
  bool hasUpdate = true;
  bool hasLateUpdate = true;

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

  // A field read from and written to data by Codec<T> (codec.h must be included where this is used).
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
    info_.steps.push_back({name, 0, [method](Component& c, const std::string&) { (static_cast<C&>(c).*method)(); }, {}});
    return *this;
  }
  template <class R, class A>
  ClassBuilder& step(const char* name, R (C::*method)(A)) {
    using Arg = std::decay_t<A>;
    const std::string stepName = name;
    StepInfo s;
    s.name = name;
    s.arity = 1;
    s.call = [method, stepName](Component& c, const std::string& text) {
      Arg a{};
      if (std::string e = parseStepArgument(text, a); !e.empty()) {
        logBadStepArgument(c.classInfo().name, stepName, e);
        return;
      }
      (static_cast<C&>(c).*method)(a);
    };
    s.checkArgument = [](const std::string& text) {
      Arg a{};
      return parseStepArgument(text, a);
    };
    info_.steps.push_back(std::move(s));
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
    info.type = &typeid(C);
    // A class that declares no step of its own names the base's: its member pointer is the base's
    // type. One declared anywhere below the base (public or not) reads as a step of its own.
    if constexpr (requires { requires std::is_same_v<decltype(&C::update), void (Behaviour::*)()>; })
      info.hasUpdate = false;
    if constexpr (requires { requires std::is_same_v<decltype(&C::lateUpdate), void (Behaviour::*)()>; })
      info.hasLateUpdate = false;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      info.create = [] { return std::unique_ptr<Component>(new C()); };
    ClassBuilder b(info);
    C::reflect(b);
    return info;
  }

 private:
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

}  // namespace ph
