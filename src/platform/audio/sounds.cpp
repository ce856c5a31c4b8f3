/*
 * Turns the sound table into clips, and clips into lengths and samples. Library::set has
 * parseTable sort each entry into a file reference or a synthesis descriptor, and a bad entry is
 * kept along with its problem text. Nothing is synthesised or measured at that point:
 * Library::length and Library::pcm do the work on first request and keep the result in the clip.
 * The checks report through strings, where an empty one means success, and lengths use -1 for
 * failure. The clips live in the one library(), whose generation number rises whenever the table
 * is replaced or cleared.
 */
#include "platform/audio/sounds.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "platform/core/content_files.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace ph::sound {
namespace {

constexpr float kMaxClipSeconds = 600;  // a music loop of ten minutes is already far more than we need
constexpr float kMaxFrequency = 20000;

// parseSynth compares the descriptor's text with these names, so they are the exact spellings a
// table may use.
const char* waveformName(Waveform w) {
  switch (w) {
    case Waveform::Sine:
      return "sine";
    case Waveform::Square:
      return "square";
    case Waveform::Triangle:
      return "triangle";
    case Waveform::Saw:
      return "saw";
    case Waveform::Noise:
      return "noise";
  }
  return "sine";
}

// A missing key is no error and leaves `out` as it was, so defaults stand; a caller that requires
// the key must test for it separately. `out` is also untouched when the value is refused.
std::string readNumber(const Json& obj, const char* key, float& out, float lo, float hi) {
  if (!obj.contains(key)) return {};
  const Json& v = obj.at(key);
  if (!v.is_number()) return std::string("\"") + key + "\" must be a number";
  const float f = v.get<float>();
  // Negated so that NaN, which fails both comparisons, is refused as well.
  if (!(f >= lo && f <= hi))
    return std::string("\"") + key + "\" must be from " + std::to_string(lo) + " to " + std::to_string(hi);
  out = f;
  return {};
}

// "A4" = 440 Hz; letters C to B, an optional # or b, an octave from 0 to 9.
bool noteFrequency(const std::string& name, float& hz) {
  // Indexed by letter from A, but counted in semitones above C, because octave numbers change at
  // C.
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2) return false;
  const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return false;
  int semi = semis[letter - 'A'];
  std::size_t i = 1;
  if (name[i] == '#')
    semi++, i++;
  else if (name[i] == 'b')
    semi--, i++;
  // Exactly one digit must be left: "A", "A#" and "A10" all fail here. The size test comes first,
  // so name[i] is read only when it exists.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  const int octave = name[i] - '0';
  // A4 gives (4 + 1) * 12 + 9 = 69, the reference, hence 440 Hz; C4 gives 60, nine semitones
  // lower, about 261.6 Hz. Accidentals may cross the octave: Cb4 gives 59, the same as B3.
  const int midi = (octave + 1) * 12 + semi;
  hz = 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
  return true;
}

// A frequency, a glide {"from", "to"} or a note name; `needed` is false for noise.
std::string readPitch(const Json& obj, Note& n, bool needed) {
  const bool hasF = obj.contains("frequency"), hasS = obj.contains("sweep"), hasN = obj.contains("note");
  if (int(hasF) + int(hasS) + int(hasN) > 1) return "give only one of \"frequency\", \"sweep\" and \"note\"";
  if (hasF) {
    if (auto e = readNumber(obj, "frequency", n.from, 1, kMaxFrequency); !e.empty()) return e;
    // Equal ends make the glide in synthesise a constant pitch.
    n.to = n.from;
  } else if (hasS) {
    const Json& s = obj.at("sweep");
    if (!s.is_object() || !s.contains("from") || !s.contains("to"))
      return "\"sweep\" must be {\"from\": Hz, \"to\": Hz}";
    if (auto e = readNumber(s, "from", n.from, 1, kMaxFrequency); !e.empty()) return "sweep: " + e;
    if (auto e = readNumber(s, "to", n.to, 1, kMaxFrequency); !e.empty()) return "sweep: " + e;
  } else if (hasN) {
    const Json& v = obj.at("note");
    if (!v.is_string() || !noteFrequency(v.get<std::string>(), n.from))
      return "\"note\" must be a note name such as \"C4\", \"F#5\" or \"Bb3\"";
    n.to = n.from;
  } else if (needed) {
    return "a tone needs \"frequency\", \"sweep\" or \"note\"";
  }
  return {};
}

// Catches misspelt optional keys, which readNumber would take for missing and pass over without a
// word.
std::string checkKeys(const Json& obj, std::initializer_list<const char*> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) return "unknown key \"" + it.key() + "\"";
  }
  return {};
}

// Gain at `t` seconds into a note: attack, decay and sustain until `gate`, then a straight fall to
// 0 at `length`.
float envelopeAt(const Envelope& e, float t, float gate, float length) {
  auto ads = [&e](float x) {
    // With a zero attack this is never true for x >= 0, so there is no division by zero; the decay
    // test below works the same way.
    if (x < e.attack) return x / e.attack;
    x -= e.attack;
    // Falls from 1 to the sustain level: with sustain 0.5 and decay 0.2, x = 0.1 gives 1 - 0.5 *
    // 0.1 / 0.2 = 0.75.
    if (x < e.decay) return 1.0f - (1.0f - e.sustain) * x / e.decay;
    return e.sustain;
  };
  if (t < gate) return ads(t);
  const float tail = length - gate;
  if (tail <= 0) return 0;
  // The fall starts from the level reached at the gate, not from the sustain level, so a note
  // released during its attack or decay does not jump.
  return ads(gate) * std::max(0.0f, 1.0f - (t - gate) / tail);
}

// Rounds to the nearest sample. synthSampleCount and synthesise both count note by note through
// this, which keeps the reported length equal to the samples produced.
std::size_t samplesOf(float seconds) { return std::size_t(std::lround(double(seconds) * kSampleRate)); }

// The top byte is widened before its shift, since shifting it as an int could run into the sign
// bit.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

// An Ogg Vorbis length without decoding: the rate from the identification header and the sample
// count from the granule position of the last page.
float oggLength(const std::vector<unsigned char>& d, std::string& error) {
  // 27 bytes is the fixed part of an Ogg page header; requiring all of it keeps the reads of the
  // segment count and the granule position in bounds.
  auto isPage = [&d](std::size_t i) { return i + 27 <= d.size() && std::memcmp(&d[i], "OggS", 4) == 0; };
  if (!isPage(0)) return error = "not an Ogg file", -1.0f;
  const std::size_t segs = d[26];
  // The segment table, one byte per segment, lies between the fixed header and the page's data.
  const std::size_t body = 27 + segs;
  // 16 bytes reach to the end of the sample rate: packet type 1, "vorbis" 6, version 4, channels
  // 1, rate 4. The rate therefore starts at offset 12.
  if (body + 16 > d.size() || d[body] != 1 || std::memcmp(&d[body + 1], "vorbis", 6) != 0)
    return error = "not an Ogg Vorbis file", -1.0f;
  const std::uint32_t rate = le32(&d[body + 12]);
  if (rate == 0) return error = "an Ogg Vorbis file with a zero sample rate", -1.0f;
  // Searches backwards so that the first usable page found is the last in the file. isPage(0) has
  // passed, so the size is at least 27 and the subtraction cannot wrap.
  for (std::size_t i = d.size() - 27 + 1; i-- > 0;) {
    if (!isPage(i)) continue;
    std::uint64_t granule = 0;
    // The granule position is 8 bytes, little-endian, at offset 6 of the page, so it is gathered
    // from the highest byte down.
    for (int b = 7; b >= 0; --b) granule = (granule << 8) | d[i + 6 + std::size_t(b)];
    if (granule == ~std::uint64_t(0)) continue;  // a page on which no packet ends
    return float(double(granule) / rate);
  }
  return error = "an Ogg file without an end", -1.0f;
}

}  // namespace

// Pass a fresh Synth: absent optional keys keep the values already in `out`, and a failure can
// leave it partly filled.
std::string parseSynth(const Json& v, Synth& out) {
  if (!v.is_object()) return "expected a file name or a descriptor object";
  if (auto e = checkKeys(v, {"waveform", "frequency", "sweep", "note", "duration", "envelope", "volume", "notes"});
      !e.empty())
    return e;
  if (!v.contains("waveform")) return "a descriptor needs \"waveform\"";
  const Json& w = v.at("waveform");
  bool known = false;
  // is_string is tested first because get<std::string> throws on other types.
  for (Waveform c : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw, Waveform::Noise})
    if (w.is_string() && w.get<std::string>() == waveformName(c)) out.waveform = c, known = true;
  // The replace handler keeps dump from throwing when the text is not valid UTF-8.
  if (!known) return "unknown waveform " + w.dump(-1, ' ', false, Json::error_handler_t::replace) + " (sine, square, triangle, saw or noise)";
  const bool noise = out.waveform == Waveform::Noise;

  if (v.contains("envelope")) {
    const Json& e = v.at("envelope");
    if (!e.is_object()) return "\"envelope\" must be {\"attack\", \"decay\", \"sustain\", \"release\"}";
    if (auto k = checkKeys(e, {"attack", "decay", "sustain", "release"}); !k.empty()) return "envelope: " + k;
    // Sustain is a level from 0 to 1; the other three are times in seconds.
    for (auto [key, field, hi] :
         {std::tuple{"attack", &Envelope::attack, 60.0f}, std::tuple{"decay", &Envelope::decay, 60.0f},
          std::tuple{"sustain", &Envelope::sustain, 1.0f}, std::tuple{"release", &Envelope::release, 60.0f}})
      if (auto m = readNumber(e, key, out.envelope.*field, 0, hi); !m.empty()) return "envelope: " + m;
  }
  if (auto e = readNumber(v, "volume", out.volume, 0, 1); !e.empty()) return e;

  out.notes.clear();
  if (v.contains("notes")) {
    if (v.contains("duration") || v.contains("frequency") || v.contains("sweep") || v.contains("note"))
      return "with \"notes\", each note gives its own pitch and duration";
    const Json& list = v.at("notes");
    if (!list.is_array() || list.empty()) return "\"notes\" must be a list of notes";
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Json& nj = list[i];
      const std::string at = "note " + std::to_string(i) + ": ";
      if (!nj.is_object()) return at + "expected {\"note\" or \"frequency\", \"duration\"} or {\"rest\": seconds}";
      Note n;
      if (nj.contains("rest")) {
        if (auto k = checkKeys(nj, {"rest"}); !k.empty()) return at + k;
        if (auto e = readNumber(nj, "rest", n.duration, 0.001f, kMaxClipSeconds); !e.empty()) return at + e;
        n.rest = true;
      } else {
        if (auto k = checkKeys(nj, {"frequency", "sweep", "note", "duration", "volume"}); !k.empty()) return at + k;
        if (auto e = readPitch(nj, n, !noise); !e.empty()) return at + e;
        // Checked here because readNumber accepts a missing key.
        if (!nj.contains("duration")) return at + "a note needs \"duration\"";
        if (auto e = readNumber(nj, "duration", n.duration, 0.001f, kMaxClipSeconds); !e.empty()) return at + e;
        if (auto e = readNumber(nj, "volume", n.volume, 0, 1); !e.empty()) return at + e;
      }
      out.notes.push_back(n);
    }
  } else {
    // A descriptor without "notes" becomes a list of one note, so synthesise has a single form to
    // handle. Its "volume" was already read as the clip's volume, not the note's.
    Note n;
    if (auto e = readPitch(v, n, !noise); !e.empty()) return e;
    if (!v.contains("duration")) return "a descriptor needs \"duration\" (seconds) or \"notes\"";
    if (auto e = readNumber(v, "duration", n.duration, 0.001f, kMaxClipSeconds); !e.empty()) return e;
    out.notes.push_back(n);
  }
  // Each note is limited on its own, but the sum can still be too long: two notes of 400 s make
  // 800 s, over the limit of 600.
  double total = 0;
  for (const Note& n : out.notes) total += n.duration;
  if (total > kMaxClipSeconds) return "the clip is longer than " + std::to_string(int(kMaxClipSeconds)) + " s";
  return {};
}

std::size_t synthSampleCount(const Synth& s) {
  std::size_t n = 0;
  for (const Note& note : s.notes) n += samplesOf(note.duration);
  return n;
}

std::vector<float> synthesise(const Synth& s) {
  std::vector<float> out;
  out.reserve(synthSampleCount(s));
  // The phase runs on across notes so a melody has no clicks between them; noise uses its own
  // fixed seed so a clip sounds the same every run and leaves the game's random sequence alone.
  double phase = 0;
  std::uint32_t noise = 0x9E3779B9u;
  for (const Note& n : s.notes) {
    const std::size_t count = samplesOf(n.duration);
    // Taken from the rounded sample count rather than n.duration, so the envelope ends where the
    // samples do.
    const float length = float(count) / kSampleRate;
    // The release is part of the note's duration, not added to it: a 0.5 s note with a 0.2 s
    // release starts to fall at 0.3 s. A release longer than the note puts the gate at 0.
    const float gate = std::max(0.0f, length - s.envelope.release);
    for (std::size_t i = 0; i < count; ++i) {
      if (n.rest) {
        out.push_back(0);
        continue;
      }
      const float t = float(i) / kSampleRate;
      // Dividing by count - 1 makes the last sample land on n.to: 400 to 800 Hz over five samples
      // gives 400, 500, 600, 700, 800. A single sample would divide by zero, so it stays at
      // n.from.
      const float hz = n.from + (n.to - n.from) * (count > 1 ? float(i) / float(count - 1) : 0.0f);
      // The phase is counted in cycles and summed sample by sample, so it stays continuous while
      // the frequency changes. Only the fraction is kept, which the wave shapes below rely on.
      phase += double(hz) / kSampleRate;
      phase -= std::floor(phase);
      const float p = float(phase);
      float w = 0;
      switch (s.waveform) {
        case Waveform::Sine:
          w = std::sin(2.0f * float(M_PI) * p);
          break;
        case Waveform::Square:
          w = p < 0.5f ? 1.0f : -1.0f;
          break;
        case Waveform::Triangle:
          // Runs from -1 at p = 0 up to 1 at p = 0.5 and back down.
          w = 1.0f - 4.0f * std::fabs(p - 0.5f);
          break;
        case Waveform::Saw:
          w = 2.0f * p - 1.0f;
          break;
        case Waveform::Noise:
          // One xorshift step per sample. The state must not be zero, as it would then stay zero;
          // a non-zero seed never gets there. Pitch has no effect on noise.
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          w = float(noise) / 2147483648.0f - 1.0f;
          break;
      }
      const float sample = w * envelopeAt(s.envelope, t, gate, length) * n.volume * s.volume;
      out.push_back(std::clamp(sample, -1.0f, 1.0f));
    }
  }
  return out;
}

// The format is told from the leading bytes, not from the file extension. Returns seconds, or -1
// with the reason in `error`.
float fileLength(const std::string& path, std::string& error) {
  std::string bytes;
  if (!files::read(path, bytes)) return error = "cannot read the file", -1.0f;
  const std::vector<unsigned char> data(bytes.begin(), bytes.end());
  if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) return oggLength(data, error);
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 && std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    // The 1 hands `rw` to SDL, which closes it on failure too. `rw` only points into `data`, which
    // must outlive this call.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len))
      return error = std::string("a damaged WAV file: ") + SDL_GetError(), -1.0f;
    SDL_FreeWAV(buf);
    // A frame is one sample for every channel: 16-bit stereo takes 16 / 8 * 2 = 4 bytes, so 176400
    // bytes at 44100 Hz last 1 s.
    const int frameBytes = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frameBytes <= 0 || spec.freq <= 0) return error = "a WAV file without a usable format", -1.0f;
    return float(double(len) / frameBytes / spec.freq);
  }
  return error = "neither an OGG nor a WAV file", -1.0f;
}

std::vector<std::string> parseTable(const Json& table, const std::string& soundsDir,
                                    std::map<std::string, Clip, std::less<>>& out) {
  std::vector<std::string> problems;
  if (!table.is_object()) {
    problems.push_back("sounds.json: expected an object that maps clip names to sounds");
    return problems;
  }
  for (auto it = table.begin(); it != table.end(); ++it) {
    Clip c;
    c.name = it.key();
    const Json& v = it.value();
    // Null here means a synthesis descriptor; values that are neither string nor object also go
    // that way, and parseSynth refuses them.
    const Json* file = v.is_string() ? &v : (v.is_object() && v.contains("file") ? &v.at("file") : nullptr);
    if (file) {
      if (v.is_object() && v.size() != 1) {
        c.problem = "a file entry takes only \"file\"";
      } else if (!file->is_string() || file->get<std::string>().empty()) {
        c.problem = "\"file\" must be a file name in sounds/";
      } else {
        const std::string name = file->get<std::string>();
        std::string ext = std::filesystem::path(name).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        c.file = (std::filesystem::path(soundsDir) / name).string();
        std::string inside;
        // Tested before the file system is asked about the name; a refused name also loses its
        // path.
        if (std::string outside = contentFilePath("", "sounds", name, inside); !outside.empty())
          c.problem = "the file " + outside, c.file.clear();
        else if (ext != ".ogg" && ext != ".wav")
          c.problem = "the file \"" + name + "\" is neither .ogg nor .wav";
        else if (files::kind(c.file) != files::Kind::File)
          c.problem = "no file \"" + name + "\" in sounds/";
      }
    } else {
      c.problem = parseSynth(v, c.synth);
    }
    if (!c.problem.empty()) problems.push_back("sounds.json: " + c.name + ": " + c.problem);
    // Broken entries are stored too, so a lookup by name can still give the reason.
    out[c.name] = std::move(c);
  }
  return problems;
}

// Replaces the whole table, which invalidates Clip pointers obtained from find. Problems do not
// stop the load: the good entries are usable, and the table counts as loaded.
std::vector<std::string> Library::set(const Json& table, const std::string& soundsDir) {
  clips_.clear();
  auto problems = parseTable(table, soundsDir, clips_);
  loaded_ = true;
  generation_++;
  return problems;
}

void Library::clear() {
  clips_.clear();
  loaded_ = false;
  generation_++;
}

// Null for an unknown name. The pointer stays valid until the next set or clear, as map nodes do
// not move.
Clip* Library::find(const std::string& name) {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

// A negative c.length with no problem means not measured yet. A failure is written to c.problem,
// so later calls return at the first test and the warning is logged once.
float Library::length(Clip& c) {
  if (!c.problem.empty()) return -1;
  if (c.length >= 0) return c.length;
  if (c.file.empty()) {
    // Counted from the note durations, without synthesising anything.
    c.length = float(synthSampleCount(c.synth)) / kSampleRate;
  } else {
    std::string error;
    c.length = fileLength(c.file, error);
    if (c.length == 0) error = "the file holds no sound", c.length = -1;
    if (c.length < 0) {
      c.problem = error;
      log::warning("audio: the sound \"" + c.name + "\" cannot be played: " + error);
    }
  }
  return c.length;
}

// Null for file clips and broken ones. The samples are made once and shared, so a holder keeps
// them alive even after the table is replaced.
std::shared_ptr<const std::vector<std::int16_t>> Library::pcm(Clip& c) {
  if (!c.file.empty() || !c.problem.empty()) return nullptr;
  if (!c.pcm) {
    const std::vector<float> f = synthesise(c.synth);
    auto s = std::make_shared<std::vector<std::int16_t>>(f.size());
    // Scaling by 32767 keeps a full-scale 1.0 within 16 bits; 32768 would not fit. synthesise has
    // already clamped to -1..1.
    for (std::size_t i = 0; i < f.size(); ++i) (*s)[i] = std::int16_t(std::lround(f[i] * 32767.0f));
    c.pcm = std::move(s);
  }
  return c.pcm;
}

Library& library() {
  static Library l;
  return l;
}

}  // namespace ph::sound
