// The scene reader: OBJECT entries of scene files, templates and copies turned into scene
// objects, every problem named by file, object path and field, references bound at the end.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/loader_internal.h"

namespace ph {

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

namespace {
// Works on entries not checked yet: whatever is not an object with a text name gives an empty
// string, and reporting it is left to readObject().
std::string peekName(const Json& j) {
  if (j.is_object()) {
    auto it = j.find("name");
    if (it != j.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}

// %g keeps six significant digits, so 2000000 reads as 2e+06 and the longest result fits the
// buffer easily.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string vecText(const glm::vec3& v) { return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")"; }

// "" or what is wrong with a position, rotation or scale as written: each number within the
// range a transform may hold. Checked on the file's numbers, before they become floats.
std::string transformRangeProblem(const std::string& key, const Json& v) {
  // A wrong shape is not a range problem: the empty answer leaves the codec's own message
  // standing.
  if (!v.is_array()) return {};
  const double limit = key == "position" ? kMaxPosition : key == "scale" ? kMaxScale : double(FLT_MAX);
  for (const Json& e : v) {
    if (!e.is_number()) return {};  // the codec names it
    const double d = e.get<double>();
    // The test is made on doubles because 1e39 is finite here but would no longer be so as a
    // float.
    if (std::isfinite(d) && std::abs(d) <= limit) continue;
    if (key == "rotation") return "expected angles in degrees within a float's range, got " + num(d);
    return std::string(key == "position" ? "expected numbers from -1e6 to 1e6" : "expected numbers from -1e4 to 1e4") +
           ", got " + num(d);
  }
  return {};
}
}  // namespace

std::string_view entryName(const Json& j, ContentLoader& loader) {
  if (!j.is_object()) return {};
  // The order matches what readObject() ends up with: a name on the entry itself overrides the
  // template's. The template's file name is the last resort, for a template whose root has no text
  // name. The view points into j or the template's JSON, so it must not outlive them.
  if (auto n = j.find("name"); n != j.end() && n->is_string()) return n->get_ref<const std::string&>();
  auto t = j.find("template");
  if (t == j.end() || !t->is_string()) return {};
  const std::string& name = t->get_ref<const std::string&>();
  if (const Json* tj = loader.templateFor(name))
    if (auto n = tj->find("name"); n != tj->end() && n->is_string()) return n->get_ref<const std::string&>();
  return name;
}

// Lists are small, except a scene's roots: those are counted once.
std::vector<std::string> entryPaths(const std::string& prefix, const std::vector<std::string_view>& existing,
                                    const std::vector<std::string_view>& names) {
  // A path gets an index only where its name occurs more than once, counting the siblings already
  // there. With prefix "/Room", existing {Lamp} and names {Lamp, Door, Lamp}, the results are
  // /Room/Lamp[1], /Room/Door and /Room/Lamp[2].
  std::vector<std::string> out;
  out.reserve(names.size());
  const std::size_t all = existing.size() + names.size();
  std::unordered_map<std::string_view, std::pair<int, int>> counts;  // total, seen; for long lists only
  // Both ways give the same total and k. Comparing each name with all the others grows with the
  // square of the list, so long lists count through the map instead.
  if (all > 64) {
    // Existing siblings count as seen from the start, so the first new entry of the same name is
    // numbered after them.
    for (auto n : existing) counts[n].first++, counts[n].second++;
    for (auto n : names) counts[n].first++;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view n = names[i];
    int total = 0, k = 0;
    if (all > 64) {
      auto& c = counts[n];
      total = c.first;
      k = c.second++;
    } else {
      for (auto e : existing) total += e == n, k += e == n;
      for (std::size_t m = 0; m < names.size(); ++m) total += names[m] == n, k += m < i && names[m] == n;
    }
    std::string p;
    p.reserve(prefix.size() + n.size() + 8);
    p.append(prefix).append("/").append(n);
    if (total > 1) p.append("[").append(std::to_string(k)).append("]");
    out.push_back(std::move(p));
  }
  return out;
}

int hierarchyDepth(const Transform* t) {
  // A root has depth 1 and a null transform 0.
  int depth = 0;
  for (; t; t = t->parent()) depth++;
  return depth;
}

int hierarchyHeight(const Transform& root) {
  int height = 0;
  // Levels are counted like depths, so a root without children has height 1. The explicit stack
  // keeps a deep hierarchy from using up the call stack.
  std::vector<std::pair<const Transform*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [t, level] = stack.back();
    stack.pop_back();
    height = std::max(height, level);
    for (const Transform* c : t->children()) stack.push_back({c, level + 1});
  }
  return height;
}

std::string worldPoseProblem(const Transform& t) {
  // Position is tested before scale, so an object that breaks both limits is named once, for its
  // position. The isfinite() test in the helper is needed for NaN, which would pass a plain
  // "greater than limit" comparison.
  const glm::vec3 p = t.position(), s = t.lossyScale();
  auto beyond = [](const glm::vec3& v, double limit) {
    for (int i = 0; i < 3; ++i)
      if (!std::isfinite(v[i]) || std::abs(v[i]) > limit) return true;
    return false;
  };
  if (beyond(p, kMaxPosition))
    return "position: the world position " + vecText(p) + " lies beyond 1e6 units (its parents' poses add up)";
  if (beyond(s, kMaxScale))
    return "scale: the world scale " + vecText(s) + " lies beyond 1e4 (its parents' scales multiply)";
  return {};
}

// ---------------------------------------------------------------- reading values

std::string SceneReader::Where::text() const {
  // A default place without a file gives an empty text. The key is read only when a type is set,
  // which is why object keys can pass null for both; a component field reads like "file:
  // /Room/Lamp: Lamp.isOn".
  if (!file) return {};
  std::string t = *file + ": " + *path;
  if (type) t += ": " + *type + "." + *key;
  return t;
}

// The place of one value being read, handed to the field or key reader.
class SceneReader::ValueContext final : public ReadContext {
 public:
  // Holds references and pointers only and is meant to live for one read call. Whatever must last
  // until references are bound is copied out by defer().
  ValueContext(SceneReader& reader, SceneObject& holder, const ReadPlace& at, Where where,
               const Component* owner = nullptr, const std::string* field = nullptr)
      : reader(reader), holder(holder), at(at), where(where), owner(owner), field(field) {}
  // The target may stand further down in the file and not exist yet, so only the path and the
  // binding function are stored here; resolveAll() does the lookup.
  void deferReference(const std::string& path, std::function<std::string(SceneObject&)> bind) override {
    reader.defer(*this, path, std::move(bind));
  }
  const std::string& contentDir() const override { return reader.loader_.contentDir(); }

  SceneReader& reader;
  SceneObject& holder;
  const ReadPlace& at;
  Where where;
  const Component* owner;
  const std::string* field;
};

void SceneReader::defer(const ValueContext& ctx, const std::string& path,
                        std::function<std::string(SceneObject&)> bind) {
  // The index is taken before the push below, so it is the position the new entry will have.
  // Readers of object keys have no owner and are not tracked, so their references cannot be
  // dropped later.
  if (ctx.owner) byOwner_[ctx.owner].push_back(deferred_.size());
  // The key of the file is gone by the time references are bound: name the field by its class.
  Where at = ctx.where;
  if (ctx.field) at.key = ctx.field;
  // The entry stores the place as pointers to strings. File and path must therefore outlive the
  // read, which is why paths built on the way go through keep().
  deferred_.push_back({path, &ctx.holder, ctx.at.scope, std::move(bind), at, ctx.owner, ctx.field});
}

void SceneReader::problem(const std::string& file, const std::string& path, const std::string& what) {
  problems_.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + what);
}

SceneObject* SceneReader::readObject(const Json& j, Transform* parent, const ReadPlace& at) {
  // Null means the entry was refused and nothing was created for it. A template entry is read by
  // calling this method again on the template's JSON and then patching the result; a plain entry
  // creates its object and applies its own keys.
  if (!j.is_object()) {
    problem(at.file, at.path, "expected an object, got " + describeJson(j));
    return nullptr;
  }
  // Tested before anything is created. It also bounds the recursion through applyKeys() and
  // readChildren(), which come back here one level deeper.
  if (at.depth > kMaxHierarchyDepth) {
    problem(at.file, at.path,
            "the hierarchy is more than " + std::to_string(kMaxHierarchyDepth) + " objects deep; nothing below is read");
    return nullptr;
  }
  auto tpl = j.find("template");
  if (tpl != j.end()) {
    if (!tpl->is_string()) {
      problem(at.file, at.path, "template: expected a template name, got " + describeJson(*tpl));
      return nullptr;
    }
    const std::string name = tpl->get<std::string>();
    // The count rises by one with each template entered and is handed on to children, so a
    // template that contains itself, directly or through others, stops here instead of recursing
    // without end.
    if (at.templates >= kMaxTemplateDepth) {
      problem(at.file, at.path, "template \"" + name + "\" nests too deep (does it include itself?)");
      return nullptr;
    }
    std::string err;
    const Json* tj = loader_.templateJson(name, err);
    if (!tj) {
      problem(at.file, at.path, "template \"" + name + "\": " + err);
      return nullptr;
    }
    // The scope lets a path starting with / inside the template find the template's own root
    // first, and the outer scopes after it. The root's written name is remembered because the
    // entry using the template may rename the object.
    auto inner = std::make_shared<Scope>();
    inner->kind = Scope::Kind::Template;
    inner->rootName = peekName(*tj);
    inner->outer = at.scope;
    // Problems inside the template are named by its own file, with paths from its own root. The
    // depth is carried on rather than restarted, so template levels count towards the hierarchy
    // limit.
    const ReadPlace inTemplate{keep(loader_.label(loader_.dir_ + "/templates/" + name + ".json")),
                               keep("/" + inner->rootName), inner, at.templates + 1, at.depth};
    SceneObject* root = readObject(*tj, parent, inTemplate);
    if (!root) return nullptr;
    // Adding the root after its contents were read is early enough, since scopes are searched only
    // when references are bound.
    inner->roots.push_back(&root->transform());
    // The entry's keys come after the template's, so they win. They are read with the outer place:
    // their problems name the file that wrote them, and their references resolve in that file's
    // scope.
    applyKeys(*root, j, true, at);
    return root;
  }
  auto nameIt = j.find("name");
  std::string name;
  // A missing or wrong name is reported, but the object is still created with an empty one, so
  // problems in its components and children come to light in the same run.
  if (nameIt == j.end()) {
    problem(at.file, at.path, "an object needs a \"name\"");
  } else if (!nameIt->is_string()) {
    problem(at.file, at.path, "name: expected a text, got " + describeJson(*nameIt));
  } else {
    name = nameIt->get<std::string>();
  }
  SceneObject& o = Engine::get().createObject(name, parent);
  applyKeys(o, j, false, at);
  return &o;
}

void SceneReader::applyKeys(SceneObject& o, const Json& j, bool patch, const ReadPlace& at) {
  // With patch set, j changes an object that already exists: an entry on top of a template, or an
  // override. Without it, j describes the object just created, whose name readObject() has already
  // used.
  const std::string& file = at.file;
  const std::string& path = at.path;
  std::vector<std::pair<const ObjectKey*, const Json*>> extra;
  std::unordered_map<std::string, int> typeSeen;  // patches match the K-th component of a type
  // The object's own keys first, then its children, so messages come top-down.
  for (int pass = 0; pass < 2; ++pass)
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      // Skips a key unless it belongs to this pass: the first takes everything but children and
      // overrides, the second takes only those two.
      if ((key == "children" || key == "overrides") != (pass == 1)) continue;
      if (key == "template") continue;
      if (key == "name") {
        if (patch && v.is_string())
          o.setName(v.get<std::string>());
        else if (patch)
          problem(file, path, "name: expected a text, got " + describeJson(v));
      } else if (key == "tag") {
        if (v.is_string())
          o.setTag(v.get<std::string>());
        else
          problem(file, path, "tag: expected a text, got " + describeJson(v));
      } else if (key == "layer") {
        // The -1 for a value that is not a text merely skips the lookup; the branches below tell a
        // wrong type from an unknown layer.
        const int l = v.is_string() ? Engine::get().project().physicsLayer(v.get<std::string>()) : -1;
        if (!v.is_string())
          problem(file, path, "layer: expected a layer name, got " + describeJson(v));
        else if (l < 0)
          problem(file, path, "layer: unknown physics layer \"" + v.get<std::string>() + "\"");
        else
          o.setLayer(l);
      } else if (key == "active") {
        if (v.is_boolean())
          o.setActive(v.get<bool>());
        else
          problem(file, path, "active: expected a boolean, got " + describeJson(v));
      } else if (key == "position" || key == "rotation" || key == "scale") {
        readTransform(o, key, v, at);
      } else if (key == "components") {
        if (!v.is_array()) {
          problem(file, path, "components: expected a list, got " + describeJson(v));
          continue;
        }
        for (const Json& cj : v) readComponent(o, cj, patch, typeSeen, at);
      } else if (key == "children") {
        if (!v.is_array()) {
          problem(file, path, "children: expected a list, got " + describeJson(v));
          continue;
        }
        readChildren(o, v, at);
      } else if (key == "overrides" && patch) {
        // Without patch an "overrides" key falls through to the registered keys and, if none
        // matches, is reported as unknown.
        readOverrides(o, v, at);
      } else if (auto k = objectKeys().find(key); k != objectKeys().end()) {
        // Registered keys are only collected here. Their readers run after both passes, when the
        // object's components and children are in place.
        extra.push_back({&k->second, &v});
      } else {
        problem(file, path, "unknown key \"" + key + "\"");
      }
    }
  for (auto& [k, v] : extra) {
    ValueContext ctx(*this, o, at, {&file, &path, nullptr, nullptr});
    std::string err;
    // A reader that throws costs only its own key: the message is recorded and the next key is
    // still read.
    try {
      err = k->read(o, *v, ctx);
    } catch (const std::exception& e) {
      err = std::string("cannot be read: ") + e.what();
    }
    if (!err.empty()) problem(file, path, err);
  }
}

void SceneReader::readTransform(SceneObject& o, const std::string& key, const Json& v, const ReadPlace& at) {
  Transform& t = o.transform();
  const bool position = key == "position", scale = key == "scale";
  glm::vec3 value = position ? t.localPosition() : scale ? t.localScale() : glm::vec3(0.0f);
  ValueContext ctx(*this, o, at, {&at.file, &at.path, nullptr, nullptr});
  std::string err = Codec<glm::vec3>::read(value, v, ctx);
  // The test below is written as a negated "within limit" so that NaN fails it as well. For a
  // position of [2000000, 0, 0] the codec may be content, but the value exceeds 1e6 and the
  // message becomes "expected numbers from -1e6 to 1e6, got 2e+06". If the file's numbers are in
  // range, a codec error keeps its own text. On any error the transform stays unchanged.
  const double limit = position ? kMaxPosition : scale ? kMaxScale : double(FLT_MAX);
  // The file's numbers name what is out of range, also where the codec refused them first.
  if (!err.empty() || !(std::abs(value.x) <= limit && std::abs(value.y) <= limit && std::abs(value.z) <= limit))
    if (std::string range = transformRangeProblem(key, v); !range.empty() || err.empty())
      err = range.empty() ? "expected finite numbers within the transform's range" : range;
  if (!err.empty())
    problem(at.file, at.path, key + ": " + err);
  else if (position)
    t.setLocalPosition(value);
  else if (scale)
    t.setLocalScale(value);
  else
    t.setLocalEulerAngles(value);
}

void SceneReader::readChildren(SceneObject& o, const Json& list, const ReadPlace& at) {
  // The object may already have children from a template, and those count when equal names are
  // numbered. All paths are made before the first child is read, because whether a name needs an
  // index depends on later siblings too. The views serve only until then.
  std::vector<std::string_view> existing, names;
  for (Transform* c : o.transform().children()) existing.push_back(c->object().name());
  for (const Json& c : list) names.push_back(entryName(c, loader_));
  auto paths = entryPaths(at.path, existing, names);
  for (std::size_t i = 0; i < list.size(); ++i)
    readObject(list[i], &o.transform(), {at.file, keep(std::move(paths[i])), at.scope, at.templates, at.depth + 1});
}

void SceneReader::readOverrides(SceneObject& o, const Json& v, const ReadPlace& at) {
  if (!v.is_object()) {
    problem(at.file, at.path, "overrides: expected {\"child/path\": {...}}, got " + describeJson(v));
    return;
  }
  for (auto it = v.begin(); it != v.end(); ++it) {
    std::string err;
    // The key is a path relative to o, so "Arm/Hand" starts at o's children. A path that leads
    // nowhere is reported at o itself, and the remaining overrides are still applied.
    Transform* t = descend(&o.transform(), splitPath(it.key()), 0, err, at.path);
    const std::string& where = keep(at.path + "/" + it.key());
    if (!t) {
      problem(at.file, at.path, "overrides: \"" + it.key() + "\" " + err);
      continue;
    }
    if (!it.value().is_object()) {
      problem(at.file, where, "expected an object, got " + describeJson(it.value()));
      continue;
    }
    // The target can lie several levels below o, so its depth is measured on the real hierarchy;
    // at.depth would let children added there exceed the limit. The scope stays that of the file
    // that wrote the override.
    applyKeys(t->object(), it.value(), true, {at.file, where, at.scope, at.templates, hierarchyDepth(t)});
  }
}

void SceneReader::readComponent(SceneObject& o, const Json& cj, bool patch,
                                std::unordered_map<std::string, int>& typeSeen, const ReadPlace& at) {
  const std::string& file = at.file;
  const std::string& path = at.path;
  if (!cj.is_object()) {
    problem(file, path, "components: expected an object, got " + describeJson(cj));
    return;
  }
  auto typeIt = cj.find("type");
  if (typeIt == cj.end() || !typeIt->is_string()) {
    problem(file, path, "a component needs a \"type\"");
    return;
  }
  const std::string type = typeIt->get<std::string>();
  const ClassInfo* info = ClassRegistry::find(type);
  if (!info) {
    problem(file, path, "unknown component type \"" + type + "\"");
    return;
  }
  Component* c = nullptr;
  if (patch) {  // the K-th component of this type on the template is changed, not doubled
    // The counter lives for one applyKeys() call, so each patch counts from 0. If the template has
    // one Lamp and the patch lists two, the first entry changes it and the second finds no match
    // and is added. Classes are compared by identity, so a component of a derived class does not
    // count.
    const int want = typeSeen[type]++;
    int seen = 0;
    for (const auto& existing : o.components())
      if (&existing->classInfo() == info && seen++ == want) {
        c = existing.get();
        break;
      }
  }
  if (!c) {
    // An abstract class is refused only when a component would have to be made; an existing one
    // found above needs no create function.
    if (!info->create) {
      problem(file, path, type + ": cannot be added (an abstract class)");
      return;
    }
    // Attached before its fields are read, so readers see a component that already has its object.
    // Fields the data leaves out keep their defaults.
    c = &o.attach(info->create());
  }
  for (auto it = cj.begin(); it != cj.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type") continue;
    // Messages are made only when something is wrong: a large scene reads many fields.
    const Where where{&file, &path, &info->name, &key};
    if (key == "enabled") {
      if (it.value().is_boolean())
        c->setEnabled(it.value().get<bool>());
      else
        problems_.push_back(where.text() + ": expected a boolean, got " + describeJson(it.value()));
      continue;
    }
    // The lookup includes base classes, but a message names the component's own class, as written
    // in the data.
    const FieldInfo* f = info->findField(key);
    if (!f) {
      problems_.push_back(where.text() + ": unknown field");
      continue;
    }
    // Without this, a template's reference replaced by a patch would still be bound, or reported
    // when its target is missing. It must run before the read below, which adds the new
    // references. Entries are marked rather than erased because byOwner_ holds indices into
    // deferred_.
    if (auto prior = byOwner_.find(c); prior != byOwner_.end())  // a value read again replaces the earlier references
      for (std::size_t i : prior->second)
        if (deferred_[i].field && *deferred_[i].field == key) deferred_[i].dropped = true;
    // The field's name belongs to the class information, not to the JSON being read, so defer()
    // can keep a pointer to it.
    ValueContext ctx(*this, o, at, where, c, &f->name);
    std::string err;
    try {
      err = f->read(*c, it.value(), ctx);
    } catch (const std::exception& e) {  // a module's reader that throws still names its place
      err = std::string("cannot be read: ") + e.what();
    }
    if (!err.empty()) problems_.push_back(where.text() + ": " + err);
  }
}

void SceneReader::checkWorldPoses(Transform& root, const std::string& rootPath, const std::string& file) {
  auto largest = [](const glm::vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); };
  // Each object carries a bound on its world position and scale from its local values (a turn
  // and an uneven scale stretch a vector by less than 2x the largest scale), so the exact pose is
  // computed only where the bound passes a limit. Depth first, without recursion; below an
  // object out of range nothing more is named.
  struct Item {
    Transform* t;
    double position, scale;
  };
  // The root starts with its exact world values, so whatever lies above it is already included.
  std::vector<Item> stack{{&root, largest(root.position()), largest(root.lossyScale())}};
  while (!stack.empty()) {
    Item at = stack.back();
    stack.pop_back();
    // Negated so that a NaN bound also leads to the exact computation.
    if (!(at.position <= kMaxPosition && at.scale <= kMaxScale)) {
      if (std::string p = worldPoseProblem(*at.t); !p.empty()) {
        // Collected from the object upwards, each segment put in front. The root is left out
        // because rootPath already names it.
        std::string path;
        for (const Transform* u = at.t; u != &root; u = u->parent())
          path = "/" + pathSegment(u->object().name(), u->parent()->children(), u) + path;
        problem(file, rootPath + path, p);
        continue;
      }
      // The bound was only too loose, so the exact values replace it and the slack does not pile
      // up further down. With scale 1 and a chain of steps of 400000 from the origin, the first
      // child has the bound 800000 and passes. The second reaches 1600000, is computed exactly as
      // 800000 and hands that on to its children.
      at.position = largest(at.t->position());
      at.scale = largest(at.t->lossyScale());
    }
    const auto& kids = at.t->children();  // pushed last first, so messages come in file order
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      stack.push_back({*it, at.position + 2.0 * at.scale * largest((*it)->localPosition()),
                       at.scale * largest((*it)->localScale())});
  }
}

// ---------------------------------------------------------------- binding references

void SceneReader::resolveAll() {
  // Call this once everything has been read, since a reference may point to any object. The list
  // is moved out first, so a binding function that defers another reference cannot disturb the
  // loop; the indices in byOwner_ are void from then on and are cleared with it.
  auto list = std::move(deferred_);
  deferred_.clear();
  byOwner_.clear();
  for (auto& d : list) {
    if (d.dropped) continue;
    if (d.path.empty()) continue;  // an empty path is no reference
    std::string err;
    SceneObject* target = resolve(d, err);
    if (!target) {
      problems_.push_back(d.at.text() + ": reference \"" + d.path + "\" " + err);
      continue;
    }
    // Finding the target is not enough: the binding function can still refuse the object by
    // returning a text. A refusal or an exception is recorded and the next reference is tried.
    std::string bad;
    try {
      bad = d.bind(*target);
    } catch (const std::exception& e) {
      bad = std::string("cannot be bound: ") + e.what();
    }
    if (!bad.empty()) problems_.push_back(d.at.text() + ": reference \"" + d.path + "\": " + bad);
  }
}

SceneObject* SceneReader::resolve(const Deferred& d, std::string& err) {
  // The path must not be empty, as front() would then be undefined; resolveAll() skips empty paths
  // before calling this.
  const std::string_view p = d.path;
  if (p.front() == '/') {
    // "/Room/Door" becomes the segments Room and Door: the first is looked up among the roots, and
    // descend() goes on from segment 1. A lone "/" names nothing and is refused.
    const auto segments = splitPath(p.substr(1));
    if (segments.empty() || segments[0].empty()) {
      err = "names no object";
      return nullptr;
    }
    PathSegment first;
    if (std::string why = parseSegment(segments[0], first); !why.empty()) {
      err = "does not resolve: it " + why;
      return nullptr;
    }
    Transform* root = findRoot(d.scope.get(), first);
    if (!root) {
      err = "does not resolve: no object \"" + std::string(segments[0]) + "\" at the top of the scene";
      return nullptr;
    }
    std::string why;
    Transform* t = descend(root, segments, 1, why, "/" + std::string(segments[0]));
    if (!t) err = "does not resolve: it " + why;
    return t ? &t->object() : nullptr;
  }
  if (p.front() == '.') {
    // Relative paths start at the object that holds the reference. It may have been destroyed
    // since the value was read, hence the null test.
    SceneObject* h = d.holder.get();
    if (!h) {
      err = "does not resolve: the object holding it is gone";
      return nullptr;
    }
    std::string why;
    Transform* t = descend(&h->transform(), splitPath(p), 0, why, ".");
    if (!t) err = "does not resolve: it " + why;
    return t ? &t->object() : nullptr;
  }
  err = "is not a path: start it with / (from the top of the scene) or ./ or ../ (from this object)";
  return nullptr;
}

Transform* SceneReader::findRoot(const Scope* s, const PathSegment& first) {
  // Searches from the innermost scope outwards. A template that does not match passes the search
  // on, while a scene or live scope gives the final answer, even when that is null.
  for (; s; s = s->outer.get()) {
    switch (s->kind) {
      case Scope::Kind::Template:
        // A template has a single root, so an index above 0 cannot mean it and the search moves
        // outwards. Either name will do: the one written in the template or the one the object has
        // now.
        if (!s->roots.empty() && first.index <= 0)
          if (Transform* r = s->roots.front().get(); r && (first.name == s->rootName || first.name == r->object().name()))
            return r;
        break;
      case Scope::Kind::Scene: {
        // Roots destroyed since they were read give null and are left out, so they do not take
        // part in the match by name and index.
        std::vector<Transform*> list;
        for (const auto& r : s->roots)
          if (Transform* t = r.get()) list.push_back(t);
        for (Transform* t : Engine::get().rootList(true)) list.push_back(t);
        return pickNamed(list, first);
      }
      case Scope::Kind::Live:
        return pickNamed(Engine::get().roots(), first);
    }
  }
  // Reached without any scope, or when a chain of template scopes ends with no match.
  return pickNamed(Engine::get().roots(), first);
}

}  // namespace ph
