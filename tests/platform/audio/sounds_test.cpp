// Synthesis, descriptors, file headers and the content check of sounds.json.
#include "platform/audio/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/audio.h"
#include "support/scratch_dir.h"

namespace ph::test {
namespace {

using ph::sound::Json;

// Synthesises tones from JSON descriptors and judges the samples by numbers, then writes small
// sound files and checks the lengths and error texts that come back. The synthesis tests share
// this helper, which parses and renders in one go; a parse error fails the test but the samples
// are still returned. Loudness and sign-change counts stand in for listening. The file tests build
// their headers byte by byte in scratch folders. The table of sounds is reached through free
// functions, so tests that load it set it back to empty at their end.
std::vector<float> make(const std::string& descriptor) {
  ph::sound::Synth s;
  const std::string e = ph::sound::parseSynth(Json::parse(descriptor), s);
  EXPECT_EQ(e, "") << descriptor;
  return ph::sound::synthesise(s);
}

// Root mean square over the half-open range from `from` to `to`; the default end is cut to the
// vector's size. Samples 0.5 and -0.5 give 0.5, where a plain mean would give 0.
float rms(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(v[i]) * v[i];
  // An empty range gives 0 instead of a division by zero, and testing first keeps the unsigned
  // difference from wrapping.
  return to > from ? float(std::sqrt(sum / double(to - from))) : 0.0f;
}

// Zero counts as positive, so 0.1, 0, -0.1 is one change and not two. Pairs start at `from + 1`,
// so a change right at the border of two ranges is counted in neither.
int signChanges(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, v.size());
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0) != (v[i] < 0);
  return n;
}

class Waveforms : public ::testing::TestWithParam<const char*> {};

TEST_P(Waveforms, GiveTheirLengthASignalAndSoftEdges) {
  // The waveform name is spliced between two raw strings. Noise gets the frequency too, so the
  // parser has to accept one there.
  const auto v = make(std::string(R"({"waveform": ")") + GetParam() + R"(", "frequency": 330, "duration": 0.25})");
  // This has to be an assertion that stops the test: front() and back() below are undefined on an
  // empty vector.
  ASSERT_EQ(v.size(), 11025u);  // 0.25 s at 44100 Hz
  // A full-scale sine has an rms of 0.707, a triangle or saw 0.577, so 0.2 leaves room for volume
  // and envelope but catches near silence.
  EXPECT_GT(rms(v), 0.2f);
  // ASSERT ends the loop at the first bad sample; EXPECT could report thousands.
  for (float x : v) ASSERT_LE(std::fabs(x), 1.0f);
  // The envelope's attack and release keep the ends from clicking.
  EXPECT_LT(std::fabs(v.front()), 0.01f);
  EXPECT_LT(std::fabs(v.back()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Each, Waveforms, ::testing::Values("sine", "square", "triangle", "saw", "noise"));

TEST(Synthesis, PitchFollowsFrequencyNoteAndSweep) {
  // A 440 Hz tone crosses zero 880 times a second, whether given in hertz or as A4.
  EXPECT_NEAR(signChanges(make(R"({"waveform": "sine", "frequency": 440, "duration": 1})")), 880, 4);
  EXPECT_NEAR(signChanges(make(R"({"waveform": "sine", "note": "A4", "duration": 1})")), 880, 4);
  // A5 is an octave above A4, 880 Hz, so the crossings double to 1760.
  EXPECT_NEAR(signChanges(make(R"({"waveform": "square", "note": "A5", "duration": 1})")), 1760, 4);
  const auto sweep = make(R"({"waveform": "sine", "sweep": {"from": 200, "to": 800}, "duration": 1})");
  // A straight-line sweep rises from 200 to 260 Hz here: 23 cycles with two crossings each make
  // 46.
  EXPECT_NEAR(signChanges(sweep, 0, 4410), 46, 3);        // 230 Hz on average over the first tenth of a second
  // From 740 to 800 Hz, 77 cycles make 154. A sweep by equal ratios would give about 149 and fail,
  // so this line pins the sweep as linear.
  EXPECT_NEAR(signChanges(sweep, 39690, 44100), 154, 3);  // 770 Hz over the last
}

TEST(Synthesis, AMelodyIsItsNotesAndRestsInOrder) {
  const auto v = make(
      R"({"waveform": "triangle", "volume": 0.5, "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.05},
                          "notes": [{"note": "C4", "duration": 0.5}, {"rest": 0.25}, {"frequency": 660, "duration": 0.25, "volume": 0.5}]})");
  // 0.5, 0.25 and 0.25 s add up to one second; the borders fall at samples 22050 and 33075.
  ASSERT_EQ(v.size(), 44100u);
  EXPECT_GT(rms(v, 0, 22050), 0.1f);
  // Exactly zero, so the first note's release has to end inside its own half second and not ring
  // on into the rest.
  EXPECT_EQ(rms(v, 22050, 33075), 0.0f);
  EXPECT_GT(rms(v, 33075), 0.03f);
  EXPECT_LT(rms(v, 33075), rms(v, 0, 22050));  // the last note is quieter
  // The descriptor's volume of 0.5 bounds every note; the small extra allows for float rounding.
  for (float x : v) ASSERT_LE(std::fabs(x), 0.5f + 1e-6f);
}

TEST(Synthesis, NoiseIsTheSameEveryTime) {
  const std::string d = R"({"waveform": "noise", "duration": 0.1})";
  // Two separate renderings have to match sample for sample, which random state carried from one
  // call to the next would break.
  EXPECT_EQ(make(d), make(d));
}

struct BadDescriptor {
  const char* json;
  // A fragment of the expected error, not the whole text.
  const char* mentions;
};

class BadDescriptors : public ::testing::TestWithParam<BadDescriptor> {};

TEST_P(BadDescriptors, AreRefusedWithAReason) {
  ph::sound::Synth s;
  const std::string e = ph::sound::parseSynth(Json::parse(GetParam().json), s);
  // An accepted descriptor fails here as well: its error is empty, and no fragment can be found in
  // it.
  EXPECT_NE(e.find(GetParam().mentions), std::string::npos) << "got: " << e;
}

// Each case breaks one rule. With `"notes": null` it is the key's presence that counts: frequency
// and duration alone would be fine, yet the descriptor is refused. Errors inside a melody carry
// the note's index, counted from 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescriptors,
    ::testing::Values(
        BadDescriptor{R"({"waveform": "sawtooth", "frequency": 1, "duration": 1})", "unknown waveform \"sawtooth\""},
        BadDescriptor{R"({"frequency": 440, "duration": 1})", "needs \"waveform\""},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440})", "needs \"duration\""},
        BadDescriptor{R"({"waveform": "sine", "duration": 1})", "needs \"frequency\""},
        BadDescriptor{R"({"waveform": "sine", "frequency": -5, "duration": 1})", "\"frequency\" must be"},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440, "duration": 0})", "\"duration\" must be"},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440, "duration": 1, "pitch": 2})", "unknown key \"pitch\""},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440, "sweep": {"from": 1, "to": 2}, "duration": 1})",
                      "only one of"},
        BadDescriptor{R"({"waveform": "sine", "note": "H2", "duration": 1})", "\"note\" must be"},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440, "duration": 1, "envelope": {"sustain": 2}})",
                      "envelope: \"sustain\""},
        BadDescriptor{R"({"waveform": "sine", "notes": []})", "\"notes\" must be"},
        BadDescriptor{R"({"waveform": "sine", "notes": [{"note": "C4"}]})", "note 0: a note needs \"duration\""},
        BadDescriptor{R"({"waveform": "sine", "duration": 1, "notes": [{"note": "C4", "duration": 1}]})",
                      "each note gives"},
        BadDescriptor{R"({"waveform": "sine", "frequency": 440, "duration": 599, "notes": null})", "each note gives"},
        BadDescriptor{R"([1, 2])", "expected a file name or a descriptor"}));

// A WAV file of `seconds` of silence, 16-bit mono at 8000 Hz.
void writeWav(const std::string& path, float seconds) {
  // Two bytes a sample: 0.5 s gives 4000 samples and 8000 bytes.
  const std::uint32_t samples = std::uint32_t(seconds * 8000), bytes = samples * 2;
  std::ofstream f(path, std::ios::binary);
  // WAV numbers are little-endian and these helpers write memory order, so they rely on a
  // little-endian host.
  auto u32 = [&f](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f << "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data chunk's header make 36, plus the samples.
  u32(36 + bytes);
  f << "WAVEfmt ";
  // The format chunk's 16 bytes follow: PCM, one channel, 8000 samples and 16000 bytes a second, 2
  // bytes a frame, 16 bits a sample. These have to agree with each other and with the data size.
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  f << "data";
  u32(bytes);
  f << std::string(bytes, '\0');
}

// The two Ogg pages the length is read from: the Vorbis identification header and a last page.
void writeOgg(const std::string& path, std::uint32_t rate, std::uint64_t samples) {
  std::string d;
  auto page = [&d](std::uint8_t type, std::uint64_t granule, const std::string& packet) {
    d += "OggS";
    d += char(0);
    d += char(type);
    // The granule position, the count of samples up to this page, goes out low byte first whatever
    // the host's order.
    for (int i = 0; i < 8; ++i) d += char((granule >> (8 * i)) & 0xff);
    d += std::string(12, '\0');  // serial, sequence, checksum
    // One segment, whose length is a single byte; a packet therefore has to stay below 255 bytes,
    // the value that means "continued".
    d += char(1);
    d += char(packet.size());
    d += packet;
  };
  // The hex escape ends at "v", which is no hex digit, so this is byte 1 followed by "vorbis".
  std::string id = "\x01vorbis";
  id += std::string(4, '\0');
  id += char(2);  // channels
  for (int i = 0; i < 4; ++i) id += char((rate >> (8 * i)) & 0xff);
  id += std::string(13, '\0');
  // Page type 2 marks the start of the stream and 4 its end.
  page(2, 0, id);
  // A reader that stopped at this middle page would report half the length, 1 s instead of 2 for
  // b.ogg.
  page(0, samples / 2, std::string(20, 'x'));
  page(4, samples, std::string(20, 'y'));
  std::ofstream(path, std::ios::binary) << d;
}

TEST(SoundFiles, LengthsComeFromTheHeaders) {
  ph::test::ScratchDir dir;
  std::string error;
  writeWav(dir.file("a.wav"), 0.5f);
  EXPECT_NEAR(ph::sound::fileLength(dir.file("a.wav"), error), 0.5f, 1e-4f);
  writeOgg(dir.file("b.ogg"), 44100, 88200);
  EXPECT_NEAR(ph::sound::fileLength(dir.file("b.ogg"), error), 2.0f, 1e-4f);

  // The length is given because the text holds zero bytes; without it the string would end after
  // five characters.
  const std::string damagedWav("RIFF\x10\0\0\0WAVEjunk", 16);
  for (const std::string& bad : {damagedWav, std::string("OggS but nothing more to it"), std::string("ID3 an mp3")}) {
    std::ofstream(dir.file("bad"), std::ios::binary) << bad;
    // Cleared in each round, or the message of the file before could satisfy the check below.
    error.clear();
    EXPECT_LT(ph::sound::fileLength(dir.file("bad"), error), 0) << bad;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_LT(ph::sound::fileLength(dir.file("absent.wav"), error), 0);

  // A real Vorbis file: 0.25 s at 22050 Hz.
  EXPECT_NEAR(ph::sound::fileLength(PH_TEST_DIR "/platform/audio/fixtures/tone.ogg", error), 0.25f, 1e-3f);
}

TEST(SoundFiles, TheCheckNamesEveryBrokenEntryAndTheLoadPlaysTheRest) {
  ph::test::ScratchDir content;
  std::filesystem::create_directories(content.path / "sounds");
  writeWav(content.file("sounds/door.wav"), 0.25f);
  writeOgg(content.file("sounds/music.ogg"), 22050, 22050 * 8);
  std::ofstream(content.file("sounds/broken.wav"), std::ios::binary) << std::string("RIFF\x10\0\0\0WAVEjunk", 16);
  std::ofstream(content.file("sounds/song.mp3")) << "ID3";
  std::ofstream(content.file("sounds.json")) << R"({
    "door": "door.wav",
    "music": {"file": "music.ogg"},
    "click": {"waveform": "square", "frequency": 1200, "duration": 0.04},
    "gone": "gone.ogg",
    "broken": "broken.wav",
    "mp3": "song.mp3",
    "typo": {"wavefrom": "sine", "frequency": 1, "duration": 1}
  })";

  // The damaged file is reported last although "broken" sorts before "gone": problems with entries
  // and file names come first, those found in a file's contents after them.
  const auto problems = ph::audio::checkSounds(content.path.string());
  ASSERT_EQ(problems.size(), 4u);
  // rfind with position 0 is a "starts with" test, leaving the rest of the message free.
  EXPECT_EQ(problems[0].rfind("sounds.json: gone: no file \"gone.ogg\"", 0), 0u) << problems[0];
  EXPECT_EQ(problems[1].rfind("sounds.json: mp3: the file \"song.mp3\" is neither", 0), 0u) << problems[1];
  EXPECT_EQ(problems[2].rfind("sounds.json: typo: unknown key \"wavefrom\"", 0), 0u) << problems[2];
  EXPECT_EQ(problems[3].rfind("sounds.json: broken: a damaged WAV file", 0), 0u) << problems[3];

  ph::audio::loadSounds(content.path.string());
  EXPECT_NEAR(ph::audio::clipLength("door"), 0.25f, 1e-4f);
  EXPECT_NEAR(ph::audio::clipLength("music"), 8.0f, 1e-4f);
  EXPECT_NEAR(ph::audio::clipLength("click"), 0.04f, 1e-4f);
  EXPECT_EQ(ph::audio::checkClip("click"), "");
  for (const char* bad : {"gone", "broken", "typo", "unknown"}) EXPECT_NE(ph::audio::checkClip(bad), "") << bad;
  // Empties the table, so no later test finds these sounds.
  ph::audio::setSounds(Json::object(), "");
}

TEST(SoundFiles, AFolderWithoutSoundsOrWithBadJsonGivesAnEmptyTable) {
  ph::test::ScratchDir content;
  // A missing sounds.json is no problem in itself; only asking for a sound by name gives an error.
  EXPECT_TRUE(ph::audio::loadSounds(content.path.string()).empty());
  EXPECT_EQ(ph::audio::checkClip("click"), "no sound \"click\" in sounds.json");
  std::ofstream(content.file("sounds.json")) << "{\"click\": ";
  const auto problems = ph::audio::checkSounds(content.path.string());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("sounds.json:1: not valid JSON", 0), 0u) << problems[0];
  ph::audio::setSounds(Json::object(), "");
}

}  // namespace
}  // namespace ph::test
