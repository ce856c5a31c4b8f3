#pragma once
// Position, rotation and scale of a scene object, with its parent and ordered children.
// World values are derived from the parent chain and cached until something above changes.
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"

namespace ph {

class SceneObject;

class Transform final : public Object {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  ~Transform() override;

  SceneObject& object() const { return *owner_; }

  // Local values, relative to the parent.
  const glm::vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q);
  glm::vec3 localEulerAngles() const;  // degrees, each in [0, 360)
  void setLocalEulerAngles(const glm::vec3& degrees);
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s);

  // World values.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;  // world scale, ignoring skew from rotated parents
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

  // Hierarchy. Children are ordered; index 0 is drawn and listed first.
  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and scale when worldPositionStays, else the local ones.
  // A parent below this transform is refused (a cycle). Moving a destroyed object, or parenting a
  // live one to a destroyed object, is a programming error (debug builds stop on it).
  void setParent(Transform* parent, bool worldPositionStays = true);
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t siblingIndex() const;
  void setSiblingIndex(std::size_t index);
  void setAsLastSibling();
  bool isChildOf(const Transform* ancestor) const;  // true for itself too
  // A descendant by a path of names ("a/b"); only direct children for a plain name.
  Transform* find(std::string_view path) const;
  Transform* root();

  // Grows on every change of the world placement of this transform (also through a parent).
  unsigned long version() const { return version_; }
  // Grows on every change of any transform's world placement: a cheap "has anything moved" test.
  static unsigned long changeCount() { return changeCount_; }

  // A service that follows some transforms (physics, for its colliders) marks them, and takes the
  // list of the marked ones that moved since it last took it, instead of looking at every one.
  // Marks are counted: each follower adds one and takes one away.
  void follow(bool on) { followers_ += on ? 1 : -1; }
  static void takeMoved(std::vector<Transform*>& into);  // `into` is emptied first
  static bool anyMoved() { return !moved_.empty(); }

  static glm::quat fromEuler(const glm::vec3& degrees);  // Z, then X, then Y, as a 3D editor does
  static glm::vec3 toEuler(const glm::quat& q);          // degrees, each in [0, 360)

 private:
  friend class SceneObject;
  friend class Engine;
  void markDirty();
  void detachFromParent();

  SceneObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 world_{1.0f};
  mutable bool dirty_ = true;
  unsigned long version_ = 1;
  int followers_ = 0;
  bool listed_ = false;     // in moved_, at listedAt_
  std::size_t listedAt_ = 0;
  inline static unsigned long changeCount_ = 0;
  inline static std::vector<Transform*> moved_;
};

}  // namespace ph
