#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Dense>

#include "engine/kel/conv1d_layer.h"
#include "engine/kel/dsp.h"
#include "engine/kel/lstm_layer.h"
#include "engine/kel/lstm_kernels.h"
#include "engine/model/conditioning.h"
#include "engine/resampling/block_limit.h"
#include "engine/model/atomic_float_array.h"
#include "engine/model/hidden_state_history.h"

// The overdrive network at 48 kHz: 8 past input samples, the current one and
// four smoothed conditioning values (see Conditioning) feed two LSTM layers
// of 12; a 4-tap head over the last layer's hidden states makes the output.
// Every reset settles it on silence and restarts a fade-in. The layers are
// stepped by the stack kernel of the vector path active at the last reset
// (kel::lstm_kernels), or one by one on the portable path.
class MyModel : public kel::DSP {
 public:
  // Settling passes before a reset gives up on a table that keeps giving NaN.
  static constexpr int kMaxSettlingPasses = 4;
  static constexpr int kSettlingSamples = 24000;
  // Largest maximum block the buffers are sized for (the history holds
  // 32 x maximum block + 8 columns); longer blocks are run in pieces. Twice
  // the largest host call at the network's own rate, so that a call at any
  // host rate from 24 kHz up reaches the network in one piece.
  static constexpr int kMaxBlockLimit = 2 * block_limit::MaxFramesPerCall(48000.0, 48000.0);

  // Throws std::invalid_argument when `weights` holds fewer values than the
  // network reads; surplus values are ignored.
  MyModel(const std::vector<float>& weights, double sampleRate);
  MyModel(const MyModel& other) = default;
  MyModel(MyModel&& other) = default;
  MyModel& operator=(const MyModel& other) = default;
  MyModel& operator=(MyModel&& other) = default;
  ~MyModel() override;

  // Blocks longer than the last reset's maximum are run in pieces.
  void process(double* input, double* output, int num_frames) override;

  // Clears the history, rebuilds the layers, settles on silence and restarts
  // the fade-in. The maximum block is clamped to 1 .. kMaxBlockLimit.
  void Reset(double sampleRate, int maxBlock);
  void LoadWeights();
  void ProcessSample(float x, int32_t position);

  // Number of weights this shape reads (2,545).
  int RequiredWeightCount() const;

  // Read access for owners and tests.
  const Eigen::VectorXf& current_params() const { return mCurrentParams; }
  const Eigen::VectorXf& input_history() const { return mInputHistory; }
  const HiddenStateHistory& hidden_history() const { return mHiddenHistory; }
  const std::vector<kel::LSTMLayer>& layers() const { return mLayers; }
  int32_t fade_counter() const { return mFadeCounter; }
  int32_t fade_length() const { return mFadeLength; }
  float smoothing_coeff() const { return mSmoothingCoeff; }
  int max_block() const { return mHiddenHistory.mMaxBlock; }
  int settling_passes() const { return mSettlingPasses; }
  // The path the layers are stepped on until the next reset.
  kel::lstm_kernels::Path stack_path() const { return mStack.path; }

 private:
  void process_block(const double* input, double* output, int num_frames);
  void step_portable(const double* input, int n);
  void step_stack(const double* input, int n);
  void fill_input_vector(float x);
  void store_hidden_state(int32_t position);
  void smooth_params();
  float fade_weight() const;
  const std::vector<float>& checked(const std::vector<float>& weights) const;

  int32_t mInputSize = 5;
  int32_t mHistorySize = 8;
  int32_t mNumParams = static_cast<int32_t>(kConditioningCount);
  int32_t mNumLayers = 2;
  int32_t mHiddenSize = 12;
  int32_t mKernelSize = 4;
  std::vector<kel::LSTMLayer> mLayers;
  kel::Conv1DLayer mHead;
  std::vector<float> mWeights;
  Eigen::VectorXf mCurrentParams;

 public:
  // Conditioning targets, indexed by Index(Conditioning::k...); any thread
  // may store one with `mTargetParams[k] = v`; the audio side loads them
  // relaxed.
  AtomicFloatArray mTargetParams;

 private:
  float mSmoothingCoeff = 0.0f;
  Eigen::VectorXf mInputVector;
  Eigen::VectorXf mInputHistory;
  HiddenStateHistory mHiddenHistory;
  Eigen::MatrixXf mHeadOutput;
  int32_t mFadeCounter = 0;
  int32_t mFadeLength = 8192;
  int mSettlingPasses = 0;
  // The targets of the last smoothing step (their bits), and whether it
  // moved nothing.
  std::uint32_t mSettledTargets[kConditioningCount] = {};
  bool mSettled = false;

  // The stack kernel's weights (path kPortable: none), its state between
  // the layers' own copies, and per-block inputs: the faded input stream
  // after the 8 history samples, and the conditioning values of each step.
  kel::lstm_kernels::StackWeights mStack;
  kel::lstm_kernels::StackState mStackState{};
  std::vector<float> mStream;
  std::vector<float> mStepConditioning;
};

// The built-in trained network at 48 kHz, with the fast tanh switched on.
MyModel BuildMyModel();
