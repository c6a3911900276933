/*
 * Filters each channel through circular histories whose start positions are shared by all
 * channels. The starts step back one slot per sample, so the start slot holds the newest value and
 * the slot l places on holds the one l frames older. Process sizes the buffers, then runs the
 * general loop or hands over to ProcessFirstOrder, which leaves the same ring state behind.
 */
#include "engine/dsp/recursive_linear_filter.h"

#include <cmath>
#include <stdexcept>

namespace recursive_linear_filter {

Base::Base(std::size_t inputDegree, std::size_t outputDegree)
    : mInputCoefficients(inputDegree, 0.0),
      mOutputCoefficients(outputDegree, 0.0),
      mInputStart(static_cast<long>(inputDegree)),
      mOutputStart(static_cast<long>(outputDegree)) {
  // A count of zero would make the ring index in Process a remainder by zero.
  if (inputDegree == 0) throw std::invalid_argument("A recursive linear filter needs at least one input coefficient!");
}

Base::~Base() {
  mOutputHistory.clear();
  mInputHistory.clear();
  mOutputCoefficients.clear();
  mInputCoefficients.clear();
}

void Base::PrepareBuffers(std::size_t numChannels, std::size_t numFrames) {
  // Read before the base call, which changes the channel count.
  const std::size_t previous = GetNumChannels();
  dsp::DSP::PrepareBuffers(numChannels, numFrames);
  // A new block length alone keeps the histories, so the filter runs on smoothly between blocks. A
  // new channel count clears them for every channel.
  if (numChannels == previous && mInputHistory.size() == numChannels) return;
  mInputHistory.resize(numChannels);
  mOutputHistory.resize(numChannels);
  for (std::size_t c = 0; c < numChannels; ++c) {
    mInputHistory[c].assign(mInputCoefficients.size(), 0.0);
    mOutputHistory[c].assign(mOutputCoefficients.size(), 0.0);
  }
}

double** Base::Process(double** inputs, std::size_t numChannels, std::size_t numFrames) {
  PrepareBuffers(numChannels, numFrames);
  const long nIn = static_cast<long>(mInputCoefficients.size());
  const long nOut = static_cast<long>(mOutputCoefficients.size());
  const double* b = mInputCoefficients.data();
  const double* a = mOutputCoefficients.data();
  long iS = mInputStart;
  long oS = mOutputStart;
  if (nIn == 2 && nOut == 2 && numFrames > 0) return ProcessFirstOrder(inputs, numChannels, numFrames);
  for (std::size_t c = 0; c < numChannels; ++c) {
    // Each channel replays the same steps from the same start, so the last channel's end position
    // serves all.
    iS = mInputStart;
    oS = mOutputStart;
    double* inHist = mInputHistory[c].data();
    double* outHist = mOutputHistory[c].data();
    const double* x = inputs[c];
    double* out = mOutputs[c].data();
    for (std::size_t s = 0; s < numFrames; ++s) {
      // With three coefficients the start runs 2, 1, 0, then 2 again.
      if (--iS < 0) iS = nIn - 1;
      inHist[iS] = x[s];
      double y = 0.0;
      for (long l = 0; l < nIn; ++l) y += b[l] * inHist[(iS + l) % nIn];
      if (--oS < 0) oS = nOut - 1;
      for (long l = 1; l < nOut; ++l) y += a[l] * outHist[(oS + l) % nOut];
      // Done before the value enters the history; a stored NaN would feed back into later outputs.
      if (std::isnan(y)) y = 0.0;
      // Without output coefficients the history is empty and oS is -1, so nothing may be stored.
      if (nOut >= 1) outHist[oS] = y;
      out[s] = y;
    }
  }
  if (numChannels > 0) {
    mInputStart = iS;
    mOutputStart = oS;
  }
  return GetPointers();
}

// The loop above for two input and two output coefficients, with the two
// histories held in locals: the same operations in the same order.
double** Base::ProcessFirstOrder(double** inputs, std::size_t numChannels, std::size_t numFrames) {
  const double b0 = mInputCoefficients[0];
  const double b1 = mInputCoefficients[1];
  const double a1 = mOutputCoefficients[1];
  const long n = static_cast<long>(numFrames);
  // Each sample moves both starts back by one (modulo 2).
  if (n <= 0) return GetPointers();
  const long i0 = mInputStart % 2;  // a fresh filter starts at 2, which acts as 0
  const long o0 = mOutputStart % 2;
  // For i0 = 0 and three samples this gives (0 - 1 + 2) % 2 = 1, the same as stepping 0, 1, 0, 1.
  // Adding 2 keeps the remainder from going negative.
  const long iS = (i0 - n % 2 + 2) % 2;
  const long oS = (o0 - n % 2 + 2) % 2;
  for (std::size_t c = 0; c < numChannels; ++c) {
    double* inHist = mInputHistory[c].data();
    double* outHist = mOutputHistory[c].data();
    const double* x = inputs[c];
    double* out = mOutputs[c].data();
    double xPrev = inHist[i0];
    double xOlder = inHist[(i0 + 1) % 2];
    double yPrev = outHist[o0];
    double yOlder = outHist[(o0 + 1) % 2];
    for (long s = 0; s < n; ++s) {
      const double xs = x[s];
      double y = 0.0;
      y += b0 * xs;
      y += b1 * xPrev;
      y += a1 * yPrev;
      if (std::isnan(y)) y = 0.0;
      out[s] = y;
      xOlder = xPrev;
      xPrev = xs;
      yOlder = yPrev;
      yPrev = y;
    }
    // Both slots are written back; after a one-sample block the older one holds the previous
    // block's last input.
    inHist[iS] = xPrev;
    inHist[(iS + 1) % 2] = xOlder;
    outHist[oS] = yPrev;
    outHist[(oS + 1) % 2] = yOlder;
  }
  if (numChannels > 0) {
    mInputStart = iS;
    mOutputStart = oS;
  }
  return GetPointers();
}

}  // namespace recursive_linear_filter
