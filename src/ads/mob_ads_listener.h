#pragma once
// Inside the ad module: the second network's listener of the manager. The network holds it weakly
// and the manager owns it, so a callback after the manager has gone finds nobody.
#include "ads/mob_ads_network.h"

namespace playhouse {

class MobAdsNetwork::Listener final : public ph::SecondInitListener,
                                      public ph::SecondLoadListener,
                                      public ph::SecondShowListener {
 public:
  explicit Listener(MobAdsNetwork* owner) : owner_(owner) {}
  void OnInitializationComplete() override;
  void OnInitializationFailed(const std::string& error, const std::string& message) override;
  void OnAdLoaded(const std::string& placement) override;
  void OnAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) override;
  void OnShowFailure(const std::string& placement, const std::string& error, const std::string& message) override;
  void OnShowStart(const std::string& placement) override;
  void OnShowClick(const std::string& placement) override;
  void OnShowComplete(const std::string& placement, ph::ShowCompletionState state) override;

 private:
  ph::Ref<MobAdsNetwork> owner_;
};

}  // namespace playhouse
