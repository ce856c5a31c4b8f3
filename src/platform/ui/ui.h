#pragma once
// The UI layer: screen-space canvases of buttons, progress bars, images and labels, laid out in
// pixels of a 1920x1080 reference screen and scaled to the real screen by its height. It takes
// presses before the game does (input stage), answers the pointer-over-UI test, keeps the selected
// control and offers a UI ray cast. It is drawn above the scene.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/instance_list.h"
#include "platform/core/reflection.h"
#include "platform/core/types.h"
#include "platform/render/render.h"

namespace ph {

// A rectangle on the screen in pixels from the bottom-left corner.
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  bool contains(glm::vec2 p) const;  // edges included
};

// Where a UI object sits inside its parent's rectangle, in reference pixels. In data: the object
// key "rect". The pivot point lies at the anchor point plus `position`; a tween of the object's
// local position moves `position` with it, and the local scale scales around the pivot.
class RectPlacement : public Component {
  PH_CLASS(RectPlacement, Component)
  glm::vec2 anchor{0.5f, 0.5f};     // point of the parent's rectangle, 0..1 from its bottom-left
  glm::vec2 anchorMax{0.5f, 0.5f};  // with `anchor`, a stretch along the parent; equals `anchor` unless given
  glm::vec2 pivot{0.5f, 0.5f};      // point of this rectangle that is placed, 0..1 from its bottom-left
  glm::vec2 position{0.0f, 0.0f};   // reference pixels from the anchor point to the pivot
  glm::vec2 size{100.0f, 100.0f};   // reference pixels (added to the stretch when anchors differ)

  void onCreate() override;  // from here on, a move of the transform moves the placement

 private:
  friend struct UiLayoutAccess;
  glm::vec2 written_{0.0f};  // local position last written to the transform
  bool synced_ = false;
};

// The root of a screen-space UI. Canvases draw in order of `sortingOrder`, then hierarchy order;
// within a canvas, children draw after their parents.
class Canvas : public Component {
  PH_CLASS(Canvas, Component)
  int sortingOrder = 0;
  float referenceHeight = 1080.0f;  // reference pixels of the screen height

  void onCreate() override { all().add(*this); }
  void onDestroy() override { all().remove(*this); }
  static InstanceList<Canvas>& all();  // every created canvas, so the layout need not walk the scene
};

// A picture (or a flat rectangle of `color` when it has none). A raycast target is a control:
// it takes presses and counts for the pointer-over-UI test.
class Image : public Component {
  PH_CLASS(Image, Component)
  Picture picture;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  bool preserveAspect = false;  // fit the picture inside the rectangle instead of stretching it

  void setPicture(const Picture& p) { picture = p; }
  void setColor(const Color& c) { color = c; }
};

// A line of text centred in its rectangle; `size` is the text height in reference pixels.
class Label : public Component {
  PH_CLASS(Label, Component)
  std::string text;
  Color color{0.2f, 0.2f, 0.25f, 1.0f};
  float size = 48.0f;

  void setText(const std::string& t) { text = t; }
  void setColor(const Color& c) { color = c; }
};

// A pressable picture or text. A click (press and release over the same button while it is
// interactable) runs the steps bound in `onClick`, then the code listeners of `clicked`.
class Button : public Component {
  PH_CLASS(Button, Component)
  Picture picture;  // empty: a flat rectangle of `color`
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string text;
  Color textColor{0.2f, 0.2f, 0.25f, 1.0f};
  float textSize = 48.0f;  // reference pixels
  // "/path:Class.step" or "/path:Class.step(argument)"; the path is absolute or relative ("./x", "../y").
  std::vector<std::string> onClick;
  bool interactable = true;
  Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};   // the pressed look
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};  // the look while not interactable

  Event<> clicked;  // code listeners, run after the bound steps

  void setInteractable(bool on) { interactable = on; }
  bool isInteractable() const { return interactable; }
  bool pressed() const;  // held down by the pointer, which is still over it
  // Runs the bound steps and the listeners now. A binding that cannot be carried out logs a
  // warning and does nothing; the others still run.
  void click();
  // What is wrong with each binding as things stand (the content check); empty when all resolve.
  [[nodiscard]] std::vector<std::string> bindingProblems() const;
};

// A bar filled from the left by its value, 0 to 1.
class ProgressBar : public Component {
  PH_CLASS(ProgressBar, Component)
  Color fillColor{0.35f, 0.75f, 0.4f, 1.0f};
  Color backgroundColor{0.9f, 0.9f, 0.9f, 1.0f};
  Picture fillPicture;        // drawn in the filled part instead of a flat fill when set
  Picture backgroundPicture;  // drawn behind instead of a flat background when set

  float value() const { return value_; }
  void setValue(float v);  // clamped to 0..1; not a number counts as 0

  void onCreate() override;  // clamps a value read from data

 private:
  float value_ = 0.0f;
};

namespace ui {

// The pointer-over-UI test: a control lies under the pointer's current position.
bool pointerOverControl();
// Controls under a screen point (pixels from the bottom-left), topmost first. A control is a live
// Button or raycast-target Image on a live Canvas.
std::vector<SceneObject*> raycast(glm::vec2 screenPoint);
// The selected control: a press on a control selects it (a button, when the press hits a part of
// one), a press elsewhere clears it. Null when none, or when it is no longer active.
SceneObject* selected();
void setSelected(SceneObject* control);  // null clears
// The object's rectangle on the screen now; a zero rectangle when it is not under a live canvas.
UiRect screenRect(const SceneObject& object);

}  // namespace ui

// The UI service: in the input stage it lays the canvases out and handles the primary pointer's
// press and release (selection, pressed buttons, clicks). Install it after the Input service.
class UiSystem : public System {
 public:
  // The engine's UI service, added when it is missing, with the UI as the renderer's overlay pass.
  static UiSystem& install(Engine& engine);
  static UiSystem* current();  // the running engine's UI service, or null

  void input() override;
  void sceneUnloading() override;
  void dumpState(Json& root, const WriteContext& ctx) const override;

  SceneObject* selected() const;
  void setSelected(SceneObject* control);
  Button* pressedButton() const;  // the button the pointer went down on, until it comes up

 private:
  Ref<SceneObject> selected_;
  Ref<Button> pressed_;
  bool pressedInside_ = false;
  friend class Button;
};

// Registers the UI classes and the "rect" object key; idempotent.
void registerUiClasses();

}  // namespace ph
