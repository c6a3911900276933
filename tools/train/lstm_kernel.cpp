// Forward and backward (BPTT) of the two-layer fast-tanh LSTM over a chunk of
// time steps, for a batch of independent sequences. Loaded by lstm_native.py.
// Build: g++ -O3 -march=native -ffp-contract=off -fopenmp -shared -fPIC -I ../../engine
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/kel/fast_math.h"

namespace {

constexpr int H = 12;
constexpr int G = 4 * H;
constexpr int I0 = 13;
constexpr int K0 = I0 + H;  // layer 0 columns
constexpr int K1 = 2 * H;   // layer 1 columns
constexpr int kCacheStep = K0 + G + H + K1 + G + H;

using kel::activations::fast_sigmoid;
using kel::activations::fast_tanh;

// Derivative of fast_tanh; the function is odd, its derivative even.
inline float fast_tanh_grad(float x) {
  const float u = std::fabs(x);
  const float c1 = 0.82122666f, c2 = 0.89322984f, c3 = 2.4555075f;
  const float c4 = 0.8146427f, c5 = 2.4450665f;
  const float u2 = u * u, u3 = u2 * u, u4 = u3 * u;
  const float n = c1 * u4 + c2 * u3 + c3 * u2 + c3 * u;
  const float dn = 4 * c1 * u3 + 3 * c2 * u2 + 2 * c3 * u + c3;
  const float d = c4 * u4 + u3 + c4 * c5 * u2 + c5 * u + c5;
  const float dd = 4 * c4 * u3 + 3 * u2 + 2 * c4 * c5 * u + c5;
  return (dn * d - n * dd) / (d * d);
}

// One cell step: xh holds [input, h_prev]; writes z, updates c, returns h in h.
// Wt is the weight matrix transposed (K rows of G), so the product
// vectorises over the gate rows.
template <int K>
inline void cell_forward(const float* Wt, const float* b, const float* xh, float* z, float* c, float* h) {
  float acc[G];
  for (int r = 0; r < G; ++r) acc[r] = 0.0f;
  for (int j = 0; j < K; ++j) {
    const float x = xh[j];
    const float* w = Wt + j * G;
    for (int r = 0; r < G; ++r) acc[r] += w[r] * x;
  }
  for (int r = 0; r < G; ++r) z[r] = acc[r] + b[r];
  for (int j = 0; j < H; ++j) {
    const float i = fast_sigmoid(z[j]);
    const float f = fast_sigmoid(z[H + j]);
    const float g = fast_tanh(z[2 * H + j]);
    const float ig = i * g;
    const float fc = f * c[j];
    c[j] = ig + fc;
  }
  for (int j = 0; j < H; ++j) h[j] = fast_sigmoid(z[3 * H + j]) * fast_tanh(c[j]);
}

// Backward through one cell step. dh, dc: gradient at the step's outputs.
// Accumulates dW, db; writes dxh (gradient at [input, h_prev]) and dc_prev.
template <int K>
inline void cell_backward(const float* W, const float* xh, const float* z, const float* c, const float* c_prev,
                          const float* dh, const float* dc_in, float* dW, float* db, float* dxh, float* dc_prev) {
  float dz[G];
  for (int j = 0; j < H; ++j) {
    const float zi = z[j], zf = z[H + j], zg = z[2 * H + j], zo = z[3 * H + j];
    const float i = fast_sigmoid(zi), f = fast_sigmoid(zf), g = fast_tanh(zg);
    const float o = fast_sigmoid(zo);
    const float tc = fast_tanh(c[j]);
    const float dc = dc_in[j] + dh[j] * o * fast_tanh_grad(c[j]);
    dz[j] = dc * g * 0.25f * fast_tanh_grad(zi * 0.5f);
    dz[H + j] = dc * c_prev[j] * 0.25f * fast_tanh_grad(zf * 0.5f);
    dz[2 * H + j] = dc * i * fast_tanh_grad(zg);
    dz[3 * H + j] = dh[j] * tc * 0.25f * fast_tanh_grad(zo * 0.5f);
    dc_prev[j] = dc * f;
  }
  for (int j = 0; j < K; ++j) dxh[j] = 0.0f;
  for (int r = 0; r < G; ++r) {
    const float d = dz[r];
    db[r] += d;
    const float* w = W + r * K;
    float* dw = dW + r * K;
    for (int j = 0; j < K; ++j) {
      dw[j] += d * xh[j];
      dxh[j] += w[j] * d;
    }
  }
}

}  // namespace

extern "C" {

int velkor_cache_floats_per_step() { return kCacheStep; }

// X: [B, T, 13]; state: [B, 4, 12] (h0, c0, h1, c1), updated in place;
// out: [B, T, 12] layer-1 hidden states; cache: [B, T, kCacheStep] or null.
void velkor_forward(int B, int T, const float* X, const float* W0, const float* b0, const float* W1, const float* b1,
                    float* state, float* out, float* cache) {
  std::vector<float> W0t(G * K0), W1t(G * K1);
  for (int r = 0; r < G; ++r) {
    for (int j = 0; j < K0; ++j) W0t[j * G + r] = W0[r * K0 + j];
    for (int j = 0; j < K1; ++j) W1t[j * G + r] = W1[r * K1 + j];
  }
#pragma omp parallel for schedule(static)
  for (int bi = 0; bi < B; ++bi) {
    float xh0[K0], xh1[K1], z0[G], z1[G], c0[H], c1[H];
    float* st = state + static_cast<long>(bi) * 4 * H;
    std::memcpy(xh0 + I0, st, sizeof(float) * H);
    std::memcpy(c0, st + H, sizeof(float) * H);
    std::memcpy(xh1 + H, st + 2 * H, sizeof(float) * H);
    std::memcpy(c1, st + 3 * H, sizeof(float) * H);
    for (int t = 0; t < T; ++t) {
      const long step = static_cast<long>(bi) * T + t;
      std::memcpy(xh0, X + step * I0, sizeof(float) * I0);
      float* cs = cache ? cache + step * kCacheStep : nullptr;
      if (cs) std::memcpy(cs, xh0, sizeof(float) * K0);
      float h0[H];
      cell_forward<K0>(W0t.data(), b0, xh0, z0, c0, h0);
      std::memcpy(xh0 + I0, h0, sizeof(float) * H);
      std::memcpy(xh1, h0, sizeof(float) * H);
      if (cs) {
        std::memcpy(cs + K0, z0, sizeof(float) * G);
        std::memcpy(cs + K0 + G, c0, sizeof(float) * H);
        std::memcpy(cs + K0 + G + H, xh1, sizeof(float) * K1);
      }
      float h1[H];
      cell_forward<K1>(W1t.data(), b1, xh1, z1, c1, h1);
      std::memcpy(xh1 + H, h1, sizeof(float) * H);
      if (cs) {
        std::memcpy(cs + K0 + G + H + K1, z1, sizeof(float) * G);
        std::memcpy(cs + K0 + G + H + K1 + G, c1, sizeof(float) * H);
      }
      std::memcpy(out + step * H, h1, sizeof(float) * H);
    }
    std::memcpy(st, xh0 + I0, sizeof(float) * H);
    std::memcpy(st + H, c0, sizeof(float) * H);
    std::memcpy(st + 2 * H, xh1 + H, sizeof(float) * H);
    std::memcpy(st + 3 * H, c1, sizeof(float) * H);
  }
}

// state0: the chunk's initial states [B, 4, 12]; dout: [B, T, 12];
// dstate: on entry the gradient at the final states, on exit at state0.
// dW0, db0, dW1, db1 are accumulated into (callers zero them).
void velkor_backward(int B, int T, const float* W0, const float* W1, const float* state0, const float* cache,
                     const float* dout, float* dstate, float* dW0, float* db0, float* dW1, float* db1, int threads) {
  if (threads < 1) threads = 1;
  std::vector<float> acc(static_cast<size_t>(threads) * (G * K0 + G + G * K1 + G), 0.0f);
  const int per = G * K0 + G + G * K1 + G;
#pragma omp parallel for schedule(static) num_threads(threads)
  for (int tid = 0; tid < threads; ++tid) {
    float* gW0 = acc.data() + static_cast<size_t>(tid) * per;
    float* gb0 = gW0 + G * K0;
    float* gW1 = gb0 + G;
    float* gb1 = gW1 + G * K1;
    for (int bi = tid; bi < B; bi += threads) {
      float* ds = dstate + static_cast<long>(bi) * 4 * H;
      const float* s0 = state0 + static_cast<long>(bi) * 4 * H;
      float dh0[H], dc0[H], dh1[H], dc1[H];
      std::memcpy(dh0, ds, sizeof(float) * H);
      std::memcpy(dc0, ds + H, sizeof(float) * H);
      std::memcpy(dh1, ds + 2 * H, sizeof(float) * H);
      std::memcpy(dc1, ds + 3 * H, sizeof(float) * H);
      for (int t = T - 1; t >= 0; --t) {
        const long step = static_cast<long>(bi) * T + t;
        const float* cs = cache + step * kCacheStep;
        const float* prev = t > 0 ? cache + (step - 1) * kCacheStep : nullptr;
        const float* c0_prev = prev ? prev + K0 + G : s0 + H;
        const float* c1_prev = prev ? prev + K0 + G + H + K1 + G : s0 + 3 * H;
        float dh[H], dxh1[K1], dxh0[K0], dcp[H];
        const float* g = dout + step * H;
        for (int j = 0; j < H; ++j) dh[j] = g[j] + dh1[j];
        cell_backward<K1>(W1, cs + K0 + G + H, cs + K0 + G + H + K1, cs + K0 + G + H + K1 + G, c1_prev, dh, dc1, gW1,
                          gb1, dxh1, dcp);
        std::memcpy(dc1, dcp, sizeof(float) * H);
        std::memcpy(dh1, dxh1 + H, sizeof(float) * H);
        for (int j = 0; j < H; ++j) dh[j] = dxh1[j] + dh0[j];
        cell_backward<K0>(W0, cs, cs + K0, cs + K0 + G, c0_prev, dh, dc0, gW0, gb0, dxh0, dcp);
        std::memcpy(dc0, dcp, sizeof(float) * H);
        std::memcpy(dh0, dxh0 + I0, sizeof(float) * H);
      }
      std::memcpy(ds, dh0, sizeof(float) * H);
      std::memcpy(ds + H, dc0, sizeof(float) * H);
      std::memcpy(ds + 2 * H, dh1, sizeof(float) * H);
      std::memcpy(ds + 3 * H, dc1, sizeof(float) * H);
    }
  }
  for (int tid = 0; tid < threads; ++tid) {
    const float* src = acc.data() + static_cast<size_t>(tid) * per;
    for (int k = 0; k < G * K0; ++k) dW0[k] += src[k];
    for (int k = 0; k < G; ++k) db0[k] += src[G * K0 + k];
    for (int k = 0; k < G * K1; ++k) dW1[k] += src[G * K0 + G + k];
    for (int k = 0; k < G; ++k) db1[k] += src[G * K0 + G + G * K1 + k];
  }
}

}  // extern "C"
