#include "house/room_state.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "house/keeps_state.h"
#include "platform/core/codec.h"
#include "platform/core/loader.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/placing_object_data.h"

namespace playhouse::house {

using namespace ph;

namespace {

class PathWriter final : public WriteContext {
 public:
  std::string pathOf(const SceneObject& object) const override { return objectPath(object); }
};

// References in a kept sprite resolve at once against the live room; one that does not is a misfit.
class LiveReader final : public ReadContext {
 public:
  void deferReference(const std::string& path, std::function<std::string(SceneObject&)> bind) override {
    SceneObject* o = findByPath(path);
    std::string e = o ? bind(*o) : "\"" + path + "\" is not in the room";
    if (!e.empty() && problem.empty()) problem = e;
  }
  const std::string& contentDir() const override { return ph::contentDir(); }
  std::string problem;
};

Json vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json quat(const glm::quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }

bool readFloats(const Json& v, std::size_t n, float* out) {
  if (!v.is_array() || v.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!v[i].is_number() || !readNumber(v[i], out[i]).empty()) return false;
  return true;
}

bool readBool(const Json& obj, const char* key, bool& out) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::string text(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The path of `o` below `top` ("" for top itself).
std::string relativePath(const SceneObject& top, const SceneObject& o) {
  if (&top == &o) return {};
  const std::string base = objectPath(top), full = objectPath(o);
  return full.size() > base.size() + 1 ? full.substr(base.size() + 1) : full;
}

SceneObject* below(SceneObject& top, const std::string& rel) {
  return rel.empty() ? &top : findByPath(objectPath(top) + "/" + rel);
}

// ---------------------------------------------------------------- looks

// The components whose own switch is part of an object's looks: colliders, sprites, effects and
// the rest of the engine's, not behaviours (their state is their own to keep).
std::vector<Component*> switchable(const SceneObject& o) {
  std::vector<Component*> out;
  for (const auto& c : o.components())
    if (!dynamic_cast<const Behaviour*>(c.get())) out.push_back(c.get());
  return out;
}

// One object's looks as they are now. With `skipItems`, objects that carry a play object of
// their own are left out with their hierarchy: they are kept as play objects themselves.
void captureLooks(SceneObject& top, SceneObject& o, bool skipItems, Json& out) {
  static const PathWriter writer;
  Json e;
  e["at"] = relativePath(top, o);
  e["active"] = o.activeSelf();
  e["position"] = vec(o.transform().localPosition());
  e["rotation"] = quat(o.transform().localRotation());
  e["scale"] = vec(o.transform().localScale());
  if (Sprite* s = o.getComponent<Sprite>()) e["sprite"] = componentFields(*s, writer);
  Json switches = Json::array();
  for (Component* c : switchable(o)) switches.push_back(Json::array({c->classInfo().name, c->enabled()}));
  if (!switches.empty()) e["switches"] = std::move(switches);
  if (ParticleEffect* fx = o.getComponent<ParticleEffect>()) e["effect"] = fx->isPlaying();
  out.push_back(std::move(e));
  for (Transform* c : o.transform().children()) {
    SceneObject& child = c->object();
    if (child.destroyed() || (skipItems && child.getComponent<Interactable>())) continue;
    captureLooks(top, child, skipItems, out);
  }
}

// A look read and checked, ready to apply without a further check.
struct Look {
  Ref<SceneObject> object;
  bool active = true;
  glm::vec3 position{0.0f}, scale{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Json sprite;  // the kept sprite fields, each read once into a detached sprite to check it
  std::vector<std::pair<Ref<Component>, bool>> switches;
  std::optional<bool> effect;
};

std::string readLook(SceneObject& top, const Json& e, Look& out) {
  if (!e.is_object()) return "a look is not an object";
  const std::string rel = text(e, "at");
  SceneObject* o = below(top, rel);
  const std::string where = objectPath(top) + (rel.empty() ? "" : "/" + rel);
  if (!o) return where + " is not in the room";
  out.object = o;
  float p[3], r[4], s[3];
  if (!readBool(e, "active", out.active) || !readFloats(e.value("position", Json()), 3, p) ||
      !readFloats(e.value("rotation", Json()), 4, r) || !readFloats(e.value("scale", Json()), 3, s))
    return where + ": its active switch or transform is missing or not numbers";
  out.position = {p[0], p[1], p[2]};
  out.rotation = glm::quat(r[3], r[0], r[1], r[2]);
  out.scale = {s[0], s[1], s[2]};
  if (auto it = e.find("sprite"); it != e.end()) {
    Sprite* live = o->getComponent<Sprite>();
    if (!live || !it->is_object()) return where + ": no sprite to take its kept looks";
    const ClassInfo& info = live->classInfo();
    if (!info.create) return where + ": its sprite cannot be checked";
    const std::unique_ptr<Component> scratch = info.create();
    LiveReader reader;
    for (const auto& [key, value] : it->items()) {
      const FieldInfo* f = info.findField(key);
      if (!f) return where + ": the sprite has no field \"" + key + "\"";
      if (std::string err = f->read(*scratch, value, reader); !err.empty()) return where + ": sprite." + key + ": " + err;
    }
    if (!reader.problem.empty()) return where + ": sprite: " + reader.problem;
    out.sprite = *it;
  }
  if (auto it = e.find("switches"); it != e.end()) {
    const std::vector<Component*> live = switchable(*o);
    if (!it->is_array() || it->size() != live.size()) return where + ": its components are not those saved";
    for (std::size_t i = 0; i < live.size(); ++i) {
      const Json& sw = (*it)[i];
      if (!sw.is_array() || sw.size() != 2 || !sw[0].is_string() || !sw[1].is_boolean() ||
          sw[0].get<std::string>() != live[i]->classInfo().name)
        return where + ": its components are not those saved";
      out.switches.emplace_back(live[i], sw[1].get<bool>());
    }
  }
  if (auto it = e.find("effect"); it != e.end()) {
    if (!it->is_boolean() || !o->getComponent<ParticleEffect>()) return where + ": no effect to play";
    out.effect = it->get<bool>();
  }
  return {};
}

std::string readLooks(SceneObject& top, const Json& list, std::vector<Look>& out) {
  if (!list.is_array()) return objectPath(top) + ": its looks are not a list";
  for (const Json& e : list) {
    Look l;
    if (std::string err = readLook(top, e, l); !err.empty()) return err;
    out.push_back(std::move(l));
  }
  return {};
}

void applyLook(Look& l) {
  SceneObject* o = l.object.get();
  if (!o) return;
  Transform& t = o->transform();
  t.setLocalPosition(l.position);
  t.setLocalRotation(l.rotation);
  t.setLocalScale(l.scale);
  // Only the fields the save holds: one the sprite gained since keeps the scene's value.
  if (l.sprite.is_object())
    if (Sprite* live = o->getComponent<Sprite>()) {
      LiveReader reader;
      for (const auto& [key, value] : l.sprite.items())
        if (const FieldInfo* f = live->classInfo().findField(key)) (void)f->read(*live, value, reader);
    }
  for (auto& [component, on] : l.switches)
    if (Component* c = component.get()) c->setEnabled(on);
  if (l.effect)
    if (ParticleEffect* fx = o->getComponent<ParticleEffect>()) {
      if (*l.effect && !fx->isPlaying()) fx->play();
      if (!*l.effect && fx->isPlaying()) fx->stop();
    }
  o->setActive(l.active);
}

// ---------------------------------------------------------------- places

// Where a parent is written: inside a play object (which may have moved), by that object's start
// path and the path below it; else by its own path, which play does not change.
Json addressOf(const RoomIndex& index, Transform* parent) {
  if (!parent) return nullptr;
  for (SceneObject* o = &parent->object(); o; o = o->parentObject())
    if (const RoomIndex::Entry* e = index.find(*o)) return {{"of", e->startPath}, {"at", relativePath(*o, parent->object())}};
  return {{"at", objectPath(parent->object())}};
}

// "" with `out` set (null for a root), or why the address does not resolve.
std::string resolveAddress(const RoomIndex& index, const Json& a, Transform*& out) {
  out = nullptr;
  if (a.is_null()) return {};
  if (!a.is_object()) return "a parent is not an address";
  const std::string at = text(a, "at");
  if (a.contains("of")) {
    const RoomIndex::Entry* e = index.find(text(a, "of"));
    if (!e || !e->object) return "the play object " + text(a, "of") + " is not in the room";
    SceneObject* o = below(*e->object, at);
    if (!o) return objectPath(*e->object) + "/" + at + " is not in the room";
    out = &o->transform();
    return {};
  }
  SceneObject* o = findByPath(at);
  if (!o) return "\"" + at + "\" is not in the room";
  out = &o->transform();
  return {};
}

struct Place {
  Ref<Interactable> item;
  bool gone = false;
  Ref<Transform> parent;  // empty with toRoot
  bool toRoot = false;
  bool allowToDrag = true, childOfArea = false;
  std::vector<Look> looks;  // the first is the object itself
};

struct Kept {
  Ref<Behaviour> behaviour;
  KeepsState* keeper = nullptr;
  Json state;
  std::vector<Look> looks;
};

// The parent of `t` once every place is applied.
Transform* parentAfter(Transform* t, const std::map<const Transform*, Transform*>& moved) {
  auto it = moved.find(t);
  return it != moved.end() ? it->second : t->parent();
}

std::string readBehaviour(const RoomIndex& index, const Json& e, Kept& out) {
  if (!e.is_object()) return "a kept behaviour is not an object";
  const std::string cls = text(e, "class");
  Transform* at = nullptr;
  if (std::string err = resolveAddress(index, e.value("at", Json()), at); !err.empty() || !at)
    return cls + ": " + (err.empty() ? std::string("no object") : err);
  SceneObject* o = &at->object();
  const std::string path = objectPath(*o);
  for (const auto& c : o->components())
    if (c->classInfo().name == cls)
      if (auto* k = dynamic_cast<KeepsState*>(c.get())) {
        out.behaviour = dynamic_cast<Behaviour*>(c.get());
        out.keeper = k;
        break;
      }
  if (!out.keeper) return path + ": no " + cls + " that keeps a state";
  out.state = e.value("state", Json());
  if (std::string err = out.keeper->restoreState(out.state, false); !err.empty()) return path + ": " + cls + ": " + err;
  for (const Json& l : e.value("looks", Json::array())) {
    Transform* target = nullptr;
    if (std::string err = resolveAddress(index, l.value("at", Json()), target); !err.empty() || !target)
      return "an object changed by " + cls + ": " + (err.empty() ? std::string("none") : err);
    if (std::string err = readLooks(target->object(), l.value("looks", Json()), out.looks); !err.empty()) return err;
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------- the index

RoomIndex RoomIndex::of(Engine& engine) {
  RoomIndex index;
  index.room = engine.currentScene().name;
  for (Transform* root : engine.rootList(false))
    for (Interactable* it : root->object().getComponentsInChildren<Interactable>(true))
      if (!it->object().destroyed()) index.items.push_back({it, &it->object(), objectPath(it->object())});
  return index;
}

const RoomIndex::Entry* RoomIndex::find(const std::string& startPath) const {
  for (const Entry& e : items)
    if (e.startPath == startPath) return &e;
  return nullptr;
}

const RoomIndex::Entry* RoomIndex::find(const SceneObject& object) const {
  for (const Entry& e : items)
    if (e.object == &object) return &e;
  return nullptr;
}

// ---------------------------------------------------------------- capture

Json captureRoom(const RoomIndex& index) {
  Json room;
  room["format"] = kFormat;
  room["room"] = index.room;
  Json objects = Json::array();
  const SceneObject* held = ItemMover::selectedItem.get();
  for (const RoomIndex::Entry& e : index.items) {
    Json o;
    o["path"] = e.startPath;
    Interactable* it = e.item.get();
    SceneObject* obj = e.object.get();
    if (!it || !obj || obj->destroyed()) {
      o["gone"] = true;
      objects.push_back(std::move(o));
      continue;
    }
    // One on the finger has no place yet, nor has what it carries: they open where they started.
    if (held && obj->transform().isChildOf(&held->transform())) continue;
    o["parent"] = addressOf(index, obj->transform().parent());
    o["isAllowToDrag"] = it->isAllowToDrag;
    o["ChildOfPAO"] = it->ChildOfPAO;
    Json looks = Json::array();
    captureLooks(*obj, *obj, true, looks);
    o["looks"] = std::move(looks);
    objects.push_back(std::move(o));
  }
  room["objects"] = std::move(objects);

  Json kept = Json::array();
  for (Transform* root : Engine::get().rootList(false))
    for (Behaviour* b : root->object().getComponentsInChildren<Behaviour>(true)) {
      auto* k = dynamic_cast<KeepsState*>(b);
      if (!k || b->object().destroyed()) continue;
      Json e;
      e["at"] = addressOf(index, &b->transform());
      e["class"] = b->classInfo().name;
      e["state"] = k->keepState();
      Json looks = Json::array();
      for (SceneObject* changed : k->keptObjects()) {
        if (!changed || changed->destroyed()) continue;
        Json l = Json::array();
        captureLooks(*changed, *changed, true, l);
        looks.push_back({{"at", addressOf(index, &changed->transform())}, {"looks", std::move(l)}});
      }
      e["looks"] = std::move(looks);
      kept.push_back(std::move(e));
    }
  room["behaviours"] = std::move(kept);
  return room;
}

// ---------------------------------------------------------------- restore

std::string restoreRoom(const Json& saved, const RoomIndex& index) {
  if (!saved.is_object()) return "the saved room is not an object";
  if (saved.value("format", 0) != kFormat) return "the saved room has another format";
  if (text(saved, "room") != index.room) return "the saved room is of \"" + text(saved, "room") + "\"";
  const Json objects = saved.value("objects", Json()), behaviours = saved.value("behaviours", Json::array());
  if (!objects.is_array() || !behaviours.is_array()) return "the saved room has no list of objects";

  // First everything is read and resolved against the room as it opened; only a room that fits
  // as a whole is applied.
  std::vector<Place> places;
  std::map<const Transform*, Transform*> moved;  // each play object's parent once applied
  std::set<std::string> seen;
  for (const Json& o : objects) {
    if (!o.is_object()) return "a saved object is not an object";
    const std::string path = text(o, "path");
    const RoomIndex::Entry* e = index.find(path);
    if (!e || !e->item || !e->object) return "the play object " + path + " is not in the room";
    if (!seen.insert(path).second) return "the play object " + path + " is saved twice";
    Place p;
    p.item = e->item;
    if (o.value("gone", false)) {
      p.gone = true;
      places.push_back(std::move(p));
      continue;
    }
    Transform* parent = nullptr;
    if (std::string err = resolveAddress(index, o.value("parent", Json()), parent); !err.empty()) return path + ": " + err;
    p.parent = parent;
    p.toRoot = !parent;
    if (!readBool(o, "isAllowToDrag", p.allowToDrag) || !readBool(o, "ChildOfPAO", p.childOfArea))
      return path + ": its switches are missing";
    if (std::string err = readLooks(*e->object, o.value("looks", Json()), p.looks); !err.empty()) return err;
    if (p.looks.empty() || p.looks.front().object != e->object.get()) return path + ": its own looks are missing";
    moved[&e->object->transform()] = parent;
    places.push_back(std::move(p));
  }
  // No object may end up inside itself, whatever order the places are applied in.
  for (const Place& p : places) {
    if (p.gone) continue;
    const Transform* self = &p.item->transform();
    int steps = 0;
    for (Transform* t = p.parent.get(); t; t = parentAfter(t, moved))
      if (t == self || ++steps > 100000) return objectPath(p.item->object()) + ": its saved parent lies inside it";
  }
  std::vector<Kept> kept;
  for (const Json& b : behaviours) {
    Kept k;
    if (std::string err = readBehaviour(index, b, k); !err.empty()) return err;
    kept.push_back(std::move(k));
  }

  // Everything fits: behaviours and the looks they changed first (their paths were read against
  // the room as it opened), then the play objects, each put under its parent keeping the saved
  // local values.
  for (Kept& k : kept) {
    if (!k.behaviour) continue;
    (void)k.keeper->restoreState(k.state, true);
    for (Look& l : k.looks) applyLook(l);
  }
  for (Place& p : places) {
    Interactable* it = p.item.get();
    if (!it) continue;
    if (p.gone) {
      Engine::get().destroy(it->object());
      continue;
    }
    it->transform().setParent(p.toRoot ? nullptr : p.parent.get(), false);
    it->isAllowToDrag = p.allowToDrag;
    it->ChildOfPAO = p.childOfArea;
  }
  for (Place& p : places)
    for (Look& l : p.looks) applyLook(l);
  // A hand that holds something again takes its holding pose, as it does when it is enabled holding it.
  for (Transform* root : Engine::get().rootList(false))
    for (PlacingObjectData* area : root->object().getComponentsInChildren<PlacingObjectData>(false))
      if (area->UseAnimattorOfParent && area->isActiveAndEnabled()) area->onEnable();
  return {};
}

}  // namespace playhouse::house
