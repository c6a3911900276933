// Buses and the channel configurations "1-1 1-2 2-2".
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

TEST(Buses, OneMainAudioInputAndOutputAndNoEventBuses) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* component = instance->component();
  ASSERT_EQ(component->getBusCount(kAudio, kInput), 1);
  ASSERT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
  // Input and output must each describe a main audio bus at index 0.
  for (BusDirection dir : {kInput, kOutput}) {
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, dir, 0, info), kResultOk);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, dir);
    EXPECT_EQ(info.busType, kMain);
    // Before any arrangement is set the channel count may be 1 or 2; the test does not fix which.
    EXPECT_GE(info.channelCount, 1);
    EXPECT_LE(info.channelCount, 2);
    BusInfo none{};
    // Index 1 is just past the single bus, so the call must fail instead of describing another
    // one.
    EXPECT_NE(component->getBusInfo(kAudio, dir, 1, none), kResultOk);
  }
}

struct ArrangementCase {
  int in, out;
  bool accepted;
};

class ChannelConfigurations : public ::testing::TestWithParam<ArrangementCase> {};

// Offers one input and one output bus per case and compares the answer with the table. An accepted
// pair must also be readable afterwards, both as arrangements and as a channel count.
TEST_P(ChannelConfigurations, AreAcceptedExactlyAsListed) {
  const auto c = GetParam();
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  SpeakerArrangement in = vst3_host::arrangementFor(c.in);
  SpeakerArrangement out = vst3_host::arrangementFor(c.out);
  const tresult result = instance->processor()->setBusArrangements(&in, 1, &out, 1);
  // Any code other than kResultOk counts as a refusal, so the test does not depend on which one is
  // chosen.
  EXPECT_EQ(result == kResultOk, c.accepted) << c.in << "-" << c.out;
  if (c.accepted) {
    SpeakerArrangement got = 0;
    ASSERT_EQ(instance->processor()->getBusArrangement(kInput, 0, got), kResultOk);
    EXPECT_EQ(got, in);
    ASSERT_EQ(instance->processor()->getBusArrangement(kOutput, 0, got), kResultOk);
    EXPECT_EQ(got, out);
    BusInfo info{};
    ASSERT_EQ(instance->component()->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    // The bus information must follow the new arrangement: after 1-2 the output reports 2
    // channels, whatever it had before.
    EXPECT_EQ(info.channelCount, c.out);
  }
}

// The pair is what counts, not each side alone: 2-1 is refused although 2 inputs and 1 output both
// occur in accepted pairs. 0-2 covers an effect without input, and the 3 and 6 channel cases cover
// layouts beyond stereo.
INSTANTIATE_TEST_SUITE_P(Host, ChannelConfigurations,
                         ::testing::Values(ArrangementCase{1, 1, true}, ArrangementCase{1, 2, true},
                                           ArrangementCase{2, 2, true}, ArrangementCase{2, 1, false},
                                           ArrangementCase{6, 6, false}, ArrangementCase{2, 6, false},
                                           ArrangementCase{3, 3, false}, ArrangementCase{0, 2, false}),
                         [](const auto& info) {
                           // Gives names such as 1to2. A hyphen is not allowed in a test name,
                           // which is why the form differs from the failure message.
                           return std::to_string(info.param.in) + "to" + std::to_string(info.param.out);
                         });

TEST(Buses, RefusedArrangementLeavesTheLastAcceptedOne) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo;
  // Mono to stereo is set first because its two sides differ. The refused call swaps them, so a
  // half-applied request would show up as a stereo input or a mono output below.
  ASSERT_EQ(instance->processor()->setBusArrangements(&mono, 1, &stereo, 1), kResultOk);
  EXPECT_NE(instance->processor()->setBusArrangements(&stereo, 1, &mono, 1), kResultOk);
  SpeakerArrangement got = 0;
  ASSERT_EQ(instance->processor()->getBusArrangement(kInput, 0, got), kResultOk);
  EXPECT_EQ(got, SpeakerArr::kMono);
  ASSERT_EQ(instance->processor()->getBusArrangement(kOutput, 0, got), kResultOk);
  EXPECT_EQ(got, SpeakerArr::kStereo);
}

TEST(Buses, TwoInputBusesAreRefused) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // Stereo to stereo is accepted with one bus each way, so the refusal can be put down to the
  // second input bus.
  SpeakerArrangement ins[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement out = SpeakerArr::kStereo;
  EXPECT_NE(instance->processor()->setBusArrangements(ins, 2, &out, 1), kResultOk);
}

TEST(Buses, AcceptsOnly32And64BitSamples) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->processor()->canProcessSampleSize(kSample32), kResultOk);
  EXPECT_EQ(instance->processor()->canProcessSampleSize(kSample64), kResultOk);
  // 7 matches neither sample size constant, so it stands for any unknown value.
  EXPECT_NE(instance->processor()->canProcessSampleSize(7), kResultOk);
}

}  // namespace
