#pragma once

// A plain re-statement of the overdrive network for comparison in tests:
// an unbounded list of hidden states, the input vector and head written out
// by hand from the weight layout, fades from explicit sample indices.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <Eigen/Dense>

#include "engine/kel/lstm_layer.h"

// Layer: kel::LSTMLayer, or a type made from one with process(const float*)
// and hidden_state().
template <class Layer>
class BasicReferenceNetwork {
 public:
  BasicReferenceNetwork(const std::vector<float>& weights, double rate) : mWeights(weights) {
    mTargets = {0.0f, 0.0f, 0.033333335f, 0.5f};
    mCurrent = mTargets;
    reset(rate);
  }

  std::array<float, 4> mTargets;

  void reset(double rate) {
    mCoeff = static_cast<float>(4.8 / rate);
    mStates.assign(4, std::array<float, 12>{});
    build_layers();
    mSinceReset = 0;
    const double silence = 0.0;
    double ignored = 0.0;
    for (int i = 0; i < 24000; ++i) block(&silence, &ignored, 1);
    mSinceReset = 0;
  }

  void block(const double* in, double* out, int n) {
    const float in_weight = weight(mSinceReset);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < 4; ++j) {
        const float d = mTargets[j] - mCurrent[j];
        if (std::fabs(double(d)) > 1e-5) mCurrent[j] = mCurrent[j] + d * mCoeff;
      }
      const float x = static_cast<float>(in[i]) * in_weight;
      Eigen::VectorXf v(13);
      for (int k = 0; k < 8; ++k) v(k) = mHistory[k];
      v(8) = x;
      for (int k = 0; k < 4; ++k) v(9 + k) = mCurrent[k];
      mLayers[0].process(v.data());
      const Eigen::VectorXf h1 = mLayers[0].hidden_state();
      mLayers[1].process(h1.data());
      std::array<float, 12> h;
      for (int k = 0; k < 12; ++k) h[k] = mLayers[1].hidden_state()(k);
      mStates.push_back(h);
      std::rotate(mHistory.begin(), mHistory.begin() + 1, mHistory.end());
      mHistory[7] = x;
    }
    for (int i = 0; i < n; ++i) {
      const std::size_t t = mStates.size() - n + i;
      double y = mWeights[2544];
      for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 12; ++j) y += double(mWeights[2496 + 4 * j + k]) * mStates[t - 3 + k][j];
      y = static_cast<float>(y);
      if (mSinceReset < 8192) y *= double(weight(mSinceReset));
      ++mSinceReset;
      out[i] = y;
    }
    // The head reads three states back: keep those only.
    if (mStates.size() > 4) mStates.erase(mStates.begin(), mStates.end() - 4);
  }

  const std::array<float, 4>& current() const { return mCurrent; }

 private:
  static float weight(long index) { return index >= 8192 ? 1.0f : float(index) / 8192.0f; }

  void build_layers() {
    mLayers.clear();
    auto pos = std::vector<float>::const_iterator(mWeights.begin());
    mLayers.push_back(Layer(kel::LSTMLayer(13, 12, pos)));
    mLayers.push_back(Layer(kel::LSTMLayer(12, 12, pos)));
  }

  std::vector<float> mWeights;
  std::array<float, 4> mCurrent;
  std::array<float, 8> mHistory{};
  float mCoeff = 0.0f;
  long mSinceReset = 0;
  std::vector<Layer> mLayers;
  std::vector<std::array<float, 12>> mStates;
};

using ReferenceNetwork = BasicReferenceNetwork<kel::LSTMLayer>;
