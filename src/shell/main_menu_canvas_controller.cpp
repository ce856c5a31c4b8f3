/*
 * Turns button steps into popup changes, a scene load and outside pages, often as a press now and
 * a timed step later, with the names given to invoke matching those registered in reflect. The
 * static checksettingopenornot gates the back key and is shared with the popup classes, which
 * raise it on opening and clear it once the closing animation has run. privacopen and clickoene
 * gate the rate step. The stored policy key decides at start whether the first-run notice is
 * hidden, and the okay step writes it.
 */
#include "shell/main_menu_canvas_controller.h"

#include "platform/core/codec.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "shell/loading_controller.h"
#include "shell/popup_animation.h"
#include "shell/shell_services.h"

namespace playhouse {

bool main_menu_canvas_controller::checksettingopenornot = false;

namespace {
constexpr const char* kPolicyKey = "first_term_policy";

// Looks for the animation on the popup's first child only, so the order of the children matters.
// When it is found, the popup stays active while it closes and is hidden 0.5 s later by the
// animation's own timed step; otherwise it disappears in this call.
void closePopup(const ph::Ref<ph::SceneObject>& popup) {
  ph::SceneObject* p = popup.get();
  if (!p) return;
  ph::Transform* panel = p->transform().child(0);
  Popup_animation* anim = panel ? panel->object().getComponent<Popup_animation>() : nullptr;
  if (anim)
    anim->End_animation();
  else
    p->setActive(false);  // a prompt without its closing animation still closes
}
}  // namespace

void main_menu_canvas_controller::reflect(ph::ClassBuilder<main_menu_canvas_controller>& c) {
  c.field("exitpopup", &main_menu_canvas_controller::exitpopup)
      .field("prviacycanvas", &main_menu_canvas_controller::prviacycanvas)
      .field("firsttimeprivacy", &main_menu_canvas_controller::firsttimeprivacy)
      .field("plbtn", &main_menu_canvas_controller::plbtn)
      .field("playgbtn2", &main_menu_canvas_controller::playgbtn2)
      .field("setingbtn2", &main_menu_canvas_controller::setingbtn2)
      .field("privacybtn2", &main_menu_canvas_controller::privacybtn2)
      .field("rateusntn2", &main_menu_canvas_controller::rateusntn2)
      .field("checkrateusopenornot", &main_menu_canvas_controller::checkrateusopenornot)
      .field("privacy", &main_menu_canvas_controller::privacy)
      .field("rate", &main_menu_canvas_controller::rate)
      .field("setting", &main_menu_canvas_controller::setting)
      .field("valuesdf", &main_menu_canvas_controller::valuesdf)
      .field("privacopen", &main_menu_canvas_controller::privacopen)
      .field("clickoene", &main_menu_canvas_controller::clickoene)
      .step("Playfun", &main_menu_canvas_controller::Playfun)
      .step("playdely", &main_menu_canvas_controller::playdely)
      .step("settingfun", &main_menu_canvas_controller::settingfun)
      .step("exitfun", &main_menu_canvas_controller::exitfun)
      .step("Exitfun", &main_menu_canvas_controller::Exitfun)
      .step("quit", &main_menu_canvas_controller::quit)
      .step("privacyfun", &main_menu_canvas_controller::privacyfun)
      .step("delaypr", &main_menu_canvas_controller::delaypr)
      .step("vistweb", &main_menu_canvas_controller::vistweb)
      .step("okayprivacyclick", &main_menu_canvas_controller::okayprivacyclick)
      .step("kill", &main_menu_canvas_controller::kill)
      .step("rateusgoogleplay", &main_menu_canvas_controller::rateusgoogleplay)
      .step("delay", &main_menu_canvas_controller::delay)
      .step("vf", &main_menu_canvas_controller::vf)
      .step("rateusfun", &main_menu_canvas_controller::rateusfun)
      .step("ghostmusic", &main_menu_canvas_controller::ghostmusic)
      .step("resall", &main_menu_canvas_controller::resall)
      .validate([](const main_menu_canvas_controller&, std::vector<std::string>& problems) {
        // The settings are read into a temporary value just to collect their problems; the menu
        // object itself is not examined.
        shell::Settings s;
        for (std::string& p : shell::readSettings(ph::contentDir(), s)) problems.push_back(std::move(p));
      });
}

// A missing picture skips the feedback and the button's step carries on. The final false keeps the
// press on game time, where the settings popup passes true for real time.
void main_menu_canvas_controller::feedback(const ph::Ref<ph::SceneObject>& picture) {
  if (ph::SceneObject* p = picture.get()) shell::pressFeedback(p->transform(), 1.05f, 1.0f, 0.15f, false);
}

// Covers these three buttons and leaves plbtn alone; Exitfun enables that one separately.
void main_menu_canvas_controller::lockSideButtons(bool locked) {
  shell::setInteractable(privacy, !locked);
  shell::setInteractable(rate, !locked);
  shell::setInteractable(setting, !locked);
}

void main_menu_canvas_controller::onStart() {
  // The key is written only when absent, so a value stored later survives every return to the
  // menu.
  if (!ph::store::hasKey("tutstart")) ph::store::setString("tutstart", "false");
  lockSideButtons(false);
  checksettingopenornot = false;
  ph::input::setMultiTouchEnabled(false);
  ph::screen::setTargetFrameRate(60);
  shell::setActive(exitpopup, false);
  shell::setActive(prviacycanvas, false);
  // The notice is for a first run: once a parent has accepted it, it stays away.
  if (ph::store::getInt(kPolicyKey, 0) != 0) shell::setActive(firsttimeprivacy, false);
}

void main_menu_canvas_controller::update() {
  // exitfun does not raise the flag, so pressing back again while the prompt is up just activates
  // it once more.
  if (ph::input::getKeyDown(ph::Key::Back) && !checksettingopenornot) exitfun();
}

// The no-advert flag is static and is raised before the scene change, because the loading screen
// reads it in its own onStart. The side buttons stay locked for the 1 s until playdely runs, so
// none of them can open a panel or page in between.
void main_menu_canvas_controller::Playfun() {
  loading_controller::stop_ads_at_play = true;
  feedback(playgbtn2);
  invoke("resall", 0.3f);
  shell::playSound(46);
  lockSideButtons(true);
  invoke("playdely", 1.0f);
}

void main_menu_canvas_controller::playdely() {
  shell::loadThroughLoading(shell::kFirstPlayScene);
  shell::setTimeScale(1);
  lockSideButtons(false);
}

// Raises the flag so the back key cannot bring the exit prompt up over the settings. The settings
// panel itself is not opened here.
void main_menu_canvas_controller::settingfun() {
  checksettingopenornot = true;
  shell::setActive(exitpopup, false);
}

void main_menu_canvas_controller::exitfun() { shell::setActive(exitpopup, true); }

// Differs from exitfun in its capital letter alone, and both are registered as steps: a scene
// binding with the wrong case would open the prompt instead of closing it. It also resets the
// privacy and rate flags, so rate presses are no longer held back by privacopen.
void main_menu_canvas_controller::Exitfun() {
  privacopen = false;
  shell::playSound(shell::kClick);
  shell::setTimeScale(1);
  shell::setInteractable(plbtn, true);
  lockSideButtons(false);
  closePopup(exitpopup);
  checksettingopenornot = false;
  checkrateusopenornot = false;
}

void main_menu_canvas_controller::quit() {
  shell::playSound(shell::kClick);
  // The closing animation is started but not waited for: quit follows in the same call.
  if (Popup_animation* p = Popup_animation::instance.get()) p->End_animation();
  ph::Engine::get().quit();
}

// The flag goes up at the press, 0.4 s before the panel appears, so a rate press in that gap is
// already ignored. delay() tests it as well, which stops a rate step that was pending when privacy
// was pressed.
void main_menu_canvas_controller::privacyfun() {
  privacopen = true;
  feedback(privacybtn2);
  invoke("resall", 0.3f);
  shell::playSound(shell::kClick);
  invoke("delaypr", 0.4f);
}

void main_menu_canvas_controller::delaypr() { shell::setActive(prviacycanvas, true); }

void main_menu_canvas_controller::vistweb() {
  shell::playSound(shell::kClick);
  shell::openPrivacyPage();
}

// Closes both the privacy panel and the first-run notice, whichever is up. The key is written on
// the first acceptance only; later presses return early. Storing 1 starts no ads here:
// load_privacy_firsttime reads the same key the next time it starts.
void main_menu_canvas_controller::okayprivacyclick() {
  privacopen = false;
  shell::playSound(shell::kClick);
  shell::setActive(prviacycanvas, false);
  shell::setActive(firsttimeprivacy, false);
  shell::setActive(exitpopup, false);
  ph::log::info("enter in exit funcation");
  ph::log::info(std::to_string(ph::store::getInt(kPolicyKey, 0)));
  if (ph::store::getInt(kPolicyKey, 0) != 0) return;
  ph::log::info("enter in perfab");
  ph::log::info(std::to_string(ph::store::getInt(kPolicyKey, 0)));
  ph::store::setInt(kPolicyKey, 1);
}

void main_menu_canvas_controller::kill() { shell::setActive(firsttimeprivacy, false); }

// A press at 0 s opens the store page at 0.4 s, and presses are ignored until vf() runs at 2 s.
// The guard is released by time and not by the page opening, so the button recovers even when
// delay() gives up because the privacy panel was opened meanwhile.
void main_menu_canvas_controller::rateusgoogleplay() {
  if (privacopen || clickoene) return;
  feedback(rateusntn2);
  invoke("vf", kRateGuard);
  shell::playSound(shell::kClick);
  invoke("delay", 0.4f);
  clickoene = true;
}

void main_menu_canvas_controller::delay() {
  if (privacopen) return;
  shell::openStorePage();
  checkrateusopenornot = false;
  shell::setActive(exitpopup, false);
}

void main_menu_canvas_controller::vf() { clickoene = false; }

void main_menu_canvas_controller::rateusfun() {
  shell::playSound(shell::kClick);
  checkrateusopenornot = true;
  shell::setActive(exitpopup, false);
}

}  // namespace playhouse
