#pragma once
// The simulated advertising networks of the window and headless runs. Nothing goes to a network:
// fills, failures and delays follow the settings, drawn from a seeded source so a run repeats.
// Banners and full-screen adverts are drawn as placeholders marked "Test Ad"; the consent form is
// a panel with two buttons that a finger (or a touch script) answers. Some callbacks are made on a
// thread of the network's own and handed over to the frame loop; the app is paused while a
// full-screen advert is up, as a phone does. docs/ads.md describes the settings.
#include <cstdint>
#include <string>

#include "platform/ads/ads.h"
#include "platform/render/render.h"

namespace ph {

// A number of seconds, or a range drawn from the seeded source.
struct Seconds {
  double min = 0, max = 0;
};

struct FormatBehaviour {
  double fill = 1;                 // chance that a load succeeds
  Seconds delay{0.5, 0.5};         // from the request to its answer, real time
  std::string error = "No fill.";  // the load error's text
  double canShow = 1;              // chance that a loaded advert can still be shown
};

struct SimulationSettings {
  std::uint64_t seed = 1;
  double offThread = 0.5;   // share of callbacks made on the network's own thread
  double adSeconds = 5;     // a full-screen advert closes by itself after this (real time)
  bool closedFirst = true;  // the closed event comes before the app's resume report
  // Consent.
  std::string region = "eea";    // "eea": a form is required; "other": none is
  std::string answer = "touch";  // "touch": a finger answers; "consent" or "refuse": answered after answerSeconds
  double answerSeconds = 1;
  std::string previous = "none";  // "obtained" or "refused": the answer of an earlier run
  std::string updateError;        // not empty: the consent update fails with this text
  std::string formError;          // not empty: the form fails with this text
  Seconds consentDelay{0.2, 0.2};
  // The primary network.
  Seconds initDelay{0.3, 0.3};
  FormatBehaviour banner, interstitial, rewarded, appOpen;
  // The second network.
  bool secondSupported = true;
  std::string secondInitError;  // not empty: its initialisation fails
  Seconds secondInitDelay{0.3, 0.3};
  FormatBehaviour secondAds;               // both placements
  std::string secondResult = "completed";  // how a show ends: "completed", "skipped" or "failed"
};

// Reads the settings' JSON form (docs/ads.md) over `out`. "" or what is wrong ("primary.fill: ...").
[[nodiscard]] std::string readSimulationSettings(const Json& j, SimulationSettings& out);
// The command line's form: a JSON file, or "key=value,key=value" (docs/ads.md). "" or what is wrong.
[[nodiscard]] std::string parseSimulationOption(const std::string& option, SimulationSettings& out);
// The settings of a run: the defaults, then content/project.json's "ads.simulation" (inline, or a
// file of the content folder), then `option` from the command line. "" or what is wrong.
[[nodiscard]] std::string loadSimulationSettings(const std::string& contentDir, const std::string& option,
                                                 SimulationSettings& out);

AdNetworks makeSimulatedNetworks(const SimulationSettings& settings);

// Where the placeholders sit on a screen of w x h pixels (from the bottom-left), so touch scripts
// and tests can find the buttons.
struct SimulatedLayout {
  ScreenRect consentPanel, consentButton, refuseButton;
  ScreenRect closeButton;  // of a full-screen advert
  static SimulatedLayout of(int w, int h);
  static ScreenRect banner(int w, int h, AdSize size, AdPosition position);
};

}  // namespace ph
