// The state contract: the 52-byte component state, the host's stream rules,
// and bypass and sound across save and restore.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

// Writing, reading and the host's stream rules.
namespace {

// Indexed by ParamID. Every value lies in its range and the two switches are exactly 1, so loading
// clamps and rounds nothing; the tests that compare bytes after a save depend on that.
const std::array<double, 6> kCustom{-7.5, 2.5, 8.0, 1.0, 1.0, 3.3};

// The flag defaults to 0 because a save after a mere restore writes 0. custom() can thus be
// compared directly with saveState, while custom(1) would differ.
State custom(std::int32_t bypass = 0) {
  State s;
  s.values = kCustom;
  s.bypass = bypass;
  return s;
}

// Checks the values as the host sees them, converted to the 0 to 1 scale: Tone's 2.5 on a range of
// 0 to 10 has to read 0.25. Bypass is not among the six and is checked separately by the tests.
void expectControllerShows(PluginInstance& instance, const std::array<double, 6>& plain) {
  for (ParamID id = 0; id < 6; ++id) EXPECT_NEAR(instance.normalized(id), toNormalized(id, plain[id]), 1e-12) << id;
}

TEST(State, DefaultStateIsTheSixDefaultsAndAZeroFlag) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Starts as an error, so the check fails if saveState never stores a result.
  tresult result = kInternalError;
  const auto bytes = instance->saveState(&result);
  EXPECT_EQ(result, kResultOk);
  State expected;
  expected.values = kDefaults;
  EXPECT_EQ(bytes, encodeState(expected));
  // Six doubles of eight bytes are 48, and the 32-bit bypass flag adds four.
  ASSERT_EQ(bytes.size(), 52u);
  // Tone's 5.0 as the eight bytes a little-endian double has.
  const std::vector<std::uint8_t> tone{0, 0, 0, 0, 0, 0, 0x14, 0x40};
  // Tone is the second value and fills bytes 8 to 15. Writing its bytes out checks the layout
  // without encodeState, which could share a mistake with the helper that reads it.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 16), tone);
}

TEST(State, RestoresAWrittenStateByteForByte) {
  auto first = newInstance();
  ASSERT_NE(first, nullptr);
  const auto bytes = encodeState(custom());
  ASSERT_EQ(first->loadState(bytes), kResultOk);
  EXPECT_EQ(first->saveState(), bytes);
  expectControllerShows(*first, kCustom);
  // The second instance loads what the first has saved, not the original bytes, so a saved state
  // is shown to be valid input as well.
  auto second = newInstance();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->loadState(first->saveState()), kResultOk);
  EXPECT_EQ(second->saveState(), bytes);
}

// The restored flag reaches the parameter shown to the host, while the saved flag reflects what
// processing uses. The two differ until the host sends the parameter back with a process call.
TEST(State, RestoreSetsTheBypassParameterButNotTheProcessingFlag) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_EQ(instance->loadState(encodeState(custom(1))), kResultOk);
  EXPECT_EQ(instance->normalized(kParamBypass), 1.0);
  EXPECT_EQ(decodeState(instance->saveState()).bypass, 0);
}

TEST(State, ExtraBytesAreIgnored) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto bytes = encodeState(custom());
  // Appends 248 non-zero bytes. If any of them were taken for a value or for the flag, the saved
  // state would differ.
  bytes.resize(300, 0xAB);
  ASSERT_EQ(instance->loadState(bytes), kResultOk);
  EXPECT_EQ(instance->saveState(), encodeState(custom()));
}

TEST(State, FortyEightByteStreamRestoresTheValuesWithAZeroFlag) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Only the six values, with no flag after them. A stream that simply ends there counts as
  // success with bypass off, and the next save writes the full 52 bytes again.
  ASSERT_EQ(instance->loadState(encodeValues({kCustom.begin(), kCustom.end()})), kResultOk);
  EXPECT_EQ(instance->saveState(), encodeState(custom()));
  EXPECT_EQ(instance->normalized(kParamBypass), 0.0);
}

TEST(State, FortyEightBytesWithAFailingFlagReadAnswersFalse) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  vst3_host::MemoryStream stream(encodeValues({kCustom.begin(), kCustom.end()}));
  // The six values can be read, and only the read of the flag at offset 48 fails. Unlike a stream
  // that ends there, a read error makes setState answer false.
  stream.failReadsFrom(48);
  EXPECT_EQ(instance->component()->setState(&stream), kResultFalse);
  // The values were restored before the flag read.
  EXPECT_EQ(decodeState(instance->saveState()).values, kCustom);
}

TEST(State, ValuesAreClampedAndSwitchesRounded) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  State stored;
  // One entry for each rule: -30 rises to -20, 12 and 10.5 drop to 10, -1 rises to 0, and the
  // switches round at the middle, 0.5 to 1 and 0.49 to 0.
  stored.values = {-30.0, 12.0, -1.0, 0.5, 0.49, 10.5};
  ASSERT_EQ(instance->loadState(encodeState(stored)), kResultOk);
  const std::array<double, 6> expected{-20.0, 10.0, 0.0, 1.0, 0.0, 10.0};
  EXPECT_EQ(decodeState(instance->saveState()).values, expected);
  expectControllerShows(*instance, expected);
}

TEST(State, StreamsTooShortForTheSixValuesAreRefusedAndChangeNothing) {
  // From an empty stream to one byte short of 48. The 40-byte case holds five complete values and
  // must still be refused, so nothing may be applied before all six have been read.
  for (size_t size : {0u, 7u, 20u, 40u, 47u}) {
    SCOPED_TRACE(size);
    auto instance = newInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->loadState(encodeState(custom())), kResultOk);
    // Each value differs from its counterpart in kCustom, so applying even one of them would be
    // noticed.
    auto bytes = encodeState(State{{1.0, 9.0, 9.0, 0.0, 0.0, 9.0}, 0});
    bytes.resize(size);
    EXPECT_EQ(instance->loadState(bytes), kResultFalse);
    EXPECT_EQ(instance->saveState(), encodeState(custom()));
    expectControllerShows(*instance, kCustom);
  }
}

TEST(State, ValuesThatAreNotNumbersAreRefusedAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Puts the NaN in each position in turn. With it in the last place, five good values come first,
  // so all six have to be checked before any is stored. Clamping would not do, as every ordered
  // comparison with a NaN is false.
  for (size_t index = 0; index < 6; ++index) {
    SCOPED_TRACE(index);
    auto instance = newInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->loadState(encodeState(custom())), kResultOk);
    State broken;
    broken.values = kDefaults;
    broken.values[index] = nan;
    EXPECT_EQ(instance->loadState(encodeState(broken)), kResultFalse);
    EXPECT_EQ(instance->saveState(), encodeState(custom()));
    expectControllerShows(*instance, kCustom);
  }
}

TEST(State, AfterARestoreTheSoundFollowsTheRestoredSettings) {
  // Restored settings and the same settings sent as automation end up at
  // the same sound once the conditioning has settled; the defaults do not.
  ProcessConfig config;
  config.sampleSize = kSample64;
  config.inputChannels = 1;
  config.outputChannels = 1;
  const Signal input = guitarInput(1, 48000 * 4, 48000.0);
  auto restored = newInstance();
  ASSERT_NE(restored, nullptr);
  // The state is loaded before the instance is prepared, so the settings have to survive the
  // set-up for processing.
  ASSERT_EQ(restored->loadState(encodeState(custom())), kResultOk);
  ASSERT_EQ(restored->prepare(config), kResultOk);
  vst3_host::AudioRunner runner(*restored->processor(), kSample64, 1, 1, 512);
  const Signal fromState = runner.run(input, 512);
  std::vector<std::pair<ParamID, double>> settings;
  for (ParamID id = 0; id < 6; ++id) settings.emplace_back(id, toNormalized(id, kCustom[id]));
  const Signal fromQueues = render(config, input, 512, settings);
  const Signal defaults = render(config, input, 512);
  // Three of the four seconds are left for settling, and only the last one is compared.
  const size_t settled = 48000 * 3;
  const double toQueues = vst3_host::maxDifference(fromState, fromQueues, settled);
  const double toDefaults = vst3_host::maxDifference(fromState, defaults, settled);
  // The bound is relative to the distance from the defaults. Because it is a strict less-than, the
  // test also fails if the settings make no audible difference, since 0 < 0 is false.
  EXPECT_LT(toQueues, 0.01 * toDefaults) << toQueues << " vs " << toDefaults;
}

TEST(State, ReadErrorsEndTheStreamExceptForWavelab) {
  // The first read delivers all 52 bytes but reports an error.
  const struct {
    const char* host;
    tresult expected;
  } cases[] = {{"Velkor Test Host", kResultFalse}, {"WaveLab", kResultOk}, {"WaveLab Elements", kResultFalse}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    // The host name is given when the instance is created, because the tolerance for read errors
    // depends on it.
    auto instance = newInstance(c.host);
    ASSERT_NE(instance, nullptr);
    vst3_host::MemoryStream stream(encodeState(custom()));
    stream.failReads(0, 0);
    EXPECT_EQ(instance->component()->setState(&stream), c.expected);
    if (c.expected == kResultOk) {
      EXPECT_EQ(instance->saveState(), encodeState(custom()));
    } else {
      // Although all 52 bytes arrived, the reported error discards them, and the fresh instance
      // stays at its defaults.
      EXPECT_EQ(decodeState(instance->saveState()).values, kDefaults);
    }
  }
}

TEST(State, WhenEveryReadReportsAnErrorOnlyWavelabKeepsTheValues) {
  // Every read delivers its bytes but reports an error, the flag's too.
  const struct {
    const char* host;
    bool restored;
  } cases[] = {{"WaveLab Pro 12", true}, {"WaveLab Elements 12", false}, {"Ardour", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    auto instance = newInstance(c.host);
    ASSERT_NE(instance, nullptr);
    vst3_host::MemoryStream stream(encodeState(custom()));
    // The upper bound is far above the number of reads a 52-byte stream needs, so no read escapes
    // the error.
    stream.failReads(0, 1000);
    // The answer is false for the tolerant host too: its values are accepted despite the errors,
    // but the failing read of the flag still decides the result.
    EXPECT_EQ(instance->component()->setState(&stream), kResultFalse);
    EXPECT_EQ(decodeState(instance->saveState()).values, c.restored ? kCustom : kDefaults);
  }
}

TEST(State, LongStreamsAreReadInPiecesOfAtMost128Bytes) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto bytes = encodeState(custom());
  // At 128 bytes a read, seven full pieces give 896 bytes and an eighth brings the remaining 104.
  // The expected count of reads depends on this piece size.
  bytes.resize(1000, 0);
  vst3_host::MemoryStream stream(bytes);
  ASSERT_EQ(instance->component()->setState(&stream), kResultOk);
  // 1000 bytes: eight reads with data, one that ends the loop, one for the flag.
  EXPECT_EQ(stream.readCalls(), 10);
  EXPECT_EQ(instance->saveState(), encodeState(custom()));
}

TEST(State, FailedWritesAreNotReported) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  vst3_host::MemoryStream stream;
  stream.failWrites(true);
  // The host gets success even though no byte was stored, so the result of getState can't tell it
  // whether the save is complete.
  EXPECT_EQ(instance->component()->getState(&stream), kResultOk);
  EXPECT_TRUE(stream.bytes().empty());
}

TEST(State, ControllerComponentStateDoesNothing) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // The values and the flag both differ from the defaults, so the checks below would notice if the
  // controller used any part of the stream.
  vst3_host::MemoryStream in(encodeState(custom(1)));
  EXPECT_EQ(instance->controller()->setComponentState(&in), kResultOk);
  State defaults;
  defaults.values = kDefaults;
  EXPECT_EQ(instance->saveState(), encodeState(defaults));
  expectControllerShows(*instance, kDefaults);
  EXPECT_EQ(instance->normalized(kParamBypass), 0.0);
}

}  // namespace

// Bypass across save and restore, and states that re-serialise byte for byte.
namespace {

TEST(Persistence, BypassSurvivesSaveAndRestoreThroughTheHostParameter) {
  ProcessConfig config;
  config.sampleSize = kSample32;
  auto original = newProcessingInstance(config);
  ASSERT_NE(original, nullptr);
  vst3_host::AudioRunner runner(*original->processor(), kSample32, 2, 2, 256);
  Signal input = guitarInput(2, 256, 48000.0);
  for (auto& ch : input)
    for (auto& v : ch) v = static_cast<float>(v);
  Signal out = vst3_host::makeSignal(2, 256);
  vst3_host::ParameterChanges changes;
  changes.add(kParamBypass, 0, 1.0);
  // Drive changes in the same call as bypass, so the saved state carries a changed value as well
  // as the flag, and both must return.
  changes.add(kParamDrive, 0, 0.9);
  ASSERT_EQ(runner.process(256, input, 0, out, &changes), kResultOk);
  const auto saved = original->saveState();
  ASSERT_EQ(decodeState(saved).bypass, 1);

  auto restored = newInstance();
  ASSERT_NE(restored, nullptr);
  ASSERT_EQ(restored->loadState(saved), kResultOk);
  // The host sees bypass on; it hands it back with the audio, as hosts do.
  EXPECT_EQ(restored->normalized(kParamBypass), 1.0);
  ASSERT_EQ(restored->prepare(config), kResultOk);
  vst3_host::AudioRunner again(*restored->processor(), kSample32, 2, 2, 256);
  // Removes the earlier Drive change. The second instance must get its Drive from the restored
  // state, with bypass as the only parameter sent.
  changes.clear();
  changes.add(kParamBypass, 0, restored->normalized(kParamBypass));
  ASSERT_EQ(again.process(256, input, 0, out, &changes), kResultOk);
  EXPECT_EQ(out, input);
  // The flag is 1 in this save only because processing has received bypass from the host; straight
  // after loadState it would have been 0.
  EXPECT_EQ(restored->saveState(), saved);
}

TEST(Persistence, RestoringALiveStateDoesNotBypassProcessingByItself) {
  ProcessConfig config;
  config.sampleSize = kSample64;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  State bypassed;
  bypassed.values = kDefaults;
  bypassed.bypass = 1;
  // Loads into an instance that is already set up for processing, where the flag might otherwise
  // take effect at once. No parameter changes follow, so the audio must still be processed.
  ASSERT_EQ(instance->loadState(encodeState(bypassed)), kResultOk);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 2, 2, 256);
  const Signal input = guitarInput(2, 256, 48000.0);
  Signal out = vst3_host::makeSignal(2, 256);
  ASSERT_EQ(runner.process(256, input, 0, out, nullptr), kResultOk);
  EXPECT_NE(out, input);
  EXPECT_EQ(decodeState(instance->saveState()).bypass, 0);
}

TEST(Persistence, RandomValidStatesReserialiseByteForByte) {
  std::mt19937 rng(2024);
  // The same two instances serve all 200 rounds, so a value left over from an earlier round would
  // show up in a later one.
  auto instance = newInstance();
  auto other = newInstance();
  ASSERT_NE(instance, nullptr);
  ASSERT_NE(other, nullptr);
  for (int round = 0; round < 200; ++round) {
    State state;
    for (ParamID id = 0; id < 6; ++id) {
      // Switches are rounded on loading, so only 0 and 1 can come back unchanged. The other
      // parameters are drawn from within their ranges, where clamping leaves them alone.
      if (id == kParamTight || id == kParamClipping) {
        state.values[id] = static_cast<double>(rng() % 2);
      } else {
        std::uniform_real_distribution<double> value(kRanges[id].minimum, kRanges[id].maximum);
        state.values[id] = value(rng);
      }
    }
    const auto bytes = encodeState(state);
    ASSERT_EQ(instance->loadState(bytes), kResultOk);
    const auto once = instance->saveState();
    // The flag goes only to the host parameter; values come back bit for bit.
    ASSERT_EQ(std::vector<std::uint8_t>(once.begin(), once.begin() + 48),
              std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 48))
        << round;
    // The state saved by the first instance passes through a second one, this time with the flag
    // included in the comparison, as it is already 0 in that save.
    ASSERT_EQ(other->loadState(once), kResultOk);
    ASSERT_EQ(other->saveState(), once) << round;
  }
}

TEST(Persistence, StateSavedWhileProcessingRestoresTheSameSound) {
  ProcessConfig config;
  config.sampleSize = kSample64;
  config.inputChannels = 1;
  config.outputChannels = 1;
  auto instance = newProcessingInstance(config);
  ASSERT_NE(instance, nullptr);
  vst3_host::AudioRunner runner(*instance->processor(), kSample64, 1, 1, 512);
  const Signal input = guitarInput(1, 24000, 48000.0);
  runner.run(
      input, [](int) { return 512; },
      [](int block, int, int, vst3_host::ParameterChanges& changes) {
        if (block == 3) {
          // The second argument is the frame within the block, so with blocks of 512 this change
          // falls on frame 3 * 512 + 17 = 1553 of the input. The changes arrive at different
          // frames inside one block, and the save must hold the final values.
          changes.add(kParamDrive, 17, 0.8);
          changes.add(kParamTone, 100, 0.35);
          changes.add(kParamClipping, 0, 1.0);
        }
      });
  const auto saved = instance->saveState();
  auto a = newInstance();
  auto b = newInstance();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->loadState(saved), kResultOk);
  ASSERT_EQ(b->loadState(saved), kResultOk);
  ASSERT_EQ(a->prepare(config), kResultOk);
  ASSERT_EQ(b->prepare(config), kResultOk);
  vst3_host::AudioRunner ra(*a->processor(), kSample64, 1, 1, 512), rb(*b->processor(), kSample64, 1, 1, 512);
  // Compares the two restored instances with each other, not with the original, whose parameters
  // changed on the way and whose history differs.
  EXPECT_EQ(ra.run(input, 512), rb.run(input, 512));
  // Confirms that the automation was in the saved state, so the match above was not made with
  // untouched settings.
  EXPECT_EQ(decodeState(saved).values[kParamClipping], 1.0);
}

}  // namespace
