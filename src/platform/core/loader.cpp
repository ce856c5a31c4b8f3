#include "platform/core/loader.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/loader_internal.h"
#include "platform/core/log.h"

namespace ph {
namespace fs = std::filesystem;

namespace {
struct ObjectKey {
  ObjectKeyReader read;
  ObjectKeyWriter write;
};
std::map<std::string, ObjectKey>& objectKeys() {
  static std::map<std::string, ObjectKey> keys;
  return keys;
}

constexpr int kMaxTemplateDepth = 16;

// Where references of one file resolve: a scene's roots, a template's root, or the live scene.
struct Scope {
  enum class Kind { Scene, Template, Live } kind = Kind::Live;
  std::vector<Ref<Transform>> roots;
  std::string rootName;  // a template's root as its file names it
  std::shared_ptr<Scope> outer;
};

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

std::string peekName(const Json& j) {
  if (j.is_object()) {
    auto it = j.find("name");
    if (it != j.end() && it->is_string()) return it->get<std::string>();
  }
  return {};
}
// The name an entry of a children (or objects) list will have: its own, else its template's.
std::string_view entryName(const Json& j, ContentLoader& loader);

// Paths of a list's entries in messages: PREFIX/NAME, or PREFIX/NAME[K] where siblings (those
// already there and the list's) share a name. Lists are small, except a scene's roots.
std::vector<std::string> entryPaths(const std::string& prefix, const std::vector<std::string_view>& existing,
                                    const std::vector<std::string_view>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  const std::size_t all = existing.size() + names.size();
  std::unordered_map<std::string_view, std::pair<int, int>> counts;  // total, seen; for long lists only
  if (all > 64) {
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
}  // namespace

namespace {
std::string_view entryName(const Json& j, ContentLoader& loader) {
  if (!j.is_object()) return {};
  if (auto n = j.find("name"); n != j.end() && n->is_string()) return n->get_ref<const std::string&>();
  auto t = j.find("template");
  if (t == j.end() || !t->is_string()) return {};
  const std::string& name = t->get_ref<const std::string&>();
  if (const Json* tj = loader.templateFor(name))
    if (auto n = tj->find("name"); n != tj->end() && n->is_string()) return n->get_ref<const std::string&>();
  return name;
}
}  // namespace

void registerObjectKey(const std::string& key, ObjectKeyReader reader, ObjectKeyWriter writer) {
  objectKeys()[key] = {std::move(reader), std::move(writer)};
}

std::string readJsonFile(const std::string& file, const std::string& label, Json& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return label + ": cannot be read (no such file?)";
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < e.byte && i < text.size(); ++i)
      if (text[i] == '\n') line++;
    std::string why = e.what();
    const auto colon = why.find(": ", why.find("column"));
    if (colon != std::string::npos) why = why.substr(colon + 2);
    return label + ":" + std::to_string(line) + ": not valid JSON: " + why;
  }
  return {};
}

// ---------------------------------------------------------------- the reader

class SceneReader final : public ReadContext {
 public:
  SceneReader(ContentLoader& loader, std::vector<std::string>& problems) : loader_(loader), problems_(problems) {}

  void deferReference(const std::string& path, std::function<std::string(SceneObject&)> bind) override {
    if (fieldOwner_) byOwner_[fieldOwner_].push_back(deferred_.size());
    // The key of the file is gone by the time references are bound: name the field by its class.
    Where at = at_;
    if (fieldName_) at.key = fieldName_;
    deferred_.push_back({path, holder_, scope_, std::move(bind), at, fieldOwner_, fieldName_});
  }
  const std::string& contentDir() const override { return loader_.contentDir(); }

  // Reads an OBJECT (or a template instance) under `parent`; null when it could not be made.
  SceneObject* readObject(const Json& j, Transform* parent, const std::string& path, const std::string& file,
                          const std::shared_ptr<Scope>& scope, int depth) {
    if (!j.is_object()) {
      problem(file, path, "expected an object, got " + describeJson(j));
      return nullptr;
    }
    auto tpl = j.find("template");
    if (tpl != j.end()) {
      if (!tpl->is_string()) {
        problem(file, path, "template: expected a template name, got " + describeJson(*tpl));
        return nullptr;
      }
      const std::string name = tpl->get<std::string>();
      if (depth >= kMaxTemplateDepth) {
        problem(file, path, "template \"" + name + "\" nests too deep (does it include itself?)");
        return nullptr;
      }
      std::string err;
      const Json* tj = loader_.templateJson(name, err);
      if (!tj) {
        problem(file, path, "template \"" + name + "\": " + err);
        return nullptr;
      }
      auto inner = std::make_shared<Scope>();
      inner->kind = Scope::Kind::Template;
      inner->rootName = peekName(*tj);
      inner->outer = scope;
      SceneObject* root =
          readObject(*tj, parent, keep("/" + inner->rootName),
                     keep(loader_.label(loader_.dir_ + "/templates/" + name + ".json")), inner, depth + 1);
      if (!root) return nullptr;
      inner->roots.push_back(&root->transform());
      applyKeys(*root, j, true, path, file, scope, depth);
      return root;
    }
    auto nameIt = j.find("name");
    std::string name;
    if (nameIt == j.end()) {
      problem(file, path, "an object needs a \"name\"");
    } else if (!nameIt->is_string()) {
      problem(file, path, "name: expected a text, got " + describeJson(*nameIt));
    } else {
      name = nameIt->get<std::string>();
    }
    SceneObject& o = Engine::get().createObject(name, parent);
    applyKeys(o, j, false, path, file, scope, depth);
    return &o;
  }

  // Binds every deferred reference; problems for those that do not resolve.
  void resolveAll() {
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
      std::string bad;
      try {
        bad = d.bind(*target);
      } catch (const std::exception& e) {
        bad = std::string("cannot be bound: ") + e.what();
      }
      if (!bad.empty()) problems_.push_back(d.at.text() + ": reference \"" + d.path + "\": " + bad);
    }
  }

 private:
  // Where the value being read stands: "FILE: /PATH" or "FILE: /PATH: Class.field".
  struct Where {
    const std::string* file = nullptr;
    const std::string* path = nullptr;
    const std::string* type = nullptr;
    const std::string* key = nullptr;
    std::string text() const {
      if (!file) return {};
      std::string t = *file + ": " + *path;
      if (type) t += ": " + *type + "." + *key;
      return t;
    }
  };
  struct Deferred {
    std::string path;
    Ref<SceneObject> holder;
    std::shared_ptr<Scope> scope;
    std::function<std::string(SceneObject&)> bind;
    Where at;
    const Component* owner = nullptr;
    const std::string* field = nullptr;
    bool dropped = false;
  };

  void problem(const std::string& file, const std::string& path, const std::string& what) {
    problems_.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  void applyKeys(SceneObject& o, const Json& j, bool patch, const std::string& path, const std::string& file,
                 const std::shared_ptr<Scope>& scope, int depth) {
    holder_ = &o;
    scope_ = scope;
    std::vector<std::pair<const ObjectKey*, const Json*>> extra;
    std::unordered_map<std::string, int> typeSeen;  // patches match the K-th component of a type
    // The object's own keys first, then its children, so messages come top-down.
    for (int pass = 0; pass < 2; ++pass)
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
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
          Transform& t = o.transform();
          glm::vec3 value = key == "position" ? t.localPosition() : key == "scale" ? t.localScale() : glm::vec3(0.0f);
          const std::string err = Codec<glm::vec3>::read(value, v, *this);
          if (!err.empty())
            problem(file, path, key + ": " + err);
          else if (key == "position")
            t.setLocalPosition(value);
          else if (key == "scale")
            t.setLocalScale(value);
          else
            t.setLocalEulerAngles(value);
        } else if (key == "components") {
          if (!v.is_array()) {
            problem(file, path, "components: expected a list, got " + describeJson(v));
            continue;
          }
          for (const Json& cj : v) readComponent(o, cj, patch, typeSeen, path, file, scope);
        } else if (key == "children") {
          if (!v.is_array()) {
            problem(file, path, "children: expected a list, got " + describeJson(v));
            continue;
          }
          readChildren(o, v, path, file, scope, depth);
        } else if (key == "overrides" && patch) {
          readOverrides(o, v, path, file, scope, depth);
        } else if (auto k = objectKeys().find(key); k != objectKeys().end()) {
          extra.push_back({&k->second, &v});
        } else {
          problem(file, path, "unknown key \"" + key + "\"");
        }
      }
    for (auto& [k, v] : extra) {
      holder_ = &o;
      scope_ = scope;
      at_ = {&file, &path, nullptr, nullptr};
      std::string err;
      try {
        err = k->read(o, *v, *this);
      } catch (const std::exception& e) {
        err = std::string("cannot be read: ") + e.what();
      }
      if (!err.empty()) problem(file, path, err);
    }
  }

  void readChildren(SceneObject& o, const Json& list, const std::string& path, const std::string& file,
                    const std::shared_ptr<Scope>& scope, int depth) {
    std::vector<std::string_view> existing, names;
    for (Transform* c : o.transform().children()) existing.push_back(c->object().name());
    for (const Json& c : list) names.push_back(entryName(c, loader_));
    auto paths = entryPaths(path, existing, names);
    for (std::size_t i = 0; i < list.size(); ++i)
      readObject(list[i], &o.transform(), keep(std::move(paths[i])), file, scope, depth);
  }

  void readOverrides(SceneObject& o, const Json& v, const std::string& path, const std::string& file,
                     const std::shared_ptr<Scope>& scope, int depth) {
    if (!v.is_object()) {
      problem(file, path, "overrides: expected {\"child/path\": {...}}, got " + describeJson(v));
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string err;
      Transform* t = descend(&o.transform(), splitPath(it.key()), 0, err, path);
      const std::string& where = keep(path + "/" + it.key());
      if (!t) {
        problem(file, path, "overrides: \"" + it.key() + "\" " + err);
        continue;
      }
      if (!it.value().is_object()) {
        problem(file, where, "expected an object, got " + describeJson(it.value()));
        continue;
      }
      applyKeys(t->object(), it.value(), true, where, file, scope, depth);
    }
  }

  void readComponent(SceneObject& o, const Json& cj, bool patch, std::unordered_map<std::string, int>& typeSeen,
                     const std::string& path, const std::string& file, const std::shared_ptr<Scope>& scope) {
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
      const int want = typeSeen[type]++;
      int seen = 0;
      for (const auto& existing : o.components())
        if (&existing->classInfo() == info && seen++ == want) {
          c = existing.get();
          break;
        }
    }
    if (!c) {
      if (!info->create) {
        problem(file, path, type + ": cannot be added (an abstract class)");
        return;
      }
      c = &o.attach(info->create());
    }
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      // Messages are made only when something is wrong: a large scene reads many fields.
      const Where at{&file, &path, &info->name, &key};
      if (key == "enabled") {
        if (it.value().is_boolean())
          c->setEnabled(it.value().get<bool>());
        else
          problems_.push_back(at.text() + ": expected a boolean, got " + describeJson(it.value()));
        continue;
      }
      const FieldInfo* f = info->findField(key);
      if (!f) {
        problems_.push_back(at.text() + ": unknown field");
        continue;
      }
      if (auto prior = byOwner_.find(c); prior != byOwner_.end())  // a value read again replaces the earlier references
        for (std::size_t i : prior->second)
          if (deferred_[i].field && *deferred_[i].field == key) deferred_[i].dropped = true;
      holder_ = &o;
      scope_ = scope;
      at_ = at;
      fieldOwner_ = c;
      fieldName_ = &f->name;
      std::string err;
      try {
        err = f->read(*c, it.value(), *this);
      } catch (const std::exception& e) {  // a module's reader that throws still names its place
        err = std::string("cannot be read: ") + e.what();
      }
      fieldOwner_ = nullptr;
      fieldName_ = nullptr;
      if (!err.empty()) problems_.push_back(at.text() + ": " + err);
    }
  }

  SceneObject* resolve(const Deferred& d, std::string& err) {
    const std::string_view p = d.path;
    if (p.front() == '/') {
      const auto segments = splitPath(p.substr(1));
      if (segments.empty() || segments[0].empty()) {
        err = "names no object";
        return nullptr;
      }
      PathSegment first;
      parseSegment(segments[0], first);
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

  static Transform* findRoot(const Scope* s, const PathSegment& first) {
    for (; s; s = s->outer.get()) {
      switch (s->kind) {
        case Scope::Kind::Template:
          if (!s->roots.empty() && first.index <= 0)
            if (Transform* r = s->roots.front().get();
                r && (first.name == s->rootName || first.name == r->object().name()))
              return r;
          break;
        case Scope::Kind::Scene: {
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
    return pickNamed(Engine::get().roots(), first);
  }

  // Paths and file labels that messages made later point at; a deque keeps them in place.
  const std::string& keep(std::string text) {
    strings_.push_back(std::move(text));
    return strings_.back();
  }

  ContentLoader& loader_;
  std::vector<std::string>& problems_;
  std::deque<std::string> strings_;
  std::vector<Deferred> deferred_;
  std::unordered_map<const Component*, std::vector<std::size_t>> byOwner_;  // indices into deferred_
  Ref<SceneObject> holder_;
  std::shared_ptr<Scope> scope_;
  Where at_;
  const Component* fieldOwner_ = nullptr;
  const std::string* fieldName_ = nullptr;

  friend class ContentLoader;
};

// ---------------------------------------------------------------- the loader

ContentLoader::ContentLoader(std::string contentDir) : dir_(std::move(contentDir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}

std::string ContentLoader::label(const std::string& file) const {
  std::error_code ec;
  const fs::path rel = fs::path(file).lexically_relative(dir_);
  if (!rel.empty() && !ec && *rel.begin() != "..") return rel.generic_string();
  return file;
}

std::string ContentLoader::loadProject(Engine& engine) const {
  const std::string file = dir_ + "/project.json";
  if (!fs::exists(file)) return {};
  Json j;
  const std::string lab = label(file);
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) return err;
  if (!j.is_object()) return lab + ": expected an object, got " + describeJson(j);
  ProjectSettings p = engine.project();
  std::vector<std::string> problems;
  auto names = [&](const char* key, std::vector<std::string>& out, const Json& v) {
    std::vector<std::string> list;
    if (!v.is_array())
      return problems.push_back(lab + ": " + key + ": expected a list of names, got " + describeJson(v));
    for (const auto& e : v) {
      if (!e.is_string()) return problems.push_back(lab + ": " + key + ": expected names, got " + describeJson(e));
      list.push_back(e.get<std::string>());
    }
    if (list.empty() || list.size() > 32) return problems.push_back(lab + ": " + key + ": expected 1 to 32 names");
    out = list;
  };
  struct NoRefs final : ReadContext {
    std::string dir;
    void deferReference(const std::string&, std::function<std::string(SceneObject&)>) override {}
    const std::string& contentDir() const override { return dir; }
  } ctx;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k == "sortingLayers")
      names("sortingLayers", p.sortingLayers, it.value());
    else if (k == "physicsLayers")
      names("physicsLayers", p.physicsLayers, it.value());
    else if (k == "fixedStep") {
      const std::string err = Codec<float>::read(p.fixedStep, it.value(), ctx);
      if (!err.empty())
        problems.push_back(lab + ": fixedStep: " + err);
      else if (p.fixedStep < 0.001f || p.fixedStep > 1.0f)
        problems.push_back(lab + ": fixedStep: expected 0.001 to 1 seconds");
    } else if (k == "gravity") {
      const std::string err = Codec<glm::vec2>::read(p.gravity, it.value(), ctx);
      if (!err.empty()) problems.push_back(lab + ": gravity: " + err);
    } else {
      problems.push_back(lab + ": unknown key \"" + k + "\"");
    }
  }
  if (!problems.empty()) return joinLines(problems);
  engine.project() = p;
  engine.time().fixedDeltaTime = p.fixedStep;
  return {};
}

std::string ContentLoader::loadBuildList(Engine& engine) const {
  const std::string file = dir_ + "/scenes.json";
  const std::string lab = label(file);
  Json j;
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) return err;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return lab + ": expected {\"scenes\": [NAME, ...]}";
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "scenes") return lab + ": unknown key \"" + it.key() + "\"";
  std::vector<std::string> list;
  for (const auto& e : j["scenes"]) {
    if (!e.is_string() || e.get<std::string>().empty())
      return lab + ": scenes: expected scene names, got " + describeJson(e);
    list.push_back(e.get<std::string>());
  }
  engine.buildList() = list;
  return {};
}

std::string ContentLoader::sceneFile(const std::string& sceneName) const {
  auto it = extraScenes_.find(sceneName);
  if (it != extraScenes_.end()) return it->second;
  return dir_ + "/scenes/" + sceneName + ".json";
}

int ContentLoader::addSceneFile(Engine& engine, const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const std::string stem = fs::path(path).stem().string();
  const int known = engine.sceneIndex(stem);
  if (known >= 0 && fs::equivalent(sceneFile(stem), path, ec)) return known;
  // A file outside the build list joins it at the end, so the fixed indices stay where they are.
  const std::string name = known >= 0 ? path : stem;
  const int again = engine.sceneIndex(name);
  if (again >= 0) return again;
  extraScenes_[name] = path;
  engine.buildList().push_back(name);
  return int(engine.buildList().size()) - 1;
}

const Json* ContentLoader::templateJson(const std::string& name, std::string& error) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    CachedTemplate t;
    const std::string file = dir_ + "/templates/" + name + ".json";
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      t.error = "not a template name";
    else if (!fs::exists(file))
      t.error = "no such template (" + label(file) + ")";
    else
      t.error = readJsonFile(file, label(file), t.json);
    it = templates_.emplace(name, std::move(t)).first;
  }
  error = it->second.error;
  return error.empty() ? &it->second.json : nullptr;
}

const Json* ContentLoader::templateFor(const std::string& name) {
  std::string err;
  return templateJson(name, err);
}

std::vector<std::string> ContentLoader::buildScene(const std::string& file, std::vector<SceneObject*>* roots) {
  std::vector<std::string> problems;
  const std::string lab = label(file);
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    problems.push_back(lab + ": the scene has no file");
    return problems;
  }
  Json j;
  if (std::string err = readJsonFile(file, lab, j); !err.empty()) {
    problems.push_back(err);
    return problems;
  }
  if (!j.is_object()) {
    problems.push_back(lab + ": expected {\"name\": ..., \"objects\": [...]}, got " + describeJson(j));
    return problems;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "name" && it.key() != "objects") problems.push_back(lab + ": unknown key \"" + it.key() + "\"");
  auto objects = j.find("objects");
  if (objects == j.end() || !objects->is_array()) {
    problems.push_back(lab + ": expected an \"objects\" list");
    return problems;
  }
  SceneReader reader(*this, problems);
  auto scope = std::make_shared<Scope>();
  scope->kind = Scope::Kind::Scene;
  // Root paths in messages: same-named roots get [K], as in the dump.
  std::vector<std::string_view> names;
  for (const Json& o : *objects) names.push_back(entryName(o, *this));
  auto paths = entryPaths("", {}, names);
  for (std::size_t i = 0; i < objects->size(); ++i) {
    if (SceneObject* o = reader.readObject((*objects)[i], nullptr, reader.keep(std::move(paths[i])), lab, scope, 0)) {
      scope->roots.push_back(&o->transform());
      if (roots) roots->push_back(o);
    }
    // Each root's part of the file goes as soon as it is built: a large scene then never holds
    // its whole parse tree and its objects at once, and the memory freed is still in the cache.
    (*objects)[i] = Json();
  }
  reader.resolveAll();
  return problems;
}

SceneObject* ContentLoader::buildTemplate(const std::string& name, Transform* parent,
                                          std::vector<std::string>& problems) {
  std::string err;
  if (!templateJson(name, err)) {
    // A file that does not read names itself; a missing one is named by the template.
    problems.push_back(err.find(".json:") != std::string::npos ? err : "template \"" + name + "\": " + err);
    return nullptr;
  }
  SceneReader reader(*this, problems);
  auto scope = std::make_shared<Scope>();  // the live scene: a template may point at scene objects
  const Json instance = {{"template", name}};
  SceneObject* o =
      reader.readObject(instance, parent, reader.keep("/" + name), reader.keep("template " + name), scope, 0);
  reader.resolveAll();
  return o;
}

void ContentLoader::validate(const std::vector<SceneObject*>& roots, const std::string& fileLabel,
                             std::vector<std::string>& problems) {
  std::vector<Transform*> list;
  for (SceneObject* r : roots) list.push_back(&r->transform());
  walkObjects(list, [&](SceneObject& o, const std::string& path) {
    for (const auto& c : o.components()) {
      std::vector<std::string> found;
      c->classInfo().validateAll(*c, found);
      for (const auto& p : found) {
        // A rule's "field: why" reads "Class.field: why", like the loader's own messages.
        const std::string& cls = c->classInfo().name;
        const auto colon = p.find(": ");
        const std::string head = colon == std::string::npos ? "" : p.substr(0, p.find_first_of("[.:"));
        const bool onField = !head.empty() && c->classInfo().findField(head);
        problems.push_back(fileLabel + ": " + path + ": " + cls + (onField ? "." : ": ") + p);
      }
    }
  });
}

void ContentLoader::install(Engine& engine) {
  engine.setSceneBuilder([this](const SceneInfo& info) {
    std::string err = joinLines(buildScene(sceneFile(info.name)));
    if (!err.empty() && onError_) onError_(err);
    return err;
  });
  engine.setTemplateFactory([this](const TemplateRef& t, Transform* parent) -> SceneObject* {
    std::vector<std::string> problems;
    SceneObject* o = nullptr;
    if (SceneObject* original = t.object.get())
      o = copyObject(*original, parent, problems);
    else
      o = buildTemplate(t.name, parent, problems);
    if (!problems.empty()) {
      for (const auto& p : problems) {
        log::error(p);
        if (onError_) onError_(p);
      }
      if (o) Engine::get().destroy(*o);  // still waiting in the load scope: no step of it runs
      return nullptr;
    }
    if (o) o->setName(o->name() + "(Clone)");
    return o;
  });
}

// ---------------------------------------------------------------- copies of live objects

Json componentFields(const Component& c, const WriteContext& ctx) {
  Json out = Json::object();
  std::vector<const ClassInfo*> chain;
  for (const ClassInfo* i = &c.classInfo(); i; i = i->base) chain.push_back(i);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out[f.name] = f.write(c, ctx);
  return out;
}

namespace {
// Paths inside the copied hierarchy are written relative to the object holding the reference,
// so they land in the copy; paths outside it stay absolute and point at the live scene.
class CopyWriter final : public WriteContext {
 public:
  explicit CopyWriter(const Transform& root) : root_(root) {}
  const Transform* holder = nullptr;
  std::string pathOf(const SceneObject& target) const override {
    const Transform* t = &target.transform();
    if (!holder || !t->isChildOf(&root_)) return objectPath(target);
    // Up from the holder to the nearest ancestor of the target, then down by names.
    std::string up;
    const Transform* common = holder;
    while (!t->isChildOf(common)) {
      common = common->parent();
      up += "../";
    }
    std::vector<std::string> down;
    for (const Transform* at = t; at != common; at = at->parent())
      down.push_back(pathSegment(at->object().name(), at->parent()->children(), at));
    std::string out = up.empty() ? "./" : up;
    for (auto it = down.rbegin(); it != down.rend(); ++it) out += *it + "/";
    if (out.size() > 1 && out.back() == '/' && !down.empty()) out.pop_back();
    return out;
  }

 private:
  const Transform& root_;
};

Json writeObject(const SceneObject& o, CopyWriter& ctx) {
  const Transform& t = o.transform();
  Json j = {{"name", o.name()}, {"tag", o.tag()}, {"active", o.activeSelf()}};
  const auto& layers = Engine::get().project().physicsLayers;
  if (o.layer() >= 0 && o.layer() < int(layers.size())) j["layer"] = layers[std::size_t(o.layer())];
  const glm::vec3 p = t.localPosition(), s = t.localScale(), r = t.localEulerAngles();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = {r.x, r.y, r.z};
  j["scale"] = {s.x, s.y, s.z};
  ctx.holder = &t;
  Json comps = Json::array();
  for (const auto& c : o.components()) {
    if (c->destroyed()) continue;
    Json cj = componentFields(*c, ctx);
    cj["type"] = c->classInfo().name;
    cj["enabled"] = c->enabled();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  for (const auto& [key, k] : objectKeys())
    if (k.write) {
      Json v = k.write(o, ctx);
      if (!v.is_null()) j[key] = std::move(v);
    }
  Json kids = Json::array();
  for (const Transform* c : t.children())
    if (!c->object().destroyed()) kids.push_back(writeObject(c->object(), ctx));
  j["children"] = std::move(kids);
  return j;
}
}  // namespace

SceneObject* ContentLoader::copyObject(SceneObject& original, Transform* parent, std::vector<std::string>& problems) {
  CopyWriter writer(original.transform());
  const Json j = writeObject(original, writer);
  SceneReader reader(*this, problems);
  // The writer made every path into the copy relative, so absolute ones all mean the live scene.
  auto scope = std::make_shared<Scope>();
  const std::string path = objectPath(original);
  SceneObject* o = reader.readObject(j, parent, reader.keep(path), reader.keep("copy of " + path), scope, 0);
  if (!o) return nullptr;
  if (!parent) {  // a root copy stands where the original stands
    o->transform().setPosition(original.transform().position());
    o->transform().setRotation(original.transform().rotation());
  }
  reader.resolveAll();
  return o;
}

}  // namespace ph
