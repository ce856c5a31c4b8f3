// Object paths as scene files and the dump write them: "/a/b", "NAME[K]" where siblings share a name.
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/loader.h"
#include "platform/core/loader_internal.h"

namespace ph {

// The index counts the same-named siblings that stand before self. Among lamp, door, lamp the
// second lamp has index 1 while same ends at 2, so it reads "lamp[1]"; the door stays plain
// "door".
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

// Climbs from the object to its root and gathers the segments leaf first, which is why the joining
// loop runs backwards. Each level is numbered against its own sibling list.
std::string objectPath(const SceneObject& object) {
  std::vector<std::string> parts;
  for (const SceneObject* o = &object; o; o = o->parentObject()) {
    const Transform* t = &o->transform();
    if (t->parent()) {
      parts.push_back(pathSegment(o->name(), t->parent()->children(), t));
    } else {
      // A root has no parent whose children could be counted, so its siblings come from the
      // engine. Without an engine the list is empty and the root gets its plain name.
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
  // The totals must be complete before the first segment is written: in a, b, a the first entry
  // already needs its index. The result is a[0], b, a[1], in list order.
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

// Depth first, each object before its children, recursing once per level. The segments are fixed
// before the first visit, so a visitor that renames an object does not change the paths of its
// later siblings.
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

// The last "[" opens the index, so "a[1][2]" means index 2 of the name "a[1]". Text that does not
// end in "]", or has no "[", is taken whole as a name. On an error out is left with an empty name
// and index -1.
std::string parseSegment(std::string_view text, PathSegment& out) {
  out.index = -1;
  out.name.clear();
  if (text.empty()) return "has an empty name in it";
  const auto open = text.back() == ']' ? text.rfind('[') : std::string_view::npos;
  if (open == std::string_view::npos) {
    out.name = std::string(text);
    return {};
  }
  // The text is known to end in "]" here, so taking off 2 drops both brackets: "a[12]" has size 5
  // and open 1, which leaves two digits.
  const std::string_view digits = text.substr(open + 1, text.size() - open - 2);
  const std::string quoted = "\"" + std::string(text) + "\"";
  if (open == 0) return "has an empty name in it";
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return "has a malformed index in " + quoted + " (expected NAME[K], K a whole number from 0)";
  // No sibling list comes near this; larger would overflow the count.
  constexpr long long kMaxIndex = 1'000'000'000;
  // The limit is tested after each digit, so k stays far from overflowing however many digits
  // follow, and the accepted value fits the int it is cast to.
  long long k = 0;
  for (char c : digits) {
    k = k * 10 + (c - '0');
    if (k > kMaxIndex) return "has an index out of range in " + quoted + " (at most 1000000000)";
  }
  out.name = std::string(text.substr(0, open));
  out.index = int(k);
  return {};
}

Transform* pickNamed(const std::vector<Transform*>& list, const PathSegment& seg) {
  int seen = 0;
  const int want = seg.index < 0 ? 0 : seg.index;
  for (Transform* t : list) {
    // A destroyed object can stay in the list until the end of the frame; it is passed over
    // without being counted, so it takes no index from the others.
    if (t->object().name() != seg.name || t->object().destroyed()) continue;
    if (seen++ == want) return t;
  }
  return nullptr;
}

// An empty part between two slashes is kept ("a//b" gives a, "", b), but a trailing slash adds
// nothing. The views point into the caller's text, which must outlive them.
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

// Segments before `first` count as already resolved by the caller. The error is written only on
// failure, and an index past the last match fails just as an unknown name does.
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
    // Because empty parts are skipped here, "a//b" leads to the same object as "a/b".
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
    if (std::string why = parseSegment(s, seg); !why.empty()) {
      error = why;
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
  // The views refer to `path` itself, not to a temporary string. For "/" nothing is left after the
  // slash, so the list is empty and the lookup gives null.
  const auto segments = splitPath(std::string_view(path).substr(1));
  if (segments.empty()) return nullptr;
  PathSegment seg;
  if (!parseSegment(segments[0], seg).empty()) return nullptr;
  Transform* root = pickNamed(Engine::get().roots(), seg);
  if (!root) root = pickNamed(Engine::get().stagingRoots(), seg);  // a scene still being built or checked
  if (!root) return nullptr;
  std::string error;
  // Starts at segment 1 because segment 0 has already chosen the root. The error text is dropped:
  // callers only learn that nothing was found.
  Transform* t = descend(root, segments, 1, error, std::string("/").append(segments[0]));
  return t ? &t->object() : nullptr;
}

}  // namespace ph
