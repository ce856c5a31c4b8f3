#pragma once
// The base of everything attached to a scene object: sprites, colliders, behaviours.
#include <string>

#include "platform/core/object.h"

namespace ph {

class SceneObject;
class Transform;
struct ClassInfo;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneObject& object() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;  // the object's name

  bool enabled() const { return enabled_; }  // the component's own switch
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return live_; }  // own switch on and object active in the hierarchy

  virtual const ClassInfo& classInfo() const;
  static const ClassInfo& staticClass();

  // Lifecycle, in this order: onCreate once when the object is first active, onEnable each time the
  // component becomes live, onDisable each time it stops, onDestroy once before it goes.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool waiting_ = false;  // made inside a load scope, not yet created
};

}  // namespace ph
