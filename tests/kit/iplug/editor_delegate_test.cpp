/*
 * Checks how the editor delegate runs its parameter hooks and turns parameter values into bytes
 * and back. RecordingDelegate overrides the hooks and logs their arguments, ChunkOf builds a state
 * from plain doubles, and ValuesOf reads the parameters back. A state is one double per parameter
 * in index order. Reading it either applies the whole set and runs the hooks or answers -1 and
 * leaves values and hooks alone.
 */
#include "kit/iplug/ieditor_delegate.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using iplug::EParamSource;
using iplug::IByteChunk;

namespace {

// Three parameters: a dB knob, a 0..10 knob and a switch; records the hooks.
class RecordingDelegate : public iplug::IEditorDelegate {
 public:
  RecordingDelegate() : IEditorDelegate(3) {
    GetParam(0)->InitDouble("Gain", 0.0, -20.0, 20.0, 0.1, "dB");
    GetParam(1)->InitDouble("Tone", 5.0, 0.0, 10.0, 0.1);
    GetParam(2)->InitBool("Switch", false);
  }
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override {
    calls.push_back({paramIdx, source});
    offsets.push_back(sampleOffset);
    // Passes the call on after logging it, so that what the base class does in this hook still
    // happens.
    IEditorDelegate::OnParamChange(paramIdx, source, sampleOffset);
  }
  void OnParamChange(int paramIdx) override { plain.push_back(paramIdx); }
  void OnParamChangeUI(int paramIdx, EParamSource source) override { ui.push_back({paramIdx, source}); }

  std::vector<std::pair<int, EParamSource>> calls;
  std::vector<int> offsets;
  std::vector<int> plain;
  std::vector<std::pair<int, EParamSource>> ui;
};

IByteChunk ChunkOf(const std::vector<double>& values) {
  IByteChunk chunk;
  // Put takes an address, so the loop binds by reference to the stored double.
  for (const double& v : values) chunk.Put(&v);
  return chunk;
}

std::vector<double> ValuesOf(const RecordingDelegate& d) {
  return {d.GetParam(0)->Value(), d.GetParam(1)->Value(), d.GetParam(2)->Value()};
}

TEST(EditorDelegate, ParamResetRunsEveryHookInIndexOrder) {
  RecordingDelegate d;
  d.OnParamReset(iplug::kReset);
  ASSERT_EQ(d.calls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.calls[static_cast<std::size_t>(i)], std::make_pair(i, iplug::kReset));
    // The reset belongs to no place in an audio block, and -1 stands for that.
    EXPECT_EQ(d.offsets[static_cast<std::size_t>(i)], -1);
    EXPECT_EQ(d.plain[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(d.ui[static_cast<std::size_t>(i)], std::make_pair(i, iplug::kReset));
  }
  EXPECT_EQ(static_cast<int>(iplug::kPresetRecall), 2);
}

TEST(EditorDelegate, SerializesPlainValuesAsDoublesInIndexOrder) {
  RecordingDelegate d;
  d.GetParam(0)->Set(-6.5);
  d.GetParam(2)->Set(1.0);
  IByteChunk chunk;
  ASSERT_TRUE(d.SerializeState(chunk));
  ASSERT_EQ(chunk.Size(), 24);
  double v[3];
  std::memcpy(v, chunk.GetData(), sizeof(v));
  EXPECT_DOUBLE_EQ(v[0], -6.5);
  EXPECT_DOUBLE_EQ(v[1], 5.0);
  EXPECT_DOUBLE_EQ(v[2], 1.0);
}

TEST(EditorDelegate, UnserializeConstrainsEachValueAndRunsTheHooksAsPresetRecall) {
  RecordingDelegate d;
  // -30 is clamped to -20 and 12 to 10, and the switch rounds 0.5 up to 1. The fourth value is
  // left unread, so the answer is 3 * 8 = 24.
  const IByteChunk chunk = ChunkOf({-30.0, 12.0, 0.5, 99.0});  // one extra value
  EXPECT_EQ(d.UnserializeState(chunk, 0), 24);
  EXPECT_EQ(ValuesOf(d), (std::vector<double>{-20.0, 10.0, 1.0}));
  ASSERT_EQ(d.calls.size(), 3u);
  for (const auto& call : d.calls) EXPECT_EQ(call.second, iplug::kPresetRecall);
}

TEST(EditorDelegate, UnserializeFromAnOffset) {
  RecordingDelegate d;
  const IByteChunk chunk = ChunkOf({123.0, 3.0, 4.0, 0.0});
  // Starting at byte 8 skips 123.0, and three doubles later the position is 8 + 24 = 32.
  EXPECT_EQ(d.UnserializeParams(chunk, 8), 32);
  EXPECT_EQ(ValuesOf(d), (std::vector<double>{3.0, 4.0, 0.0}));
}

TEST(EditorDelegate, ShortOrNotANumberStateChangesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In {1.0, nan, 0.0} the first value is good, yet parameter 0 must keep its 3.0. Setting values
  // one by one while reading would fail here.
  const std::vector<std::vector<double>> bad = {{}, {1.0}, {1.0, 2.0}, {1.0, nan, 0.0}, {nan, 2.0, 1.0}};
  for (const auto& values : bad) {
    RecordingDelegate d;
    d.GetParam(0)->Set(3.0);
    EXPECT_EQ(d.UnserializeParams(ChunkOf(values), 0), -1) << values.size();
    EXPECT_EQ(ValuesOf(d), (std::vector<double>{3.0, 5.0, 0.0}));
    EXPECT_TRUE(d.calls.empty());
  }
  RecordingDelegate d;
  IByteChunk partial = ChunkOf({1.0, 2.0});
  const std::uint8_t tail[4] = {0, 0, 0, 0};
  // 16 + 4 = 20 bytes, short of the 24 needed, so a partly present third value counts as missing.
  partial.PutBytes(tail, 4);  // 20 bytes
  EXPECT_EQ(d.UnserializeParams(partial, 0), -1);
  EXPECT_EQ(ValuesOf(d), (std::vector<double>{0.0, 5.0, 0.0}));
  // The chunk itself is long enough here; the negative start alone is the reason for -1.
  EXPECT_EQ(d.UnserializeParams(ChunkOf({1.0, 2.0, 0.0}), -4), -1);
}

TEST(EditorDelegate, InfinitiesAreClampedLikeAnyOtherValue) {
  RecordingDelegate d;
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(d.UnserializeParams(ChunkOf({-inf, inf, inf}), 0), 24);
  EXPECT_EQ(ValuesOf(d), (std::vector<double>{-20.0, 10.0, 1.0}));
}

TEST(EditorDelegate, MessagesAreNotHandledByDefault) {
  RecordingDelegate d;
  EXPECT_FALSE(d.OnMessage(1, -1, 0, nullptr));
  EXPECT_EQ(d.OpenWindow(nullptr), nullptr);
}

}  // namespace
