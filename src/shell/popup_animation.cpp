/*
 * Closes a popup in two halves: End_animation starts the closing state and schedules delay(),
 * which clears the flags shared with the menu and the settings and hides the parent. onEnable sets
 * "end" back to false, so a popup hidden this way opens properly when shown again. The panel must
 * be a direct child of the object that is to be hidden.
 */
#include "shell/popup_animation.h"

#include "platform/anim/anim.h"
#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "shell/main_menu_canvas_controller.h"
#include "shell/setting_popup2.h"
#include "shell/shell_services.h"

namespace playhouse {

ph::Ref<Popup_animation> Popup_animation::instance;

void Popup_animation::reflect(ph::ClassBuilder<Popup_animation>& c) {
  c.field("This_animator", &Popup_animation::This_animator)
      .step("End_animation", &Popup_animation::End_animation)
      .step("delay", &Popup_animation::delay);
}

void Popup_animation::onCreate() { instance = this; }

void Popup_animation::onEnable() {
  if (ph::AnimationPlayer* a = This_animator.get()) a->setBool("end", false);
}

void Popup_animation::onDisable() {
  if (ph::AnimationPlayer* a = This_animator.get()) a->setBool("end", true);
}

void Popup_animation::update() {
  if (!ph::input::getKeyDown(ph::Key::Space)) return;
  // The settings popup holds the touch, the pause and the sounds: the space key closes it the
  // way its close button does, or every later touch would stay blocked.
  ph::SceneObject* popup = object().parentObject();
  // Climbs from panel to popup to the object holding SettingPopup2, the reverse of the first-child
  // steps in closepopup(). That method ends the animation itself, hence the return below.
  ph::SceneObject* holder = popup ? popup->parentObject() : nullptr;
  if (SettingPopup2* settings = holder ? holder->getComponent<SettingPopup2>() : nullptr;
      settings && settings->holdsTheGame()) {
    settings->closepopup();
    return;
  }
  End_animation();
}

void Popup_animation::End_animation() {
  if (ph::AnimationPlayer* a = This_animator.get()) a->setBool("end", true);
  shell::setTimeScale(1);
  invoke("delay", 0.5f);
}

void Popup_animation::delay() {
  main_menu_canvas_controller::checksettingopenornot = false;
  SettingPopup2::checksetingisopem = false;
  if (ph::SceneObject* popup = object().parentObject()) popup->setActive(false);
}

}  // namespace playhouse
