// The UI components, their data declarations and the click bindings of buttons.
#include <algorithm>
#include <cmath>

#include "platform/core/codec.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"
#include "platform/ui/ui_internal.h"

namespace ph {

void RectPlacement::reflect(ClassBuilder<RectPlacement>& c) {
  c.field("anchor", &RectPlacement::anchor)
      .field("anchorMax", &RectPlacement::anchorMax)
      .field("pivot", &RectPlacement::pivot)
      .field("position", &RectPlacement::position)
      .field("size", &RectPlacement::size);
}

// Takes the transform's position at creation as the last one written. The layout compares against
// it, so a later difference is read as a move by a tween or code.
void RectPlacement::onCreate() {
  if (synced_) return;
  written_ = glm::vec2(transform().localPosition());
  synced_ = true;
}

InstanceList<Canvas>& Canvas::all() {
  static InstanceList<Canvas> list;
  return list;
}
void Canvas::reflect(ClassBuilder<Canvas>& c) {
  c.field("sortingOrder", &Canvas::sortingOrder).field("referenceHeight", &Canvas::referenceHeight);
  c.validate([](const Canvas& canvas, std::vector<std::string>& problems) {
    // Written as a negated comparison so that NaN is reported too.
    if (!(canvas.referenceHeight > 0)) problems.push_back("referenceHeight: must be above 0 (1080 is used)");
  });
}

void Image::reflect(ClassBuilder<Image>& c) {
  c.field("picture", &Image::picture)
      .field("color", &Image::color)
      .field("raycastTarget", &Image::raycastTarget)
      .field("preserveAspect", &Image::preserveAspect);
  c.validate([](const Image& image, std::vector<std::string>& problems) {
    if (std::string p = image.picture.problem(); !p.empty()) problems.push_back("picture: " + p);
  });
}

void Label::reflect(ClassBuilder<Label>& c) {
  c.field("text", &Label::text).field("color", &Label::color).field("size", &Label::size);
}

void ProgressBar::reflect(ClassBuilder<ProgressBar>& c) {
  c.field("value", &ProgressBar::value_)
      .field("fillColor", &ProgressBar::fillColor)
      .field("backgroundColor", &ProgressBar::backgroundColor)
      .field("fillPicture", &ProgressBar::fillPicture)
      .field("backgroundPicture", &ProgressBar::backgroundPicture);
}

// NaN is handled first because `clamp` would let it through: its comparisons with NaN are all
// false.
void ProgressBar::setValue(float v) { value_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
// The declared field is `value_` itself, so loaded data can bypass the setter; this brings it into
// 0 to 1.
void ProgressBar::onCreate() { setValue(value_); }

void Button::reflect(ClassBuilder<Button>& c) {
  c.field("picture", &Button::picture)
      .field("color", &Button::color)
      .field("text", &Button::text)
      .field("textColor", &Button::textColor)
      .field("textSize", &Button::textSize)
      .field("onClick", &Button::onClick)
      .field("interactable", &Button::interactable)
      .field("pressedTint", &Button::pressedTint)
      .field("disabledTint", &Button::disabledTint);
  c.validate([](const Button& b, std::vector<std::string>& problems) {
    if (std::string p = b.picture.problem(); !p.empty()) problems.push_back("picture: " + p);
    for (const std::string& p : b.bindingProblems()) problems.push_back("onClick: " + p);
  });
}

// Splits a binding into its parts and returns "" on success, else a message; `out` may then be
// partly filled. "/Menu/Panel:Door.open(3)" gives path "/Menu/Panel", class "Door", step "open"
// and argument "3". It checks the form only, not whether the object or step exists.
std::string parseBinding(const std::string& text, ClickBinding& out) {
  out = {};
  const std::string form = "\"" + text + "\" is not of the form \"/path:Class.step\" or \"/path:Class.step(argument)\"";
  std::string head = text;
  // The argument is cut off at the first bracket before the rest is split, so it may itself
  // contain ':' or '.'.
  if (const auto open = text.find('('); open != std::string::npos) {
    if (text.back() != ')') return form;
    // The 2 stands for the two brackets: in "/a:B.c(5)" the bracket is at 6 of 9 characters, which
    // leaves a length of 1. Empty brackets count as an argument that is an empty string.
    out.argument = text.substr(open + 1, text.size() - open - 2);
    out.hasArgument = true;
    head = text.substr(0, open);
  }
  // The last colon separates the path, so object names may contain colons: "/a:b:C.d" has the path
  // "/a:b".
  const auto colon = head.rfind(':');
  if (colon == std::string::npos || colon == 0) return form;
  out.path = head.substr(0, colon);
  const std::string member = head.substr(colon + 1);
  const auto dot = member.find('.');
  // Both class and step must be non-empty; the split is at the first dot after the colon.
  if (dot == std::string::npos || dot == 0 || dot + 1 == member.size()) return form;
  out.className = member.substr(0, dot);
  out.step = member.substr(dot + 1);
  return {};
}

namespace {

// NAME or NAME[K]: the K-th live object of that name in a sibling list.
Transform* pickNamed(const std::vector<Transform*>& list, std::string_view seg) {
  std::string name(seg);
  int want = 0;
  // K counts from 0, so "Item[2]" is the third live "Item". Brackets that are empty or hold
  // anything but digits are taken as part of the name.
  if (const auto open = seg.rfind('['); open != std::string_view::npos && seg.back() == ']' && open + 2 < seg.size()) {
    const std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
    if (std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      want = std::stoi(std::string(digits));
      name = std::string(seg.substr(0, open));
    }
  }
  // `want` goes down only for live objects of the right name, because the tests before it cut the
  // condition short; destroyed ones do not shift the numbering.
  for (Transform* c : list)
    if (!c->object().destroyed() && c->object().name() == name && want-- == 0) return c;
  return nullptr;
}

// Walks "a/b/../c" from `from` ("." stays, ".." goes up); null when a step finds nothing.
Transform* walk(Transform* from, std::string_view path) {
  // For "a/b/../c" it goes to a, then b, back to a, then to its child c. Empty segments are passed
  // over, so "a//b" and "a/" work like "a/b" and "a". An empty path gives `from` itself.
  Transform* at = from;
  while (at && !path.empty()) {
    const auto slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    if (seg == "..")
      at = at->parent();
    else if (!seg.empty() && seg != ".")
      at = pickNamed(at->children(), seg);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at;
}

// An absolute path as the loader resolves it, else from the button's own root (a template being
// checked on its own); a relative one from the button's object.
SceneObject* resolvePath(SceneObject& from, const std::string& path, std::string& error) {
  Transform* t = nullptr;
  if (!path.empty() && path.front() == '/') {
    if (SceneObject* o = findByPath(path)) return o;
    std::string_view rest = std::string_view(path).substr(1);
    const auto slash = rest.find('/');
    const std::string_view below = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // The first segment has to name the button's own root, and the rest is walked from there:
    // "/Panel/Title" needs a root called "Panel", then looks for "Title" among its children.
    if (Transform* own = from.transform().root(); own && pickNamed({own}, rest.substr(0, slash))) t = walk(own, below);
  } else {
    t = walk(&from.transform(), path);
  }
  if (!t) error = "no object at \"" + path + "\"";
  return t ? &t->object() : nullptr;
}

// Finds what a binding calls; "" or what stands in the way.
std::string resolveBinding(const Button& button, const std::string& text, Component*& target, const StepInfo*& step) {
  // `target` and `step` may be used only when "" is returned; on some errors `target` is already
  // set. The checks go from form to object, class, component, step and argument, so the message
  // names the first obstacle.
  target = nullptr;
  step = nullptr;
  ClickBinding b;
  if (std::string e = parseBinding(text, b); !e.empty()) return e;
  const std::string where = "\"" + text + "\": ";
  std::string error;
  SceneObject* o = resolvePath(button.object(), b.path, error);
  if (!o) return where + error;
  const ClassInfo* cls = ClassRegistry::find(b.className);
  if (!cls) return where + "no class \"" + b.className + "\"";
  // The first live component that is of the class or derives from it is taken.
  for (const auto& c : o->components())
    if (!c->destroyed() && c->classInfo().isA(*cls)) {
      target = c.get();
      break;
    }
  if (!target) return where + "the object \"" + o->name() + "\" has no " + b.className;
  // Looked up on the component's actual class, so a binding that names a base class can also reach
  // a step of the derived one.
  step = target->classInfo().findStep(b.step);
  if (!step) return where + b.className + " has no step \"" + b.step + "\"";
  if (step->arity == 0 && b.hasArgument) return where + b.className + "." + b.step + " takes no argument";
  if (step->arity == 1 && !b.hasArgument) return where + b.className + "." + b.step + " needs an argument";
  return {};
}

}  // namespace

// Uses the same lookup as `click` without calling anything, so what is reported here is what a
// click would refuse in the same scene.
std::vector<std::string> Button::bindingProblems() const {
  std::vector<std::string> out;
  for (const std::string& text : onClick) {
    Component* target;
    const StepInfo* step;
    if (std::string e = resolveBinding(*this, text, target, step); !e.empty()) out.push_back(e);
  }
  return out;
}

// Calls the bound steps in list order, then raises `clicked`. A binding that cannot be resolved is
// logged and passed over; the others and the event still go ahead. `interactable` is not tested
// here.
void Button::click() {
  const auto bindings = onClick;  // a step may change the list
  for (const std::string& text : bindings) {
    Component* target;
    const StepInfo* step;
    // Resolved just before its call rather than all up front, so each binding sees the scene as
    // the earlier steps left it.
    if (std::string e = resolveBinding(*this, text, target, step); !e.empty()) {
      log::warning("UI: button " + objectPath(object()) + ": onClick " + e + "; nothing is called");
      continue;
    }
    ClickBinding b;
    // Parsed again for the argument, which `resolveBinding` does not hand out. The result needs no
    // check because the same text has just passed.
    parseBinding(text, b);
    step->call(*target, b.argument);
  }
  clicked.raise();
}

bool Button::pressed() const {
  const UiSystem* sys = UiSystem::current();
  return sys && sys->pressed_.get() == this && sys->pressedInside_;
}

}  // namespace ph
