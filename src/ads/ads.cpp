#include "ads/ads.h"

namespace playhouse {

void registerAdManagerClasses() {
  ph::registerClass<MobAdsNetwork>();
  ph::Statics::add("MobAdsNetwork.instance", &MobAdsNetwork::instance);
  ph::Statics::add("MobAdsNetwork.TestDeviceIds", &MobAdsNetwork::TestDeviceIds);
}

}  // namespace playhouse
