// Object paths as scene files and the dump write them: "/a/b", "NAME[K]" where siblings share a name.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/core/loader_internal.h"

namespace ph {

std::string pathSegment(const std::string& name, const std::vector<Transform*>& siblings, const Transform* self) {
  int index = 0;
  int same = 0;
  for (const Transform* t : siblings) {
    if (t->object().name() != name) continue;
    if (t == self) index = same;
    same++;
  }
  return same > 1 ? name + "[" + std::to_string(index) + "]" : name;
}

std::string objectPath(const SceneObject& object) {
  std::vector<std::string> parts;
  for (const SceneObject* o = &object; o; o = o->parentObject()) {
    const Transform* t = &o->transform();
    if (t->parent()) {
      parts.push_back(pathSegment(o->name(), t->parent()->children(), t));
    } else {
      const auto roots = Engine::hasInstance() ? Engine::get().roots() : std::vector<Transform*>{};
      parts.push_back(pathSegment(o->name(), roots, t));
    }
  }
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += "/" + *it;
  return out;
}

namespace {
// Segments of one sibling list, computed once for the whole list (a flat scene stays linear).
std::vector<std::string> segmentsOf(const std::vector<Transform*>& list) {
  std::unordered_map<std::string, int> total;
  for (const Transform* t : list) total[t->object().name()]++;
  std::unordered_map<std::string, int> seen;
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const Transform* t : list) {
    const std::string& n = t->object().name();
    const int k = seen[n]++;
    out.push_back(total[n] > 1 ? n + "[" + std::to_string(k) + "]" : n);
  }
  return out;
}

void walk(const std::vector<Transform*>& list, const std::string& prefix,
          const std::function<void(SceneObject&, const std::string&)>& visit) {
  const auto segments = segmentsOf(list);
  const auto copy = list;  // a visitor may not change the hierarchy, but stay safe if it does
  for (std::size_t i = 0; i < copy.size(); ++i) {
    const std::string path = prefix + "/" + segments[i];
    visit(copy[i]->object(), path);
    walk(copy[i]->children(), path, visit);
  }
}
}  // namespace

void walkObjects(const std::vector<Transform*>& roots,
                 const std::function<void(SceneObject&, const std::string&)>& visit) {
  walk(roots, "", visit);
}

bool parseSegment(std::string_view text, PathSegment& out) {
  out.index = -1;
  if (text.empty()) return false;
  if (text.back() == ']') {
    const auto open = text.rfind('[');
    if (open != std::string_view::npos && open + 2 < text.size()) {
      int k = 0;
      bool digits = true;
      for (std::size_t i = open + 1; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
          digits = false;
          break;
        }
        k = k * 10 + (text[i] - '0');
      }
      if (digits) {
        out.name = std::string(text.substr(0, open));
        out.index = k;
        return !out.name.empty();
      }
    }
  }
  out.name = std::string(text);
  return true;
}

Transform* pickNamed(const std::vector<Transform*>& list, const PathSegment& seg) {
  int seen = 0;
  const int want = seg.index < 0 ? 0 : seg.index;
  for (Transform* t : list) {
    if (t->object().name() != seg.name || t->object().destroyed()) continue;
    if (seen++ == want) return t;
  }
  return nullptr;
}

std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

Transform* descend(Transform* from, const std::vector<std::string_view>& segments, std::size_t first,
                   std::string& error, const std::string& base) {
  Transform* at = from;
  // Messages name the part of the path walked so far, as written (the scene may still be aside).
  auto walked = [&](std::size_t upTo) {
    std::string p = base.empty() ? "." : base;
    for (std::size_t k = first; k < upTo; ++k)
      if (segments[k] != ".") p.append("/").append(segments[k]);
    return p;
  };
  for (std::size_t i = first; i < segments.size(); ++i) {
    const std::string_view s = segments[i];
    if (s.empty() || s == ".") continue;
    if (s == "..") {
      if (!at->parent()) {
        error = "goes above the top of the hierarchy";
        return nullptr;
      }
      at = at->parent();
      continue;
    }
    PathSegment seg;
    if (!parseSegment(s, seg)) {
      error = "has an empty name in it";
      return nullptr;
    }
    Transform* next = pickNamed(at->children(), seg);
    if (!next) {
      error = "finds no \"" + std::string(s) + "\" under " + walked(i);
      return nullptr;
    }
    at = next;
  }
  return at;
}

SceneObject* findByPath(const std::string& path) {
  if (path.empty() || path.front() != '/' || !Engine::hasInstance()) return nullptr;
  const auto segments = splitPath(std::string_view(path).substr(1));
  if (segments.empty()) return nullptr;
  PathSegment seg;
  if (!parseSegment(segments[0], seg)) return nullptr;
  Transform* root = pickNamed(Engine::get().roots(), seg);
  if (!root) root = pickNamed(Engine::get().stagingRoots(), seg);  // a scene still being built or checked
  if (!root) return nullptr;
  std::string error;
  Transform* t = descend(root, segments, 1, error, std::string("/").append(segments[0]));
  return t ? &t->object() : nullptr;
}

}  // namespace ph
