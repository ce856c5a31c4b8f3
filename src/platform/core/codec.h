#pragma once
// How field values are read from data and written back: one Codec<T> per field type, in the forms
// that scene files, copies of live objects, the dump and the checker share (docs/scene-format.md).
// Include this where a class's reflect() is defined or where JSON values are read or written.
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/json_fwd.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace ph {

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

std::string describeJson(const Json& v);  // "a number", "a text", ... for messages

// Numbers with their range checked; "" or what is wrong, naming the value. `out` is left as it was
// on an error. A float must be finite and within a float's range; an int must be whole and within
// an int's range (2147483648 and 1.5 are errors, 3.0 is 3).
[[nodiscard]] std::string readNumber(const Json& v, float& out);
[[nodiscard]] std::string readNumber(const Json& v, int& out);

template <>
struct Codec<bool> {
  static const char* typeName() { return "bool"; }
  [[nodiscard]] static std::string read(bool& out, const Json& v, ReadContext&);
  static Json write(const bool& v, const WriteContext&) { return v; }
};
template <>
struct Codec<int> {
  static const char* typeName() { return "int"; }
  [[nodiscard]] static std::string read(int& out, const Json& v, ReadContext&) { return readNumber(v, out); }
  static Json write(const int& v, const WriteContext&) { return v; }
};
template <>
struct Codec<float> {
  static const char* typeName() { return "float"; }
  [[nodiscard]] static std::string read(float& out, const Json& v, ReadContext&) { return readNumber(v, out); }
  static Json write(const float& v, const WriteContext&) { return v; }
};
template <>
struct Codec<std::string> {
  static const char* typeName() { return "text"; }
  [[nodiscard]] static std::string read(std::string& out, const Json& v, ReadContext&);
  static Json write(const std::string& v, const WriteContext&) { return v; }
};

// Vectors and colours: [x, y(, z(, w))]; components not given keep their value.
template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  [[nodiscard]] static std::string read(V& out, const Json& v, ReadContext&) {
    if (!v.is_array() || v.size() < 2 || v.size() > std::size_t(N))
      return "expected an array of 2 to " + std::to_string(N) + " numbers, got " + describeJson(v);
    V r = out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return "expected numbers in the array, got " + describeJson(v[i]);
      if (std::string e = readNumber(v[i], r[int(i)]); !e.empty()) return "item " + std::to_string(i) + ": " + e;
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
  [[nodiscard]] static std::string read(LayerMask& out, const Json& v, ReadContext&);
  static Json write(const LayerMask& v, const WriteContext&);
};
template <>
struct Codec<TemplateRef> {
  static const char* typeName() { return "template"; }
  [[nodiscard]] static std::string read(TemplateRef& out, const Json& v, ReadContext& ctx);
  static Json write(const TemplateRef& v, const WriteContext& ctx);
};

template <class T>
struct Codec<std::vector<T>> {
  static const char* typeName() { return "list"; }
  [[nodiscard]] static std::string read(std::vector<T>& out, const Json& v, ReadContext& ctx) {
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
  [[nodiscard]] static std::string read(E& out, const Json& v, ReadContext&) {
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
  [[nodiscard]] static std::string read(Ref<T>& out, const Json& v, ReadContext& ctx) {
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
