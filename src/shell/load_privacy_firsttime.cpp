/*
 * Reads the stored policy flag once at start, with an absent key counting as 0, and takes one of
 * two exclusive paths: show the notice, or hide it and start the ads.
 */
#include "shell/load_privacy_firsttime.h"

#include "ads/mob_ads_network.h"
#include "platform/core/codec.h"
#include "platform/store/store.h"
#include "shell/shell_services.h"

namespace playhouse {

void load_privacy_firsttime::reflect(ph::ClassBuilder<load_privacy_firsttime>& c) {
  c.field("loadpolicyfirst", &load_privacy_firsttime::loadpolicyfirst);
}

void load_privacy_firsttime::onStart() {
  if (ph::store::getInt("first_term_policy", 0) == 0) {
    shell::setActive(loadpolicyfirst, true);
    return;
  }
  shell::setActive(loadpolicyfirst, false);
  if (MobAdsNetwork* ads = shell::ads()) ads->InitializeAds();
}

}  // namespace playhouse
