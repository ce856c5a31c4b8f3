#pragma once
// A scene object: name, tag, physics layer, an own active switch, a transform and its components.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace ph {

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }  // physics layer index, see Layers in engine.h
  void setLayer(int l) { layer_ = l; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parentObject() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  bool persistent() const;  // kept across scene loads

  // Components in the order they were added. Adding one to a destroyed object is a programming
  // error (debug builds stop on it).
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... A>
  T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component& attach(std::unique_ptr<Component> c);  // takes a component made elsewhere (the loader)
  // The first component of type T or of a type derived from it.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (auto* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parentObject())
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Engine;
  friend class Transform;
  // Tells the components below that activity may have changed (setActive, setParent).
  void refreshActivity();
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->object().collect<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  std::size_t ownedAt_ = 0;  // its place in the engine's list of objects
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Sibling indices from the root down (roots numbered persistent ones first): comparing two paths
// gives hierarchy order, the order in which the scene is listed and drawn.
std::vector<std::size_t> hierarchyPath(const SceneObject& o);

}  // namespace ph
