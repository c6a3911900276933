// Bus consistency, activation and the arrangements the effect accepts.
#include "tests/host/support/loaded_plugin.h"

#include <gtest/gtest.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace host_test;

namespace {

// Negotiates several layouts on one instance and compares three answers with each request: the
// channel counts in both bus infos and the output arrangement.
TEST(BusConsistency, ArrangementAndBusInfoAgreeForEveryAcceptedConfiguration) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  // The last two entries return to earlier layouts, so a count left over from stereo input or
  // output would show up.
  const std::pair<int, int> configs[] = {{1, 1}, {1, 2}, {2, 2}, {1, 2}, {1, 1}};
  for (const auto& [in, out] : configs) {
    SCOPED_TRACE(std::to_string(in) + "-" + std::to_string(out));
    SpeakerArrangement inArr = vst3_host::arrangementFor(in), outArr = vst3_host::arrangementFor(out);
    ASSERT_EQ(instance->processor()->setBusArrangements(&inArr, 1, &outArr, 1), kResultOk);
    BusInfo inInfo{}, outInfo{};
    ASSERT_EQ(instance->component()->getBusInfo(kAudio, kInput, 0, inInfo), kResultOk);
    ASSERT_EQ(instance->component()->getBusInfo(kAudio, kOutput, 0, outInfo), kResultOk);
    EXPECT_EQ(inInfo.channelCount, in);
    EXPECT_EQ(outInfo.channelCount, out);
    SpeakerArrangement got = 0;
    ASSERT_EQ(instance->processor()->getBusArrangement(kOutput, 0, got), kResultOk);
    // Compares the number of channels, not the exact speaker layout.
    EXPECT_EQ(SpeakerArr::getChannelCount(got), out);
  }
}

// Checks activation bus by bus, then runs audio to show that switching the main buses off and on
// again leaves the effect able to process.
TEST(BusConsistency, MainBusesActivateAndOthersDoNot) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  auto* component = instance->component();
  for (BusDirection dir : {kInput, kOutput}) {
    EXPECT_EQ(component->activateBus(kAudio, dir, 0, true), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, dir, 0, false), kResultOk);
    // Leaves the bus active, as the audio run below needs both main buses on.
    EXPECT_EQ(component->activateBus(kAudio, dir, 0, true), kResultOk);
    // Index 1 lies past the single main bus in each direction, and the next call asks for an event
    // bus. Any result other than kResultOk passes.
    EXPECT_NE(component->activateBus(kAudio, dir, 1, true), kResultOk);
    EXPECT_NE(component->activateBus(kEvent, dir, 0, true), kResultOk);
  }
  // The calls follow the VST3 order: arrangement and setup while inactive, then setActive, then
  // setProcessing. The runner's two channels each way and its block size of 256 must match what is
  // set here.
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  ASSERT_EQ(instance->processor()->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
  ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
  ASSERT_EQ(instance->processor()->setupProcessing(setup), kResultOk);
  ASSERT_EQ(component->setActive(true), kResultOk);
  ASSERT_EQ(instance->processor()->setProcessing(true), kResultOk);
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 2, 2, 256);
  // 4800 frames are a tenth of a second and no multiple of 256: 18 full blocks cover 4608 and
  // leave 192.
  const Signal out = runner.run(guitarInput(2, 4800, 48000.0), 256);
  EXPECT_EQ(vst3_host::firstNonNormal(out, true), "");
}

// Starts from mono to mono, so that a refused request which still altered a bus would show as a
// channel count other than 1.
TEST(BusConsistency, RefusedArrangementsAnswerFalseAndKeepTheBuses) {
  auto instance = newInstance();
  ASSERT_NE(instance, nullptr);
  SpeakerArrangement mono = SpeakerArr::kMono;
  ASSERT_EQ(instance->processor()->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  // Covers fewer outputs than inputs, layouts with more than two channels, and buses that exist
  // but carry no channels.
  const std::pair<SpeakerArrangement, SpeakerArrangement> refused[] = {
      {SpeakerArr::kStereo, SpeakerArr::kMono},  {SpeakerArr::k51, SpeakerArr::k51},
      {SpeakerArr::kMono, SpeakerArr::k51},      {SpeakerArr::k30Cine, SpeakerArr::k30Cine},
      {SpeakerArr::kEmpty, SpeakerArr::kStereo}, {SpeakerArr::kMono, SpeakerArr::kEmpty}};
  for (auto [in, out] : refused) {
    // Must be exactly kResultFalse; another error code fails. Both buses are read again after each
    // request, so the first one to disturb them is caught.
    EXPECT_EQ(instance->processor()->setBusArrangements(&in, 1, &out, 1), kResultFalse);
    BusInfo info{};
    ASSERT_EQ(instance->component()->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 1);
    ASSERT_EQ(instance->component()->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 1);
  }
  SpeakerArrangement stereo = SpeakerArr::kStereo;
  // Here one direction has no bus at all, a null array with count 0, unlike the kEmpty pairs above
  // that still pass one bus each way.
  EXPECT_EQ(instance->processor()->setBusArrangements(&mono, 1, nullptr, 0), kResultFalse);
  EXPECT_EQ(instance->processor()->setBusArrangements(nullptr, 0, &stereo, 1), kResultFalse);
}

}  // namespace
