/*
 * Compares the object's name once, at start, so renaming the object flips the choice; without an
 * ad manager neither call is made.
 */
#include "shell/hide_banner.h"

#include "ads/mob_ads_network.h"
#include "platform/core/codec.h"
#include "shell/shell_services.h"

namespace playhouse {

void hide_banner::reflect(ph::ClassBuilder<hide_banner>&) {}

void hide_banner::onStart() {
  MobAdsNetwork* ads = shell::ads();
  if (!ads) return;
  if (name() == "hidebanner")
    ads->HideBanner();
  else
    ads->ShowBanner();
}

}  // namespace playhouse
