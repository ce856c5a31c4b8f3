// The manager's full-screen adverts: interstitial, rewarded and app-open, the second network as
// fallback, its listener, and the rule that decides an app-open advert on return to the foreground.
#include <exception>

#include "ads/mob_ads_listener.h"

namespace playhouse {

namespace {
// Keys for handlers a show subscribes, so a second show of the same advert does not add them twice.
const char kOpened = 0, kFailed = 0;

// The switch has no default label, so a compiler that checks enum switches can point out a newly
// added state. The last return covers a value outside the enumerators.
const char* stateName(ph::ShowCompletionState s) {
  switch (s) {
    case ph::ShowCompletionState::Completed:
      return "COMPLETED";
    case ph::ShowCompletionState::Skipped:
      return "SKIPPED";
    case ph::ShowCompletionState::Unknown:
      return "UNKNOWN";
  }
  return "UNKNOWN";
}
}  // namespace

// Lets go of a held advert before another takes its place. An advert that is on screen is released
// but not destroyed: onScreen_ still shares it, and its closed handler destroys it once it is
// done.
template <class Ad>
void MobAdsNetwork::forget(std::shared_ptr<Ad>& held) {
  if (!held) return;
  if (held != onScreen_) held->destroy();
  held.reset();
}

// ---------------------------------------------------------------- interstitial

void MobAdsNetwork::RequestInterstitial1() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  if (!primary) return;
  // The old advert goes before the new one is asked for, so interstitial1 stays null until a load
  // succeeds, and ShowInterstitial meanwhile only logs that nothing is ready.
  forget(interstitial1);
  // The answer may come after the manager has gone, so the callbacks keep a Ref and ask it again
  // on each call instead of capturing this.
  ph::Ref<MobAdsNetwork> self(this);
  primary->loadInterstitial(Admob_Interstitial1, request(),
                            [self](std::shared_ptr<ph::InterstitialAd> ad, std::optional<ph::AdError> error) {
                              MobAdsNetwork* m = self.get();
                              if (!m) return;
                              // An answer without an error but with a null advert counts as a
                              // failure too, and is logged as "no advert".
                              if (error || !ad) {
                                m->isAdRunning = false;
                                ph::log::error("interstitial ad1 failed to load an ad with error : " +
                                               (error ? error->message : "no advert"));
                                return;
                              }
                              ph::log::info("Interstitial ad1 loaded with response : ");
                              // Two requests can overlap when the set-up runs twice. The later
                              // answer then replaces the earlier advert, and the comparison keeps
                              // an advert delivered again from being destroyed just before it is
                              // stored.
                              if (m->interstitial1 != ad) m->forget(m->interstitial1);
                              m->interstitial1 = ad;
                              ad->closed.add(m, nullptr, [self] {
                                MobAdsNetwork* m = self.get();
                                if (!m) return;
                                ph::log::info("Interstitial ad1 full screen content closed.");
                                auto keep = m->onScreen_;  // the advert raising this stays alive until it is done
                                // Cleared before the new request, because forget spares whatever
                                // onScreen_ points to and this advert is no longer to be spared.
                                m->onScreen_.reset();
                                m->RequestInterstitial1();
                                if (keep) keep->destroy();  // used up, also when a set-up replaced it meanwhile
                                m->isAdRunning = false;
                                // Leaves a mark for onAppPause: the next return to the foreground
                                // comes from this advert and must not bring up an app-open one.
                                m->isAdClosed = true;
                              });
                            });
}

// Does not test whether the advert is ready; it only attaches the opened and failed handlers, so
// it has to run before show.
void MobAdsNetwork::CheckinterstitialStatus(const std::shared_ptr<ph::InterstitialAd>& ad) {
  if (ad) watchOpening(*ad, "Interstitial opened.", "Interstitial failed with error : ");
}

// Runs before a show and may run again for the same advert, for instance after a failed opening.
// Removing each handler by its key before adding it keeps one of each, so a line is logged once
// per event. The two texts are captured as bare pointers and must outlive the advert, as string
// literals do.
void MobAdsNetwork::watchOpening(ph::FullScreenAd& ad, const char* openedLine, const char* failedLine) {
  ph::Ref<MobAdsNetwork> self(this);
  ad.opened.remove(this, &kOpened);
  ad.opened.add(this, &kOpened, [self, openedLine] {
    if (MobAdsNetwork* m = self.get()) {
      // Set when the advert really opens, not when show is called, so a show that never opens does
      // not block app-open adverts in onAppPause.
      m->isAdRunning = true;
      ph::log::info(openedLine);
    }
  });
  ad.failedToOpen.remove(this, &kFailed);
  ad.failedToOpen.add(this, &kFailed, [self, failedLine](ph::AdError e) {
    if (MobAdsNetwork* m = self.get()) {
      m->isAdRunning = false;
      // The advert did not take the screen, so the hold is dropped; otherwise forget would go on
      // sparing it and a replacement would leave it undestroyed.
      m->onScreen_.reset();
      ph::log::error(failedLine + e.message);
    }
  });
}

// Three cases. A ready advert is shown. One that is held but cannot be shown is replaced by a new
// request, while the second network shows its own advert, or is asked to load one if it is not set
// up yet. With none held, only a line is logged.
void MobAdsNetwork::ShowInterstitial() {
  ph::SecondNetwork* second = ph::ads::second();
  try {
    if (interstitial1 && interstitial1->canShowAd()) {
      CheckinterstitialStatus(interstitial1);
      // Set before show, so that a closed or failed event raised during the call already finds the
      // advert here.
      onScreen_ = interstitial1;
      interstitial1->show();
    } else if (interstitial1) {
      if (second) {
        if (second->isInitialized()) {
          // Set at the show and not only in OnShowComplete, so a return to the foreground that
          // comes before the completion still counts as coming back from an advert.
          isAdClosed = true;
          second->show(InterstitialPlacementId, request().configuration, listener_);
        } else {
          second->load(InterstitialPlacementId, request().configuration, listener_);
        }
      }
      RequestInterstitial1();
    } else {
      ph::log::info("Interstitial ad is not ready yet.");
    }
  } catch (const std::exception& e) {
    ph::log::info(e.what());
  }
}

// ---------------------------------------------------------------- rewarded

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  if (!primary) return;
  // isRewardedAdLoaded keeps its value here, so during a reload it can be true while rewardedAd is
  // null. ShowRewardedAd with actions therefore tests the pointer as well as the flag.
  forget(rewardedAd);
  ph::Ref<MobAdsNetwork> self(this);
  primary->loadRewarded(
      Admob_Rewarded, request(), [self](std::shared_ptr<ph::RewardedAd> ad, std::optional<ph::AdError> error) {
        MobAdsNetwork* m = self.get();
        if (!m) return;
        if (error || !ad) {
          m->isAdRunning = false;
          ph::log::error("Rewarded ad failed to load an ad with error : " + (error ? error->message : "no advert"));
          // With the flag down, the next ShowRewardedAd with actions turns to the second network,
          // or runs the fail action and asks for a new load.
          m->isRewardedAdLoaded = false;
          return;
        }
        ph::log::info("Rewarded ad loaded with response : ");
        if (m->rewardedAd != ad) m->forget(m->rewardedAd);
        m->rewardedAd = ad;
        m->isRewardedAdLoaded = true;
        // Closing grants nothing: the reward comes through the callback given to show. This
        // handler only destroys the used advert, loads the next one and updates the flags.
        ad->closed.add(m, nullptr, [self] {
          MobAdsNetwork* m = self.get();
          if (!m) return;
          auto keep = m->onScreen_;
          m->onScreen_.reset();
          m->CreateAndLoadRewardedAd();
          if (keep) keep->destroy();
          ph::log::info("Rewarded ad full screen content closed.");
          m->isAdRunning = false;
          m->isAdClosed = true;
        });
      });
}

void MobAdsNetwork::CheckRewardAdStatus(const std::shared_ptr<ph::RewardedAd>& ad) {
  if (ad) watchOpening(*ad, "Rewarded opened.", "Rewarded failed  with error : ");
}

// Both actions are stored rather than passed on, because the second network answers later through
// the listener, which reads successAction from the manager. Either may be empty, since every call
// tests it first. They stay stored after use, until the next call replaces them.
void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  ph::SecondNetwork* second = ph::ads::second();
  try {
    if (isRewardedAdLoaded) {
      if (!rewardedAd) {
        ph::log::info("Rewarded ad is not ready yet.");
        return;
      }
      CheckRewardAdStatus(rewardedAd);
      if (rewardedAd->canShowAd()) {
        ph::Ref<MobAdsNetwork> self(this);
        onScreen_ = rewardedAd;
        // The action is read when the reward is earned, not when the show begins, so it is
        // whichever one is stored at that moment.
        rewardedAd->show([self](ph::Reward) {
          MobAdsNetwork* m = self.get();
          if (m && m->successAction) m->successAction();
        });
      }
    } else if (second && second->isInitialized()) {
      isAdClosed = true;
      second->show(RewardedPlacementId, request().configuration, listener_);
    } else {
      // Neither network can show anything: the caller hears of it at once, and the load started
      // next serves a later attempt.
      if (failAction) failAction();
      CreateAndLoadRewardedAd();
    }
  } catch (const std::exception& e) {
    ph::log::info(e.what());
  }
}

// The form without actions, which can be registered as a step. The reward is accepted and dropped,
// so actions stored by an earlier call do not run for this show.
void MobAdsNetwork::ShowRewardedAd() {
  if (rewardedAd && rewardedAd->canShowAd()) {
    onScreen_ = rewardedAd;
    rewardedAd->show([](ph::Reward) {});
  } else {
    CreateAndLoadRewardedAd();
  }
}

// Takes the same path as ShowRewardedAd with actions, so a loaded primary advert comes before the
// second network. The parameters are taken by value, so the stored actions are copied before they
// are moved back into the same members.
void MobAdsNetwork::ShowVantorRewarded() { ShowRewardedAd(successAction, failAction); }

// Shows through the second network alone, and does nothing while that network is absent or not set
// up.
void MobAdsNetwork::ShowVantorInterstitial() {
  ph::SecondNetwork* second = ph::ads::second();
  try {
    if (second && second->isInitialized()) {
      isAdClosed = true;
      second->show(InterstitialPlacementId, request().configuration, listener_);
    }
  } catch (const std::exception& e) {
    ph::log::info(e.what());
  }
}

// The listener calls this when the set-up completes and again after each completed interstitial,
// so the next one is loading before it is wanted.
void MobAdsNetwork::LoadVantorInterstitial() {
  if (ph::SecondNetwork* second = ph::ads::second())
    second->load(InterstitialPlacementId, request().configuration, listener_);
}

void MobAdsNetwork::LoadVantorRewarded() {
  if (ph::SecondNetwork* second = ph::ads::second())
    second->load(RewardedPlacementId, request().configuration, listener_);
}

// Runs the action left by the last ShowRewardedAd with actions; before such a call there is none
// and nothing happens.
void MobAdsNetwork::HandleUserEarnedReward() {
  if (successAction) successAction();
}
void MobAdsNetwork::HandleRewardedAdFailedToLoad() {
  if (failAction) failAction();
}
// Shares failAction with the rewarded adverts; there is no separate action for other kinds.
void MobAdsNetwork::HandleOnAdFailedToLoad() {
  if (failAction) failAction();
}

// ---------------------------------------------------------------- app open

void MobAdsNetwork::LoadAppOpenAd() {
  ph::PrimaryNetwork* primary = ph::ads::primary();
  if (!primary) return;
  forget(appOpenAd);
  ph::log::info("Loading the app open ad.");
  ph::Ref<MobAdsNetwork> self(this);
  primary->loadAppOpen(
      AdmobAppOpen, request(), [self](std::shared_ptr<ph::AppOpenAd> ad, std::optional<ph::AdError> error) {
        MobAdsNetwork* m = self.get();
        if (!m) return;
        if (error || !ad) {
          // isAdRunning is left alone, unlike in the other two loads, because app-open adverts
          // keep their own flag, isAppOpenRunning.
          ph::log::error("app open ad failed to load an ad with error : " + (error ? error->message : "no advert"));
          return;
        }
        ph::log::info("App open ad loaded with response : " + ad->responseInfo());
        if (m->appOpenAd != ad) m->forget(m->appOpenAd);
        m->appOpenAd = ad;
        m->RegisterEventHandlers(ad);
      });
}

// Attached once, when the advert is loaded, and not before each show as watchOpening does, so no
// removal by key comes first.
void MobAdsNetwork::RegisterEventHandlers(const std::shared_ptr<ph::AppOpenAd>& ad) {
  ph::Ref<MobAdsNetwork> self(this);
  ad->paid.add(this, nullptr, [](long long value, std::string currency) {
    ph::log::info("App open ad paid " + std::to_string(value) + " " + currency + ".");
  });
  ad->impression.add(this, nullptr, [] { ph::log::info("App open ad recorded an impression."); });
  ad->clicked.add(this, nullptr, [] { ph::log::info("App open ad was clicked."); });
  ad->opened.add(this, nullptr, [self] {
    if (MobAdsNetwork* m = self.get()) {
      // Kept apart from isAdRunning; onAppPause reads it so that a return to the foreground does
      // not show a second app-open advert over this one.
      m->isAppOpenRunning = true;
      ph::log::info("App open ad full screen content opened.");
    }
  });
  ad->closed.add(this, nullptr, [self] {
    if (MobAdsNetwork* m = self.get()) {
      m->isAppOpenRunning = false;
      ph::log::info("App open ad full screen content closed.");
      auto keep = m->onScreen_;
      // Same order as for the other adverts: release the screen, request the next one, then
      // destroy the used one through the local hold.
      m->onScreen_.reset();
      m->LoadAppOpenAd();
      if (keep) keep->destroy();
    }
  });
  ad->failedToOpen.add(this, nullptr, [self](ph::AdError e) {
    if (MobAdsNetwork* m = self.get()) m->onScreen_.reset();
    ph::log::error("App open ad failed to open full screen content with error : " + e.message);
  });
}

void MobAdsNetwork::ShowAppOpenAd() {
  if (appOpenAd && appOpenAd->canShowAd()) {
    ph::log::info("Showing app open ad.");
    onScreen_ = appOpenAd;
    appOpenAd->show();
  } else {
    ph::log::info("App open ad is not ready yet.");
  }
}

// Runs on both pause and resume, and only a resume can show an advert. For example, an
// interstitial closes and sets isAdClosed: the first resume clears the flag and shows nothing, the
// second finds all flags down and calls ShowAppOpenAd.
void MobAdsNetwork::onAppPause(bool paused) {
  if (!inCharge()) return;
  // Leaving here keeps isAdClosed as it is, so neither the pause itself nor a resume during a
  // running advert uses up the mark.
  if (!AppOpenRequired || paused || isAdRunning) return;
  if (isAdClosed) {
    isAdClosed = false;  // back from a full-screen advert
    return;
  }
  if (!isAppOpenRunning) ShowAppOpenAd();
}

// ---------------------------------------------------------------- the second network's listener

void MobAdsNetwork::Listener::OnInitializationComplete() {
  MobAdsNetwork* m = owner_.get();
  if (!m) return;
  // The first loads wait for this call, since the network has only now finished its set-up.
  m->LoadVantorInterstitial();
  m->LoadVantorRewarded();
  ph::log::info("Vantor ads: OnInitializationComplete");
}

void MobAdsNetwork::Listener::OnInitializationFailed(const std::string& error, const std::string& message) {
  if (owner_) ph::log::info("Vantor ads: OnInitializationFailed " + error + ": " + message);
}

void MobAdsNetwork::Listener::OnAdLoaded(const std::string& placement) {
  if (owner_) ph::log::info("Vantor ads: OnAdLoaded " + placement);
}

void MobAdsNetwork::Listener::OnAdFailedToLoad(const std::string& placement, const std::string& error,
                                               const std::string& message) {
  if (owner_) ph::log::info("Vantor ads: OnAdFailedToLoad " + placement + " " + error + ": " + message);
}

void MobAdsNetwork::Listener::OnShowFailure(const std::string& placement, const std::string& error,
                                            const std::string& message) {
  MobAdsNetwork* m = owner_.get();
  if (!m) return;
  m->isAdRunning = false;
  ph::log::info("Vantor ads: OnShowFailure " + placement + " " + error + ": " + message);
}

void MobAdsNetwork::Listener::OnShowStart(const std::string& placement) {
  MobAdsNetwork* m = owner_.get();
  if (!m) return;
  m->isAdRunning = true;
  ph::log::info("Vantor ads: OnShowStart " + placement);
}

void MobAdsNetwork::Listener::OnShowClick(const std::string& placement) {
  if (owner_) ph::log::info("Vantor ads: OnShowClick " + placement);
}

void MobAdsNetwork::Listener::OnShowComplete(const std::string& placement, ph::ShowCompletionState state) {
  MobAdsNetwork* m = owner_.get();
  if (!m) return;
  // Completed or skipped alike: the state is not looked at.
  if (placement == m->InterstitialPlacementId) {
    // The placement just used is loaded again at once, so a later show has an advert to use.
    m->LoadVantorInterstitial();
  } else if (placement == m->RewardedPlacementId) {
    // This is where an action stored by ShowRewardedAd runs when the second network showed the
    // advert. It runs before the reload and before the flags below change.
    if (m->successAction) m->successAction();
    m->LoadVantorRewarded();
  }
  // Done for every placement, including one that matches neither id, so a finished show cannot
  // leave app-open adverts blocked.
  m->isAdRunning = false;
  m->isAdClosed = true;
  ph::log::info(std::string("Vantor ads: OnShowComplete ") + placement + " " + stateName(state));
}

}  // namespace playhouse
