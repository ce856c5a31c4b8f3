/*
 * Makes the ad manager's class known to the engine and lists two of its statics by name.
 */
#include "ads/ads.h"

#include "platform/core/statics.h"

namespace playhouse {

void registerAdManagerClasses() {
  ph::registerClass<MobAdsNetwork>();
  ph::Statics::add("MobAdsNetwork.instance", &MobAdsNetwork::instance);
  ph::Statics::add("MobAdsNetwork.TestDeviceIds", &MobAdsNetwork::TestDeviceIds);
}

}  // namespace playhouse
