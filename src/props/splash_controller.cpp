/*
 * Plays one clip when the splash starts and another when asked to close, through an
 * AnimationPlayer on the same object. onCreate publishes the shared instance, and animator() looks
 * the player up on demand, so a close can work before onStart has run. Clips are played by name,
 * which is why validation compares them with the player's list.
 */
#include "props/splash_controller.h"

#include <algorithm>

#include "platform/core/codec.h"

namespace playhouse {

ph::Ref<SplashController> SplashController::instance;

namespace {
bool hasState(const ph::AnimationPlayer& p, const ph::AnimationClipRef& clip) {
  return std::find(p.clips.begin(), p.clips.end(), clip) != p.clips.end();
}
}  // namespace

void SplashController::reflect(ph::ClassBuilder<SplashController>& c) {
  c.field("openingAnimation", &SplashController::openingAnimation)
      .field("closingAnimation", &SplashController::closingAnimation)
      .field("myAnimator", &SplashController::myAnimator)
      .step("OpenSplash", &SplashController::OpenSplash)
      .step("CloseSplash", &SplashController::CloseSplash)
      .validate([](const SplashController& s, std::vector<std::string>& problems) {
        const auto* player = s.object().getComponent<ph::AnimationPlayer>();
        if (!player) {
          problems.push_back("the splash needs an AnimationPlayer on its own object");
          // Without a player there is no clip list to compare with, so the clip checks are
          // skipped.
          return;
        }
        const std::pair<const char*, const ph::AnimationClipRef*> states[] = {
            {"openingAnimation", &s.openingAnimation}, {"closingAnimation", &s.closingAnimation}};
        for (const auto& [field, clip] : states) {
          // Tested first, so an unset field gets its own message instead of being reported as an
          // unknown clip.
          if (clip->empty())
            problems.push_back(std::string(field) + ": names no clip");
          else if (!hasState(*player, *clip))
            problems.push_back(std::string(field) + ": \"" + clip->name +
                               "\" is not among the AnimationPlayer's clips");
        }
      });
}

// A splash created later replaces the earlier one here.
void SplashController::onCreate() { instance = this; }

void SplashController::onStart() {
  myAnimator = object().getComponent<ph::AnimationPlayer>();
  OpenSplash();
}

ph::AnimationPlayer* SplashController::animator() {
  // A close asked for before the first frame (a door pressed at once) still finds the player.
  if (!myAnimator) myAnimator = object().getComponent<ph::AnimationPlayer>();
  return myAnimator.get();
}

void SplashController::OpenSplash() {
  // Without a player the request is dropped silently.
  if (ph::AnimationPlayer* p = animator()) p->play(openingAnimation.name);
}

void SplashController::CloseSplash() {
  if (ph::AnimationPlayer* p = animator()) p->play(closingAnimation.name);
}

}  // namespace playhouse
