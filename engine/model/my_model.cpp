#include "engine/model/my_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/kel/activations.h"
#include "engine/model/my_model_weights.h"

MyModel::MyModel(const std::vector<float>& weights, double sampleRate)
    : kel::DSP(sampleRate), mWeights(checked(weights)) {
  mHiddenHistory.mRows = mHiddenSize;
  mHiddenHistory.mLookback = mKernelSize;
  mHiddenHistory.mMaxBlock = 2048;
  mHiddenHistory.ResizeHistory(2048);

  mFadeCounter = 0;
  mFadeLength = 8192;

  mInputVector = Eigen::VectorXf::Zero(mHistorySize + mNumParams + 1);
  mInputHistory = Eigen::VectorXf::Zero(mHistorySize);
  mCurrentParams.resize(mNumParams);
  mTargetParams = AtomicFloatArray(static_cast<std::size_t>(mNumParams));

  float defaults[kConditioningCount] = {};
  defaults[Index(Conditioning::kTight)] = 0.0f;
  defaults[Index(Conditioning::kClipping)] = 0.0f;
  defaults[Index(Conditioning::kDrive)] = 0.033333335f;
  defaults[Index(Conditioning::kTone)] = 0.5f;
  for (int j = 0; j < mNumParams; ++j) {
    mTargetParams[j] = defaults[j];
    mCurrentParams(j) = mTargetParams.load(j);
  }

  Reset(sampleRate, 2048);
}

MyModel::~MyModel() = default;

int MyModel::RequiredWeightCount() const {
  int count = 0;
  for (int l = 0; l < mNumLayers; ++l) {
    const int inputs = l == 0 ? mHistorySize + mInputSize : mHiddenSize;
    count += 4 * mHiddenSize * (inputs + mHiddenSize) + 6 * mHiddenSize;
  }
  return count + mKernelSize * mHiddenSize + 1;  // head taps (1 output) and bias
}

// Runs in the member initialiser, before anything copies or reads the table.
const std::vector<float>& MyModel::checked(const std::vector<float>& weights) const {
  const auto required = static_cast<std::size_t>(RequiredWeightCount());
  if (weights.size() < required)
    throw std::invalid_argument("MyModel needs " + std::to_string(required) + " weights, got " +
                                std::to_string(weights.size()));
  return weights;
}

void MyModel::Reset(double sampleRate, int maxBlock) {
  const int32_t max_block = std::clamp(maxBlock, 1, kMaxBlockLimit);
  mHiddenHistory.ResizeHistory(max_block);
  mHeadOutput.resize(1, max_block);
  mStream.assign(static_cast<std::size_t>(max_block + mHistorySize), 0.0f);
  mStepConditioning.assign(static_cast<std::size_t>(max_block) * static_cast<std::size_t>(mNumParams), 0.0f);
  mSmoothingCoeff = static_cast<float>(4.8 / sampleRate);

  double output = 0.0;
  mSettlingPasses = 0;
  do {
    LoadWeights();
    for (int i = 0; i < kSettlingSamples; ++i) {
      double input = 0.0;
      process(&input, &output, 1);
    }
    ++mSettlingPasses;
  } while (std::isnan(output) && mSettlingPasses < kMaxSettlingPasses);

  mFadeCounter = 0;
}

void MyModel::LoadWeights() {
  mLayers.clear();
  mLayers.reserve(static_cast<std::size_t>(mNumLayers));
  auto position = std::vector<float>::const_iterator(mWeights.begin());
  for (int l = 0; l < mNumLayers; ++l) {
    const int inputs = l == 0 ? mHistorySize + mInputSize : mHiddenSize;
    mLayers.emplace_back(inputs, mHiddenSize, position);
  }
  if (!mLayers.empty()) mLayers[0].SetSteadyInputs(mNumParams);  // the conditioning values
  mHead.SetSize(mHiddenSize, 1, mKernelSize, true, 1);
  mHead.SetParams(position);

  // The stack kernels compute the fast activations only; the switch never
  // turns off again once on.
  namespace lk = kel::lstm_kernels;
  const lk::Path path = lk::ActivePath();
  if (path != lk::Path::kPortable && kel::activations::fast_tanh_enabled.load(std::memory_order_relaxed) &&
      mNumLayers == 2 && mHiddenSize == lk::kUnits)
    mStack = lk::PackStack(path, mLayers[0], mLayers[1], mHistorySize + 1);
  else
    mStack = lk::StackWeights{};
}

void MyModel::process(double* input, double* output, int num_frames) {
  const int max_block = mHiddenHistory.mMaxBlock;
  while (num_frames > max_block) {
    process_block(input, output, max_block);
    input += max_block;
    output += max_block;
    num_frames -= max_block;
  }
  if (num_frames > 0) process_block(input, output, num_frames);
}

float MyModel::fade_weight() const {
  const float w = static_cast<float>(mFadeCounter) / static_cast<float>(mFadeLength);
  return std::clamp(w, 0.0f, 1.0f);
}

namespace {

std::uint32_t Bits(float v) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// One smoothing step of `current` towards the targets as they are now. A
// step with the same targets as a step that moved nothing moves nothing
// either, so then only the compare runs; `settled_bits` and `settled` keep
// the last step's targets and whether it moved nothing.
[[gnu::always_inline]] inline void SmoothStep(const AtomicFloatArray& target_params, float coeff, float* current,
                                              std::uint32_t* settled_bits, bool& settled) {
  constexpr int kCount = static_cast<int>(kConditioningCount);
  float targets[kCount];
  std::uint32_t differ = settled ? 0u : 1u;
  for (int j = 0; j < kCount; ++j) {
    targets[j] = target_params.load(static_cast<std::size_t>(j));
    differ |= Bits(targets[j]) ^ settled_bits[j];
  }
  if (differ == 0) return;
  bool moved = false;
  for (int j = 0; j < kCount; ++j) {
    const float d = targets[j] - current[j];
    if (std::fabs(static_cast<double>(d)) > 1e-5) {
      current[j] = current[j] + d * coeff;
      moved = true;
    }
    settled_bits[j] = Bits(targets[j]);
  }
  settled = !moved;
}

}  // namespace

void MyModel::smooth_params() {
  SmoothStep(mTargetParams, mSmoothingCoeff, mCurrentParams.data(), mSettledTargets, mSettled);
}

// Every input is read before the first output is written, so input and
// output may share a buffer.
void MyModel::process_block(const double* input, double* output, int n) {
  if (mStack.path == kel::lstm_kernels::Path::kPortable || n > static_cast<int>(mStepConditioning.size()) / mNumParams)
    step_portable(input, n);
  else
    step_stack(input, n);

  HiddenStateHistory& history = mHiddenHistory;
  mHead.process(history.mStates, mHeadOutput, history.mWriteCol, n, 0);

  for (int i = 0; i < n; ++i) {
    double y = static_cast<double>(mHeadOutput(0, i));
    if (mFadeCounter < mFadeLength) {
      y = y * static_cast<double>(fade_weight());
      ++mFadeCounter;
    }
    output[i] = y;
  }

  history.mWriteCol += n;
  if (history.mWriteCol + history.mMaxBlock >= history.mStates.cols()) {
    const int32_t lookback = history.mLookback;
    history.mStates.leftCols(lookback) = history.mStates.middleCols(history.mWriteCol - lookback, lookback);
    history.mWriteCol = lookback;
  }
}

void MyModel::step_portable(const double* input, int n) {
  for (int i = 0; i < n; ++i) {
    smooth_params();
    ProcessSample(static_cast<float>(input[i]), i);
  }
}

// The same steps as step_portable, with both layers stepped by the stack
// kernel over the whole block: the inputs of every step are laid out first
// (the smoothing still runs once per step, reading the targets then), the
// state moves from the layers into the kernel and back.
void MyModel::step_stack(const double* input, int n) {
  namespace lk = kel::lstm_kernels;
  if (n <= 0) return;
  const bool fading = mFadeCounter < mFadeLength;
  const float in_weight = fading ? fade_weight() : 1.0f;
  float* stream = mStream.data();
  float* conditioning = mStepConditioning.data();
  const float* history = mInputHistory.data();
  for (int32_t k = 0; k < mHistorySize; ++k) stream[k] = history[k];
  // The smoothing state in locals for the loop (the same steps as
  // smooth_params).
  constexpr int kCount = static_cast<int>(kConditioningCount);
  float current[kCount];
  std::uint32_t settled_bits[kCount];
  bool settled = mSettled;
  std::memcpy(current, mCurrentParams.data(), sizeof current);
  std::memcpy(settled_bits, mSettledTargets, sizeof settled_bits);
  for (int i = 0; i < n; ++i) {
    SmoothStep(mTargetParams, mSmoothingCoeff, current, settled_bits, settled);
    float x = static_cast<float>(input[i]);
    if (fading) x = x * in_weight;
    stream[mHistorySize + i] = x;
    std::memcpy(conditioning + kCount * i, current, sizeof current);
  }
  std::memcpy(mCurrentParams.data(), current, sizeof current);
  std::memcpy(mSettledTargets, settled_bits, sizeof settled_bits);
  mSettled = settled;

  kel::LSTMLayer& first = mLayers[0];
  kel::LSTMLayer& second = mLayers[1];
  constexpr int H = lk::kUnits;
  lk::StackState& state = mStackState;
  for (int j = 0; j < H; ++j) {
    state.h1[j] = first.hidden_data()[j];
    state.c1[j] = first.cell_data()[j];
    state.h2[j] = second.hidden_data()[j];
    state.c2[j] = second.cell_data()[j];
  }
  float* out = mHiddenHistory.mStates.col(mHiddenHistory.mWriteCol).data();
  lk::RunStack(mStack, state, lk::StackBlock{stream, conditioning, out, n});
  for (int j = 0; j < H; ++j) {
    first.hidden_data()[j] = state.h1[j];
    first.cell_data()[j] = state.c1[j];
    second.hidden_data()[j] = state.h2[j];
    second.cell_data()[j] = state.c2[j];
  }

  // The layers' inputs and the model's input vector and history as the last
  // step left them.
  const int window = mHistorySize + 1;
  float* input_vector = mInputVector.data();
  for (int k = 0; k < window; ++k) input_vector[k] = stream[n - 1 + k];
  for (int32_t k = 0; k < mNumParams; ++k) input_vector[window + k] = conditioning[mNumParams * (n - 1) + k];
  for (int k = 0; k < first.input_size(); ++k) first.input_data()[k] = input_vector[k];
  for (int j = 0; j < H; ++j) second.input_data()[j] = state.h1[j];
  float* next_history = mInputHistory.data();
  for (int32_t k = 0; k < mHistorySize; ++k) next_history[k] = stream[n + k];
}

// Input fade, then history, sample and conditioning values into the input
// vector; the history moves on by one (the faded sample enters last).
void MyModel::fill_input_vector(float x) {
  if (mFadeCounter < mFadeLength) x = x * fade_weight();
  float* input_vector = mInputVector.data();
  float* history = mInputHistory.data();
  for (int32_t k = 0; k < mHistorySize; ++k) input_vector[k] = history[k];
  input_vector[mHistorySize] = x;
  for (int32_t k = 0; k < mNumParams; ++k) input_vector[mHistorySize + 1 + k] = mCurrentParams(k);
  for (int32_t k = 0; k < mHistorySize; ++k) history[k] = input_vector[k + 1];
}

void MyModel::store_hidden_state(int32_t position) {
  const float* hidden = mLayers.back().hidden_state().data();
  float* column = mHiddenHistory.mStates.col(mHiddenHistory.mWriteCol + position).data();
  for (int32_t r = 0; r < mHiddenSize; ++r) column[r] = hidden[r];
}

void MyModel::ProcessSample(float x, int32_t position) {
  fill_input_vector(x);
  mLayers[0].process(mInputVector.data());
  for (std::size_t l = 1; l < mLayers.size(); ++l) mLayers[l].process(mLayers[l - 1].hidden_state().data());
  store_hidden_state(position);
}

MyModel BuildMyModel() {
  kel::activations::EnableFastTanh();
  std::vector<float> weights(kMyModelWeights.begin(), kMyModelWeights.end());
  MyModel model(weights, 48000.0);
  return model;
}
