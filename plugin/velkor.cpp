/*
 * Builds the plug-in around a resampling wrapper that holds the network, declares the parameters
 * and carries control changes to the model. OnParamChange scales Tone, Drive, Tight and Clipping
 * and stores them in the model's atomic targets. Saving and restoring go through the parameters
 * alone, so the targets are not stored separately.
 */
#include "plugin/velkor.h"

#include <memory>

#include "engine/kel/activations.h"
#include "engine/model/my_model.h"

using iplug::IParam;

namespace {

// The built network, copied onto the heap for the wrapper to own.
std::unique_ptr<MyModel> HeapCopyOfBuiltModel() {
  // The built model is a local that ends with this function, so the heap copy must not keep
  // pointers into it.
  const MyModel built = BuildMyModel();
  return std::make_unique<MyModel>(built);
}

}  // namespace

// The wrapper and its model exist before the body runs, so a parameter change from there on finds
// valid targets to write to.
Velkor::Velkor(const iplug::InstanceInfo& info)
    : iplug::IPlugVST3(info, velkor::MakePluginConfig()), mResamplingModel(HeapCopyOfBuiltModel()) {
  kel::activations::EnableFastTanh();
  InitParameters();
  RegisterEditorFunctions();
}

// Pieces the resampling rings always hold, whatever the host announces; a
// function of the rate alone, so it holds before and after any reset.
int Velkor::BlockSizeLimit(double sampleRate) const { return mResamplingModel.MaxFramesPerCall(sampleRate); }

Velkor::~Velkor() {
  // This frees the pointer array only, not the sample buffers its entries refer to.
  delete[] mInputPointers;
  mInputPointers = nullptr;
  delete[] mOutputPointers;
  mOutputPointers = nullptr;
}

void Velkor::InitParameters() {
  using namespace velkor;
#if defined(__APPLE__)
  // Both branches give Input the same default, range and step in decibels; a change to one belongs
  // in the other too.
  GetParam(kParamInput)->InitGain("Input", 0.0, -20.0, 20.0, 0.1);
#else
  GetParam(kParamInput)
      ->InitDouble("Input", 0.0, -20.0, 20.0, 0.1, "dB", IParam::kFlagsNone, "", IParam::ShapeLinear(),
                   IParam::kUnitDB);
#endif
  // The ranges here and the scaling in OnParamChange belong together: a maximum of 10 is what
  // keeps the scaled Tone at or below 1.
  GetParam(kParamTone)
      ->InitDouble("Tone", 5.0, 0.0, 10.0, 0.1, "", IParam::kFlagsNone, "", IParam::ShapeLinear(), IParam::kUnitCustom);
  GetParam(kParamDrive)
      ->InitDouble("Drive", 1.0, 0.0, 10.0, 0.1, "", IParam::kFlagsNone, "", IParam::ShapeLinear(),
                   IParam::kUnitCustom);
  GetParam(kParamTight)->InitBool("Tight", false, "", IParam::kFlagsNone, "", "off", "on");
  GetParam(kParamClipping)->InitBool("Clipping", false, "", IParam::kFlagsNone, "", "off", "on");
  GetParam(kParamOutput)
      ->InitDouble("Output", 5.0, 0.0, 10.0, 0.1, "", IParam::kFlagsNone, "", IParam::ShapeLinear(),
                   IParam::kUnitCustom);
}

void Velkor::OnParamChange(int paramIdx) {
  using namespace velkor;
  auto& targets = mResamplingModel.GetModel().mTargetParams;
  const IParam* param = GetParam(paramIdx);
  // An index without a parameter is ignored.
  if (!param) return;
  const double v = param->Value();
  switch (paramIdx) {
    case kParamTone:
      // The default of 5 becomes 0.5. The value is rounded to float before the double
      // multiplication, and dropping that inner cast could change the last bits of the result.
      // Relaxed order is enough because each target is a single independent value.
      targets[Index(Conditioning::kTone)].store(static_cast<float>(static_cast<double>(static_cast<float>(v)) * 0.1),
                                                std::memory_order_relaxed);
      break;
    case kParamDrive:
      // Drive is also divided by 3, so its default of 1 gives about 0.033 and its maximum of 10
      // about 0.333.
      targets[Index(Conditioning::kDrive)].store(
          static_cast<float>(static_cast<double>(static_cast<float>(v)) / 3.0 * 0.1), std::memory_order_relaxed);
      break;
    case kParamTight:
      // The switches select fixed levels instead of passing 0 or 1: on means 0.5 for Tight and 0.1
      // for Clipping.
      targets[Index(Conditioning::kTight)].store(static_cast<float>(v) == 1.0f ? 0.5f : 0.0f,
                                                 std::memory_order_relaxed);
      break;
    case kParamClipping:
      targets[Index(Conditioning::kClipping)].store(static_cast<float>(v) == 1.0f ? 0.1f : 0.0f,
                                                    std::memory_order_relaxed);
      break;
    default:
      break;  // Input and Output are read by the chain at every block
  }
}

bool Velkor::SerializeState(iplug::IByteChunk& chunk) const { return SerializeParams(chunk); }

int Velkor::UnserializeState(const iplug::IByteChunk& chunk, int startPos) {
  // The result of UnserializeParams is handed back unchanged, so the caller sees exactly what it
  // reports.
  return UnserializeParams(chunk, startPos);
}
