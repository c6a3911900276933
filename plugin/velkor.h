#pragma once

#include <atomic>
#include <vector>

#include "engine/dsp/recursive_linear_filter.h"
#include "kit/iplug/vst3/iplug_vst3.h"
#include "plugin/peak_avg_meter_sender.h"
#include "engine/resampling/resampling_kel.h"
#include "plugin/velkor_config.h"
#include "kit/iplug/wdl_string.h"

// The Velkor overdrive: input gain and mono mix, the neural network behind
// its resampling wrapper, a 5 Hz high-pass and the output level, with two
// level meters.
class Velkor final : public iplug::IPlugVST3 {
 public:
  explicit Velkor(const iplug::InstanceInfo& info);
  ~Velkor() override;

  void OnUIOpen() override;
  void OnParamChange(int paramIdx) override;
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) override;
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;
  bool OnHostRequestingSupportedViewConfiguration(int width, int height) override;
  void OnIdle() override;

  void ProcessBlock(iplug::sample** inputs, iplug::sample** outputs, int nFrames) override;
  void OnReset() override;
  int BlockSizeLimit(double sampleRate) const override;

  void PrepareBuffers(int numChannels, int numFrames);
  void ProcessInput(iplug::sample** inputs, int numFrames, int nIn);
  void ProcessOutput(iplug::sample** filtered, iplug::sample** outputs, int numFrames, int nOut);

  // Read access for the editor and for tests.
  const ResamplingKEL& ResamplingModel() const { return mResamplingModel; }
  const PeakAvgMeterSender& InputSender() const { return mInputSender; }
  const PeakAvgMeterSender& OutputSender() const { return mOutputSender; }
  const std::vector<std::vector<double>>& InputBuffers() const { return mInputBuffers; }
  const std::vector<std::vector<double>>& OutputBuffers() const { return mOutputBuffers; }
  bool NoticeCheckPending() const { return mNoticeCheckPending.load(); }
  const char* ColorCodeText() const { return mColorCodeText.Get(); }

  using iplug::IEditorDelegate::OnParamChange;

 private:
  void InitParameters();
  void RegisterEditorFunctions();
  // Editor work of the idle handler and the colour message; nothing without an editor.
  void DisableSampleRateNotice();
  void RecolorControls();
  // Makes the work channels and the filter's buffers fit blocks of up to
  // maxFrames, so that processing allocates nothing.
  void ReserveBuffers(int maxFrames);

  std::vector<std::vector<double>> mInputBuffers;
  std::vector<std::vector<double>> mOutputBuffers;
  double** mInputPointers = nullptr;
  double** mOutputPointers = nullptr;
  std::atomic<bool> mNoticeCheckPending{true};
  recursive_linear_filter::HighPass mHighPass;
  WDL_String mColorCodeText;
  ResamplingKEL mResamplingModel;
  PeakAvgMeterSender mInputSender;
  PeakAvgMeterSender mOutputSender;
};
