/*
 * Walks the parent links to work out whether an object is active or persistent, and tells the
 * engine of each change. A switch flipped on an object or an attached component, or a component
 * newly attached, ends in an EngineAccess call. The flag or owner is stored first, because the
 * engine call that follows relies on the new state. For an object the change then runs down the
 * subtree through refreshActivity().
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/engine_internal.h"
#include "platform/core/reflection.h"

namespace ph {

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::parentObject() const {
  Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parentObject())
    if (!o->activeSelf_) return false;
  return true;
}

bool SceneObject::persistent() const {
  // The root's flag alone decides; a flag set on an object further down has no effect while it has
  // a parent.
  const SceneObject* o = this;
  while (o->parentObject()) o = o->parentObject();
  return o->persistent_;
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActivity();
}

void SceneObject::refreshActivity() {
  // The loop below goes by index and reads the size again each round, so a callback that adds a
  // component leaves the walk valid and the new one is reached too.
  const bool active = activeInHierarchy();
  // Components of this object first, then the children, as the hierarchy is listed.
  for (std::size_t i = 0; i < components_.size(); ++i) EngineAccess::refreshComponent(Engine::get(), *components_[i], !active);
  const auto children = transform_.children();  // a callback may re-parent
  for (Transform* c : children) c->object().refreshActivity();
}

Component& SceneObject::attach(std::unique_ptr<Component> c) {
  PH_DEBUG_CHECK(c && !c->owner_, "attach: a component that is empty or already on an object, to '" + name_ + "'");
  // It would never be created, and a component added while the object's own go is under way
  // would change the list being walked.
  PH_DEBUG_CHECK(!destroyed(), "a component added to the destroyed object '" + name_ + "'");
  // Set before the engine hears of the component: transform() and name() go through owner_ and
  // need it non-null.
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  EngineAccess::componentAdded(Engine::get(), ref);
  return ref;
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) EngineAccess::refreshComponent(Engine::get(), *this, false);
}

std::vector<std::size_t> hierarchyPath(const SceneObject& o) {
  std::vector<std::size_t> path;
  const Transform* t = &o.transform();
  while (t->parent()) {
    path.push_back(t->siblingIndex());
    t = t->parent();
  }
  // Without an engine the root counts as 0; a root missing from the list gets the list's size and
  // so sorts last.
  std::size_t rootIndex = 0;
  if (Engine::hasInstance()) {
    const auto roots = Engine::get().roots();
    rootIndex = std::size_t(std::find(roots.begin(), roots.end(), t) - roots.begin());
  }
  path.push_back(rootIndex);
  std::reverse(path.begin(), path.end());
  return path;
}

const ClassInfo& Component::staticClass() {
  static const ClassInfo info{"Component"};
  return info;
}
const ClassInfo& Component::classInfo() const { return staticClass(); }

}  // namespace ph
