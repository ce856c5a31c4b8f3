// The animation player: states by clip name, parameters and transitions, posing and events.
#include <algorithm>
#include <cmath>

#include "platform/anim/anim.h"
#include "platform/anim/clip_internal.h"
#include "platform/core/codec.h"
#include "platform/core/loader.h"
#include "platform/core/log.h"

namespace ph {
namespace {

// The object a track names, relative to the player's object: "" or "." is the object itself.
Transform* findRelative(Transform& self, const std::string& path) {
  // Leading "./" pieces come off one by one, so "././Arm" looks up "Arm", and a bare "./" ends up
  // empty and means the object itself.
  std::string_view p = path;
  while (p.substr(0, 2) == "./") p.remove_prefix(2);
  if (p.empty() || p == ".") return &self;
  return self.find(p);
}

// The value of a track at time t: linear between keys, held before the first and after the last.
glm::vec4 valueAt(const AnimationTrack& tr, double t) {
  const auto& times = tr.times;
  if (t <= times.front()) return tr.values.front();
  if (t >= times.back()) return tr.values.back();
  // upper_bound finds the first key later than t, so k is the last key at or before it. With times
  // 0, 1, 3 and t = 2 it finds index 2, k is 1 and u is (2 - 1) / (3 - 1) = 0.5.
  const auto k = std::size_t(std::upper_bound(times.begin(), times.end(), float(t)) - times.begin()) - 1;
  const float span = times[k + 1] - times[k];
  const float u = span > 0 ? float((t - times[k]) / span) : 1.0f;
  return tr.values[k] + (tr.values[k + 1] - tr.values[k]) * u;
}

// The key in force at time t, for tracks that step.
std::size_t keyAt(const AnimationTrack& tr, double t) {
  // A key counts from its exact time on, since upper_bound passes equal times: with keys at 0 and
  // 0.5, t = 0.5 gives key 1 and t = 0.25 gives key 0. Before the first key, key 0 holds.
  const auto it = std::upper_bound(tr.times.begin(), tr.times.end(), float(t));
  return it == tr.times.begin() ? 0 : std::size_t(it - tr.times.begin()) - 1;
}

glm::vec3 withAxis(glm::vec3 current, const AnimationTrack& tr, const glm::vec4& v) {
  // A negative axis means the track drives all three components. Otherwise one component is
  // replaced and the other two keep their current values, so separate tracks can drive x and y.
  if (tr.axis < 0) return glm::vec3(v);
  current[tr.axis] = v[tr.axis];
  return current;
}

// Decides whether bind() stores a Sprite or a Transform for a track. The casts in sample() rest on
// that choice, so a new sprite property has to be added here as well.
bool usesSprite(TrackProperty p) {
  return p == TrackProperty::Color || p == TrackProperty::Alpha || p == TrackProperty::Picture;
}

}  // namespace

void AnimationPlayer::reflect(ClassBuilder<AnimationPlayer>& c) {
  c.field("clips", &AnimationPlayer::clips)
      .field("parameters", &AnimationPlayer::parameters)
      .field("transitions", &AnimationPlayer::transitions)
      .field("unscaledTime", &AnimationPlayer::unscaledTime)
      .validate([](const AnimationPlayer& p, std::vector<std::string>& problems) {
        auto hasState = [&](const std::string& s) {
          return std::any_of(p.clips.begin(), p.clips.end(), [&](const AnimationClipRef& r) { return r.name == s; });
        };
        for (std::size_t i = 0; i < p.clips.size(); ++i) {
          const AnimationClipRef& ref = p.clips[i];
          std::string error;
          // A clip that does not load gives one problem, and its tracks and events are passed over
          // because there is nothing to look into.
          auto clip = anim_internal::load(ref, error);
          if (!clip) {
            problems.push_back("clips: item " + std::to_string(i) + ": " + error);
            continue;
          }
          const std::string at = "clips: \"" + ref.name + "\": ";
          // findRelative works on a mutable Transform, hence the cast; the check uses it for
          // looking up only.
          auto& self = const_cast<Transform&>(p.object().transform());
          for (std::size_t k = 0; k < clip->tracks.size(); ++k) {
            const AnimationTrack& tr = clip->tracks[k];
            Transform* t = findRelative(self, tr.path);
            const std::string track = at + "tracks: item " + std::to_string(k) + ": ";
            if (!t)
              problems.push_back(track + "no object \"" + tr.path + "\" below this one");
            else if (usesSprite(tr.property) && !anim_internal::spriteOf(t->object()))
              problems.push_back(track + "\"" + (tr.path.empty() ? p.object().name() : tr.path) + "\" has no Sprite");
          }
          for (std::size_t k = 0; k < clip->events.size(); ++k) {
            const std::string& step = clip->events[k].step;
            const auto& comps = p.object().components();
            // Only components on the player's own object count, as in fireEvents(); a step on a
            // child object does not satisfy the event.
            const bool found = std::any_of(comps.begin(), comps.end(), [&](const std::unique_ptr<Component>& c) {
              return c->classInfo().findStep(step) != nullptr;
            });
            if (!found)
              problems.push_back(at + "events: item " + std::to_string(k) +
                                 ": no component of this object has the step \"" + step + "\"");
          }
        }
        for (std::size_t i = 0; i < p.transitions.size(); ++i) {
          const AnimationTransition& t = p.transitions[i];
          const std::string at = "transitions: item " + std::to_string(i) + ": ";
          if (!p.parameters.count(t.parameter)) problems.push_back(at + "no parameter \"" + t.parameter + "\"");
          if (!hasState(t.state)) problems.push_back(at + "no state \"" + t.state + "\" among the clips");
          // An empty "from" lets the transition start in any state, so only a name that is given
          // is checked.
          if (!t.from.empty() && !hasState(t.from))
            problems.push_back(at + "no state \"" + t.from + "\" among the clips");
        }
      });
}

void AnimationPlayer::onCreate() {
  if (auto* a = Animator::current()) {
    a->add(*this);
    return;
  }
  // The flag is shared by all players, so a scene full of them logs this error once.
  static bool said = false;
  if (!said) log::error("anim: no Animator service is running; animation players stand still");
  said = true;
}

void AnimationPlayer::onDestroy() {
  if (auto* a = Animator::current()) a->remove(*this);
}

// The key decides whether a warning is new, not the text: insert() reports true only the first
// time a key goes in.
void AnimationPlayer::warnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) log::warning("anim: " + objectPath(object()) + ": " + text);
}

// The first clip in the list is the state advance() starts when none has been played yet.
std::string AnimationPlayer::idleState() const { return clips.empty() ? std::string() : clips.front().name; }

// A looping clip never finishes. For the others advance() stops time_ at the length, and the small
// margin absorbs rounding.
bool AnimationPlayer::stateFinished() const { return clip_ && !clip_->loop && time_ >= clip_->length - 1e-6; }

void AnimationPlayer::play(const std::string& state) {
  if (clip_ && state == state_) return;  // already playing: it goes on
  const auto it = std::find_if(clips.begin(), clips.end(), [&](const AnimationClipRef& r) { return r.name == state; });
  if (it == clips.end()) {
    warnOnce("state:" + state, "no state \"" + state + "\" among the clips");
    return;
  }
  // Nothing has been changed up to here, so a clip that fails to load leaves the current state
  // running.
  auto clip = anim_internal::loadForPlay(*it);
  if (!clip) return;  // the library said why, once
  state_ = state;
  // clipHold_ shares ownership of the clip and clip_ is the plain pointer into it, so the two must
  // change together.
  clipHold_ = std::move(clip);
  clip_ = clipHold_.get();
  time_ = 0;
  // Tells the next advance() to include events that lie exactly at time 0, which its half-open
  // range would otherwise pass over.
  fresh_ = true;
  // sample(), fireEvents() and advance() compare this count before and after calling out, to
  // notice that a behaviour or step has switched the state. Comparing names would miss a switch
  // away and back.
  ++playCount_;
  bind();
}

void AnimationPlayer::setBool(const std::string& name, bool value) {
  auto p = parameters.find(name);
  if (p == parameters.end()) {
    warnOnce("parameter:" + name, "no parameter \"" + name + "\"");
    return;
  }
  // The value is stored before the transitions are tried, and setting a value it already has tries
  // them again.
  p->second = value;
  for (const AnimationTransition& t : transitions)
    if (t.parameter == name && t.value == value && (t.from.empty() || t.from == state_)) {
      // The first match in list order wins. The search ends here even when play() does nothing
      // because that state is already playing.
      play(t.state);
      return;
    }
}

// An unknown name reads as false without a warning, unlike in setBool().
bool AnimationPlayer::getBool(const std::string& name) const {
  auto p = parameters.find(name);
  return p != parameters.end() && p->second;
}

void AnimationPlayer::bind() {
  // Bindings run parallel to the clip's tracks by index. A track whose object or Sprite is not
  // found keeps an empty Ref, which sample() skips. Objects are looked up only when a state
  // starts, so one added later is not picked up until the next switch.
  bindings_.assign(clip_->tracks.size(), Ref<Object>());
  for (std::size_t i = 0; i < clip_->tracks.size(); ++i) {
    const AnimationTrack& tr = clip_->tracks[i];
    Transform* t = findRelative(transform(), tr.path);
    if (!t) {
      warnOnce("path:" + tr.path, "clip \"" + clip_->name + "\" finds no object \"" + tr.path + "\"");
      continue;
    }
    if (usesSprite(tr.property)) {
      Object* s = anim_internal::spriteOf(t->object());
      if (!s)
        warnOnce("sprite:" + tr.path, "clip \"" + clip_->name + "\": \"" + t->object().name() + "\" has no Sprite");
      bindings_[i] = s;
    } else {
      bindings_[i] = t;
    }
  }
}

void AnimationPlayer::sample() {
  // Switching an object on or off runs its behaviours, which may play another state.
  const auto hold = clipHold_;
  // A switch during the loop makes play() refill bindings_ for another clip, so the remaining
  // tracks of this one must not be applied to them.
  const unsigned long run = playCount_;
  for (std::size_t i = 0; i < hold->tracks.size() && i < bindings_.size() && playCount_ == run; ++i) {
    Object* target = bindings_[i].get();
    if (!target || target->destroyed()) continue;
    const AnimationTrack& tr = hold->tracks[i];
    switch (tr.property) {
      case TrackProperty::Position: {
        auto& t = static_cast<Transform&>(*target);
        t.setLocalPosition(withAxis(t.localPosition(), tr, valueAt(tr, time_)));
        break;
      }
      case TrackProperty::Rotation: {
        auto& t = static_cast<Transform&>(*target);
        const glm::vec4 v = valueAt(tr, time_);
        // A single-axis track reads the present angles first so that the other two survive; a
        // track for all three needs no such reading.
        t.setLocalEulerAngles(tr.axis < 0 ? glm::vec3(v) : withAxis(t.localEulerAngles(), tr, v));
        break;
      }
      case TrackProperty::Scale: {
        auto& t = static_cast<Transform&>(*target);
        t.setLocalScale(withAxis(t.localScale(), tr, valueAt(tr, time_)));
        break;
      }
      case TrackProperty::Color:
      case TrackProperty::Alpha:
        anim_internal::applyColor(*target, valueAt(tr, time_), tr.property == TrackProperty::Alpha);
        break;
      case TrackProperty::Picture:
        // Pictures are not blended: the key index picks the entry directly, so pictures must run
        // parallel to the key times.
        anim_internal::applyPicture(*target, tr.pictures[keyAt(tr, time_)]);
        break;
      case TrackProperty::Active: {
        SceneObject& o = static_cast<Transform&>(*target).object();
        // The on/off state is kept as a number in x, with anything above 0.5 meaning on.
        // setActive() is called only on a change, because it runs behaviours.
        const bool on = tr.values[keyAt(tr, time_)].x > 0.5f;
        if (o.activeSelf() != on) o.setActive(on);
        break;
      }
    }
  }
}

// Calls the steps of events whose time lies in (from, to], or [from, to] when the state just began.
void AnimationPlayer::fireEvents(double from, double to, bool includeFrom) {
  const auto hold = clipHold_;  // a step may switch the state; this clip stays alive meanwhile
  const unsigned long run = playCount_;
  for (const AnimationEvent& ev : hold->events) {
    // Leaving early relies on the events being sorted by time. The small margin keeps rounding
    // from losing an event that sits right at the end of the range.
    if (ev.time > to + 1e-9) break;
    // The start is left out because the previous step has already covered it: going from 0.5 to
    // 0.75, an event at 0.5 is skipped and one at 0.75 fires.
    if (!(ev.time > from || (includeFrom && ev.time >= from))) continue;
    // The receivers are collected before any is called, since a step may add or destroy components
    // while the list is being walked. The Refs are checked again before each call.
    std::vector<Ref<Component>> targets;
    for (const auto& c : object().components())
      if (!c->destroyed() && c->classInfo().findStep(ev.step)) targets.emplace_back(c.get());
    if (targets.empty())
      warnOnce("event:" + hold->name + ":" + ev.step,
               "clip \"" + hold->name + "\": no component has the step \"" + ev.step + "\"");
    for (const Ref<Component>& r : targets)
      if (Component* c = r.get(); c && !c->destroyed()) c->classInfo().findStep(ev.step)->call(*c, ev.argument);
    // A step that switched the state, or turned the player off, ends this clip's events.
    if (playCount_ != run || !isActiveAndEnabled() || object().destroyed()) return;
  }
}

void AnimationPlayer::advance(float dt) {
  if (state_.empty() && !clips.empty()) play(idleState());
  if (!clip_) return;
  // Read and cleared before anything is called: a play() made from sample() or a step sets fresh_
  // again for the new clip, and that must last until the next advance().
  const bool fresh = fresh_;
  fresh_ = false;
  const unsigned long run = playCount_;
  const double length = clip_->length;
  const double from = time_;
  const double to = time_ + std::max(dt, 0.0f);
  // A looping clip of length 0 is also handled here, which keeps the division and fmod below away
  // from zero.
  if (!clip_->loop || length <= 0) {
    // At the end time_ stays at the length and the last pose is applied every frame. The event
    // range is then empty, so the final events do not repeat.
    time_ = std::min(to, length);
    sample();
    if (playCount_ == run) fireEvents(from, time_, fresh);
    return;
  }
  if (to < length) {
    time_ = to;
    // The pose is set before the events fire, so steps see the objects as they stand at the new
    // time.
    sample();
    if (playCount_ == run) fireEvents(from, to, fresh);
    return;
  }
  // The clip wraps: events to its end, then from the start of each new cycle.
  time_ = std::fmod(to, length);
  sample();
  if (playCount_ != run) return;
  // With length 1, going from 0.9 to 2.3 fires (0.9, 1], then one full cycle [0, 1], then [0,
  // 0.3], where the new time_ is 0.3.
  fireEvents(from, length, fresh);
  // At most three full cycles are replayed between the first and last pieces: a jump to 10.3 with
  // length 1 gives 4, and the loop runs for c = 1 to 3.
  const int cycles = std::min(int(to / length), 4);  // a long stall does not replay every cycle
  for (int c = 1; c < cycles && playCount_ == run && isActiveAndEnabled(); ++c) fireEvents(0, length, true);
  if (playCount_ == run && isActiveAndEnabled()) fireEvents(0, time_, true);
}

// ---------------------------------------------------------------- codecs

std::string Codec<AnimationClipRef>::read(AnimationClipRef& out, const Json& v, ReadContext& ctx) {
  if (v.is_null()) {
    // Null clears the reference, name and folder alike.
    out = {};
    return {};
  }
  if (!v.is_string()) return "expected a clip name, got " + describeJson(v);
  out.name = v.get<std::string>();
  // The folder comes from the reading context and is not part of the data, which is why write()
  // gives back the name alone.
  out.folder = ctx.contentDir().empty() ? std::string() : ctx.contentDir() + "/clips";
  return {};
}

std::string Codec<AnimationTransition>::read(AnimationTransition& out, const Json& v, ReadContext&) {
  if (!v.is_object()) return "expected {\"parameter\", \"value\", \"state\"}, got " + describeJson(v);
  // The result is built aside and moved to `out` only at the end, so a failed read leaves `out` as
  // it was. "value" and "from" may be left out and then keep their defaults.
  AnimationTransition t;
  for (const auto& [key, value] : v.items()) {
    if (key == "parameter" || key == "state" || key == "from") {
      if (!value.is_string()) return key + ": expected a text, got " + describeJson(value);
      (key == "parameter" ? t.parameter : key == "state" ? t.state : t.from) = value.get<std::string>();
    } else if (key == "value") {
      if (!value.is_boolean()) return "value: expected true or false, got " + describeJson(value);
      t.value = value.get<bool>();
    } else {
      return "unknown key \"" + key + "\"";
    }
  }
  if (t.parameter.empty()) return "parameter: missing";
  if (t.state.empty()) return "state: missing";
  out = std::move(t);
  return {};
}

Json Codec<AnimationClipRef>::write(const AnimationClipRef& v, const WriteContext&) { return v.name; }

Json Codec<AnimationTransition>::write(const AnimationTransition& v, const WriteContext&) {
  Json j{{"parameter", v.parameter}, {"value", v.value}, {"state", v.state}};
  // An empty "from" is left out, and reads back as empty.
  if (!v.from.empty()) j["from"] = v.from;
  return j;
}

std::string Codec<std::map<std::string, bool>>::read(std::map<std::string, bool>& out, const Json& v, ReadContext&) {
  if (!v.is_object()) return "expected {NAME: true or false, ...}, got " + describeJson(v);
  // The new map replaces the old one whole rather than merging into it, and only once every entry
  // has been read.
  std::map<std::string, bool> m;
  for (const auto& [key, value] : v.items()) {
    if (!value.is_boolean()) return key + ": expected true or false, got " + describeJson(value);
    m[key] = value.get<bool>();
  }
  out = std::move(m);
  return {};
}

Json Codec<std::map<std::string, bool>>::write(const std::map<std::string, bool>& v, const WriteContext&) {
  // Starting from an object makes an empty map come out as {} and not as null, which read() would
  // refuse.
  Json j = Json::object();
  for (const auto& [k, b] : v) j[k] = b;
  return j;
}

}  // namespace ph
