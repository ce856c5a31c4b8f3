/*
 * Turns local position, rotation and scale into world values through the parent chain, and keeps
 * the child and root lists in step with it. A change of a local value ends in markDirty, which
 * invalidates the cached matrices of the whole subtree, raises the change counters and queues
 * followed transforms. The matrix is rebuilt only when localToWorld is next asked for. World
 * setters convert through the parent and hand over to the local ones. takeMoved drains the queue,
 * which all transforms share.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/check.h"
#include "platform/core/engine_internal.h"
#include "platform/core/scene_object.h"

namespace ph {
namespace {
// fmod keeps the sign, so -90 needs the added turn to become 270. Values from 359.9995 up snap to
// 0, so a tiny negative angle such as -0.0001 reads 0, not nearly 360.
float wrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0.0f;
  return r;
}
}  // namespace

glm::quat Transform::fromEuler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::toEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is Ry * Rx * Rz.
  const float r12 = m[2][1];
  // Clamped because rounding can push the term slightly past 1, where asin gives NaN.
  float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
  float y, z;
  if (std::abs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x at about 90 or -90 degrees, y and z turn about the same axis and only their
    // combination can be recovered: y takes all of it and z is 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

void Transform::markDirty() {
  dirty_ = true;
  version_++;
  changeCount_++;
  // Listed once until taken, however often it moves. The stored index lets the destructor remove
  // it without a search.
  if (followers_ > 0 && !listed_) {
    listed_ = true;
    listedAt_ = moved_.size();
    moved_.push_back(this);
  }
  // Descendants are visited even if already dirty, since their versions and queue entries must
  // follow this change too.
  for (Transform* c : children_) c->markDirty();
}

Transform::~Transform() {
  if (!listed_) return;
  // Fills the gap with the last entry and corrects that entry's index; the list's order is not
  // kept.
  moved_[listedAt_] = moved_.back();
  moved_[listedAt_]->listedAt_ = listedAt_;
  moved_.pop_back();
}

void Transform::takeMoved(std::vector<Transform*>& into) {
  into.clear();
  into.swap(moved_);  // the caller's buffer comes back as the next list, so neither allocates again
  for (Transform* t : into) t->listed_ = false;
}

void Transform::setLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }
void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  markDirty();
}

const glm::mat4& Transform::localToWorld() const {
  if (dirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    // Scale applies first, then rotation, then translation. Asking the parent refreshes any stale
    // ancestor before its matrix is used.
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}
glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }
void Transform::setPosition(const glm::vec3& p) {
  setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(p, 1.0f)) : p);
}
glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
void Transform::setRotation(const glm::quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::transformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1.0f)); }
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::detachFromParent() {
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
  } else {
    EngineAccess::removeRoot(Engine::get(), *this);
  }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ && parent) return;
  if (parent && parent->isChildOf(this)) return;  // would make a cycle
  // An object on its way out goes with its hierarchy; one put under a dying object would go with
  // it unasked, or, while the destruction is under way, keep a parent that is freed.
  PH_DEBUG_CHECK(!owner_->destroyed() || (parent && parent->object().destroyed()),
                 "setParent on the destroyed object '" + object().name() + "'");
  PH_DEBUG_CHECK(!parent || !parent->object().destroyed() || owner_->destroyed(),
                 "setParent of '" + object().name() + "' to the destroyed object '" + parent->object().name() + "'");
  // World values are read before the detach, while the old parent chain still stands.
  const glm::vec3 wp = position();
  const glm::quat wr = rotation();
  const glm::vec3 ws = lossyScale();
  const bool wasActive = owner_->activeInHierarchy();
  const bool wasPersistent = owner_->persistent();
  detachFromParent();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
  } else {
    EngineAccess::addRoot(Engine::get(), *this, owner_->persistent());
    // A child of an object kept across loads stays kept when it becomes a root of its own.
    if (wasPersistent && !owner_->persistent()) Engine::get().keepAcrossLoads(*owner_);
  }
  if (worldPositionStays) {
    const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
    // Written directly, so the subtree is marked once below, not three times. A world scale of 6
    // under a parent scale of 2 becomes 3; on an axis where the parent's scale is 0 the world
    // value is kept, avoiding a division by zero.
    localPosition_ = parent ? glm::vec3(parent->worldToLocal() * glm::vec4(wp, 1.0f)) : wp;
    localRotation_ = parent ? glm::normalize(glm::inverse(parent->rotation()) * wr) : wr;
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  markDirty();
  if (wasActive != owner_->activeInHierarchy()) owner_->refreshActivity();
}

std::size_t Transform::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : Engine::get().rootList(owner_->persistent());
  auto it = std::find(list.begin(), list.end(), this);
  return std::size_t(it - list.begin());
}

void Transform::setSiblingIndex(std::size_t index) {
  auto& list = parent_ ? parent_->children_ : EngineAccess::rootList(Engine::get(), owner_->persistent());
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // Clamped after the removal, so the index counts the other siblings: in a, b, c, moving a to 1
  // gives b, a, c. setAsLastSibling relies on the clamp by passing the largest size_t.
  index = std::min(index, list.size());
  list.insert(list.begin() + long(index), this);
}

void Transform::setAsLastSibling() { setSiblingIndex(std::size_t(-1)); }

bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  // For "a/b", takes "a" among the children, then "b" among a's. The first child with a matching
  // name wins, with no return to a later namesake if the rest fails. An empty path gives this
  // transform itself.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->object().name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace ph
