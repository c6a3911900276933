#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dsp {

// Interface of the multichannel block processors: process frames of several
// channels and return pointers to the processor's own output buffers, valid
// until its next call.
class DSP {
 public:
  DSP() = default;
  DSP(const DSP&) = delete;
  DSP& operator=(const DSP&) = delete;
  virtual ~DSP();

  virtual double** Process(double** inputs, std::size_t numChannels, std::size_t numFrames) = 0;
  // Makes the output buffers fit a block. Buffers only grow their capacity,
  // so preparing once for the largest block avoids later allocation.
  virtual void PrepareBuffers(std::size_t numChannels, std::size_t numFrames);

  double** GetPointers();

  std::size_t GetNumChannels() const { return mOutputs.size(); }

 protected:
  std::vector<std::vector<double>> mOutputs;
  std::unique_ptr<double*[]> mOutputPointers;
  std::size_t mOutputPointersSize = 0;
};

}  // namespace dsp
