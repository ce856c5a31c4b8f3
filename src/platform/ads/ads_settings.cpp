// The simulated networks' settings: the JSON form (content/project.json, a file) and the command
// line's short form, mapped onto it.
#include <algorithm>
#include <sstream>

#include "platform/ads/ads_simulated.h"
#include "platform/core/codec.h"
#include "platform/core/files.h"

namespace ph {

namespace {

// Like the other readers here, returns an empty string on success and the message otherwise,
// writing `out` only on success. A single number becomes a range without spread: 2 gives {2, 2}.
std::string readSeconds(const Json& v, Seconds& out) {
  if (v.is_number()) {
    const double s = v.get<double>();
    // Written as !(s >= 0) rather than s < 0 so that NaN is refused too.
    if (!(s >= 0) || s > 3600) return "expected 0 to 3600 seconds";
    out = {s, s};
    return {};
  }
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    const double a = v[0].get<double>(), b = v[1].get<double>();
    if (!(a >= 0) || !(b >= a) || b > 3600) return "expected [min, max] seconds with 0 <= min <= max <= 3600";
    out = {a, b};
    return {};
  }
  return "expected seconds or [min, max], got " + describeJson(v);
}

// Booleans are the two ends of the scale, true being 1 and false 0, so a setting can be a plain
// switch or a probability.
std::string readChance(const Json& v, double& out) {
  if (v.is_boolean()) {
    out = v.get<bool>() ? 1 : 0;
    return {};
  }
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
    return "expected a chance from 0 to 1, got " + (v.is_number() ? v.dump() : describeJson(v));
  out = v.get<double>();
  return {};
}

// With an empty `allowed` list any text passes; otherwise it must match one entry exactly, case
// included, and the message lists the choices.
std::string readText(const Json& v, std::string& out, std::initializer_list<const char*> allowed = {}) {
  if (!v.is_string()) return "expected a text, got " + describeJson(v);
  const std::string s = v.get<std::string>();
  if (allowed.size() > 0 &&
      std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return s == a; }) == allowed.end()) {
    std::string names;
    for (const char* a : allowed) names += (names.empty() ? "\"" : ", \"") + std::string(a) + "\"";
    return "expected one of " + names + ", got \"" + s + "\"";
  }
  out = s;
  return {};
}

// Reads the four behaviour keys into `f`, leaving absent ones alone. It stops at the first bad
// key, and keys read before that stay applied. With perFormatKeysAllowed, keys it does not know
// are skipped, and the caller has to check them itself.
std::string readFormat(const Json& j, FormatBehaviour& f, const std::string& at, bool perFormatKeysAllowed) {
  if (!j.is_object()) return at + ": expected an object, got " + describeJson(j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string e;
    if (k == "fill")
      e = readChance(it.value(), f.fill);
    else if (k == "delay")
      e = readSeconds(it.value(), f.delay);
    else if (k == "error")
      e = readText(it.value(), f.error);
    else if (k == "canShow")
      e = readChance(it.value(), f.canShow);
    else if (perFormatKeysAllowed)
      continue;
    else
      e = "unknown key";
    if (!e.empty()) return (at.empty() ? "" : at + ".") + k + ": " + e;
  }
  return {};
}

}  // namespace

// Changes only the settings whose keys are present, so calls can be layered, a later one
// overriding an earlier one. It returns at the first error without undoing the keys already
// applied, so `s` may be partly changed when the message is not empty.
std::string readSimulationSettings(const Json& j, SimulationSettings& s) {
  if (!j.is_object()) return "expected an object, got " + describeJson(j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    std::string e;
    if (k == "seed") {
      // Accepts only numbers stored as unsigned integers; 7.0 is refused although it is whole.
      if (!v.is_number_unsigned())
        e = "expected a whole number of 0 or more";
      else
        s.seed = v.get<std::uint64_t>();
    } else if (k == "offThread") {
      // Read as a chance, so 0.5 is accepted as well as true or false.
      e = readChance(v, s.offThread);
    } else if (k == "adSeconds") {
      Seconds d;
      e = readSeconds(v, d);
      s.adSeconds = d.min;
    } else if (k == "closeOrder") {
      // Read into a local text first, so a refused value leaves closedFirst unchanged.
      std::string order;
      e = readText(v, order, {"closedFirst", "resumeFirst"});
      if (e.empty()) s.closedFirst = order == "closedFirst";
    } else if (k == "consent") {
      if (!v.is_object()) {
        e = "expected an object, got " + describeJson(v);
      } else {
        // Stops once `e` is set, so the first problem is the one reported.
        for (auto c = v.begin(); c != v.end() && e.empty(); ++c) {
          const std::string& ck = c.key();
          if (ck == "region")
            e = readText(c.value(), s.region, {"eea", "other"});
          else if (ck == "answer")
            e = readText(c.value(), s.answer, {"touch", "consent", "refuse"});
          else if (ck == "answerSeconds") {
            Seconds d;
            e = readSeconds(c.value(), d);
            s.answerSeconds = d.min;
          } else if (ck == "previous")
            e = readText(c.value(), s.previous, {"none", "obtained", "refused"});
          else if (ck == "updateError")
            e = readText(c.value(), s.updateError);
          else if (ck == "formError")
            e = readText(c.value(), s.formError);
          else if (ck == "delay")
            e = readSeconds(c.value(), s.consentDelay);
          else
            e = "unknown key";
          if (!e.empty()) e = ck + ": " + e;
        }
      }
    } else if (k == "primary") {
      // Keys for every format, then one object per format over them.
      FormatBehaviour all = s.interstitial;
      // Checks the shared keys on a scratch copy, so a bad one is reported before any format
      // changes. Section names and initDelay pass through here and are checked in the loop below.
      e = readFormat(v, all, "", true);
      if (e.empty() && v.is_object()) {
        if (v.contains("fill") || v.contains("delay") || v.contains("error") || v.contains("canShow"))
          for (FormatBehaviour* f : {&s.banner, &s.interstitial, &s.rewarded, &s.appOpen}) {
            // Starts from the format's own values, so a shared key that is absent keeps what that
            // format already had.
            FormatBehaviour one = *f;
            Json shared = Json::object();
            for (const char* key : {"fill", "delay", "error", "canShow"})
              if (v.contains(key)) shared[key] = v[key];
            (void)readFormat(shared, one, "", false);
            *f = one;
          }
        // Runs after the shared keys so that a format's own object wins wherever it stands in the
        // JSON: with fill 0.5 and rewarded {fill: 0}, rewarded ends at 0 and the other formats at
        // 0.5.
        for (auto p = v.begin(); p != v.end() && e.empty(); ++p) {
          const std::string& pk = p.key();
          if (pk == "fill" || pk == "delay" || pk == "error" || pk == "canShow") continue;
          if (pk == "initDelay")
            e = readSeconds(p.value(), s.initDelay);
          else if (pk == "banner")
            e = readFormat(p.value(), s.banner, "", false);
          else if (pk == "interstitial")
            e = readFormat(p.value(), s.interstitial, "", false);
          else if (pk == "rewarded")
            e = readFormat(p.value(), s.rewarded, "", false);
          else if (pk == "appOpen")
            e = readFormat(p.value(), s.appOpen, "", false);
          else
            e = "unknown key";
          // A format's message already starts with its inner key, so a dot joins them: "fill:
          // expected..." becomes "rewarded.fill: expected...", and the end of the function puts
          // "primary." in front.
          if (!e.empty()) e = pk + (pk == "initDelay" || e == "unknown key" ? ": " : ".") + e;
        }
      }
    } else if (k == "second") {
      if (!v.is_object()) {
        e = "expected an object, got " + describeJson(v);
      } else {
        // The behaviour keys are read first; the loop then skips them and handles what remains,
        // refusing unknown names.
        e = readFormat(v, s.secondAds, "", true);
        for (auto c = v.begin(); c != v.end() && e.empty(); ++c) {
          const std::string& ck = c.key();
          if (ck == "fill" || ck == "delay" || ck == "error" || ck == "canShow") continue;
          if (ck == "supported") {
            if (!c.value().is_boolean())
              e = "expected true or false";
            else
              s.secondSupported = c.value().get<bool>();
          } else if (ck == "initError")
            e = readText(c.value(), s.secondInitError);
          else if (ck == "initDelay")
            e = readSeconds(c.value(), s.secondInitDelay);
          else if (ck == "result")
            e = readText(c.value(), s.secondResult, {"completed", "skipped", "failed"});
          else
            e = "unknown key";
          if (!e.empty()) e = ck + ": " + e;
        }
      }
    } else {
      e = "unknown key";
    }
    if (!e.empty()) {
      // Sections name the key inside them ("region: ..."); plain keys get the message itself.
      const bool section = (k == "consent" || k == "primary" || k == "second") && v.is_object();
      return k + (section ? "." : ": ") + e;
    }
  }
  return {};
}

namespace {
// "key=value,key=value": the short form of the command line, mapped onto the JSON form.
std::string shortFormToJson(const std::string& option, Json& out) {
  out = Json::object();
  std::stringstream in(option);
  std::string item;
  auto number = [](const std::string& t, Json& v) {
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // The whole text must be a number: "2s" stops at the s and is refused, and an empty text
    // consumes nothing.
    if (end == t.c_str() || *end != '\0') return false;
    v = d;
    return true;
  };
  while (std::getline(in, item, ',')) {
    // Lets a doubled or trailing comma pass.
    if (item.empty()) continue;
    const auto eq = item.find('=');
    if (eq == std::string::npos) return "\"" + item + "\": expected key=value";
    // Splits at the first '=', so any further one belongs to the value.
    const std::string k = item.substr(0, eq), t = item.substr(eq + 1);
    Json v;
    const bool isNumber = number(t, v);
    const Json text = t;
    // Any other text counts as false, without an error.
    const Json flag = t == "true" || t == "yes" || t == "1";
    if (k == "seed") {
      if (!isNumber || v.get<double>() < 0) return "seed: expected a whole number";
      // Stored as an unsigned integer because the JSON reader refuses a seed held as a double,
      // which is what number() produces.
      out["seed"] = std::uint64_t(v.get<double>());
    } else if (k == "offThread" || k == "adSeconds") {
      // Stricter than the JSON form: offThread=1 works here, offThread=true does not.
      if (!isNumber) return k + ": expected a number";
      out[k] = v;
    } else if (k == "closeOrder")
      out["closeOrder"] = text;
    else if (k == "region" || k == "answer" || k == "previous" || k == "formError")
      out["consent"][k] = text;
    else if (k == "answerSeconds") {
      if (!isNumber) return k + ": expected a number";
      out["consent"][k] = v;
    } else if (k == "consentError")
      out["consent"]["updateError"] = text;
    else if (k == "fill" || k == "delay" || k == "canShow") {
      if (!isNumber) return k + ": expected a number";
      out["primary"][k] = v;
    } else if (k == "fail" || k == "expire") {
      // fail=interstitial+rewarded: those formats never fill; expire=...: they load but cannot be shown.
      std::stringstream names(t);
      std::string n;
      while (std::getline(names, n, '+')) {
        if (n != "banner" && n != "interstitial" && n != "rewarded" && n != "appOpen")
          return k + ": \"" + n + "\" is not banner, interstitial, rewarded or appOpen";
        // Written into the format's own object, so it overrides a shared fill or canShow in the
        // same option: "fill=1,fail=rewarded" leaves only rewarded at 0.
        out["primary"][n][k == "fail" ? "fill" : "canShow"] = 0;
      }
    } else if (k == "secondSupported")
      out["second"]["supported"] = flag;
    else if (k == "secondFill") {
      if (!isNumber) return k + ": expected a number";
      out["second"]["fill"] = v;
    } else if (k == "secondResult")
      out["second"]["result"] = text;
    else if (k == "secondInitError")
      out["second"]["initError"] = text;
    else
      return "\"" + k + "\" is not a simulation key (docs/ads.md)";
  }
  return {};
}
}  // namespace

// An empty option changes nothing and is not an error. Messages start with the file's path or with
// "--ads: ", depending on which form was read.
std::string parseSimulationOption(const std::string& option, SimulationSettings& out) {
  if (option.empty()) return {};
  // Text without '=' must be a file; text with '=' is still read as one if a file of that name
  // exists, otherwise as the short form.
  if (option.find('=') == std::string::npos || files::kind(option) == files::Kind::File) {
    std::string bytes;
    if (!files::read(option, bytes)) return option + ": cannot be read";
    Json j;
    try {
      j = Json::parse(bytes);
    } catch (const std::exception& e) {
      return option + ": " + e.what();
    }
    std::string e = readSimulationSettings(j, out);
    return e.empty() ? "" : option + ": " + e;
  }
  Json j;
  if (std::string e = shortFormToJson(option, j); !e.empty()) return "--ads: " + e;
  std::string e = readSimulationSettings(j, out);
  return e.empty() ? "" : "--ads: " + e;
}

// Applies the project's settings first and the option last, so the option wins key by key. An
// unreadable project.json is not an error; the option is then applied to `out` as it came in.
std::string loadSimulationSettings(const std::string& contentDir, const std::string& option, SimulationSettings& out) {
  std::string bytes;
  if (files::read(contentDir + "/project.json", bytes)) {
    Json j;
    try {
      j = Json::parse(bytes);
    } catch (const std::exception&) {
      // An empty object has no "ads" key, so the project step is skipped and the option still
      // applies.
      j = Json::object();  // the content loader reports a damaged project file
    }
    if (j.is_object() && j.contains("ads")) {
      const Json& ads = j["ads"];
      if (!ads.is_object()) return "project.json: ads: expected an object, got " + describeJson(ads);
      for (auto it = ads.begin(); it != ads.end(); ++it) {
        if (it.key() != "simulation") return "project.json: ads: unknown key \"" + it.key() + "\"";
        const Json& sim = it.value();
        if (sim.is_string()) {
          const std::string name = sim.get<std::string>();
          // The name is joined to contentDir below, so an empty name, a leading '/' and any ".."
          // are refused first; that also rules out a name like "a..b.json".
          if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            return "project.json: ads.simulation: expected a file of the content folder";
          if (std::string e = parseSimulationOption(contentDir + "/" + name, out); !e.empty()) return e;
        } else if (std::string e = readSimulationSettings(sim, out); !e.empty()) {
          return "project.json: ads.simulation." + e;
        }
      }
    }
  }
  // A shared key here reaches every format, even one the project set separately: after rewarded
  // {fill: 0} in the project, the option fill=1 puts rewarded at 1.
  return parseSimulationOption(option, out);
}

}  // namespace ph
