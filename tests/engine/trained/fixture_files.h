#pragma once

#include <array>
#include <string>
#include <vector>

namespace trained_fixtures {

// Raw little-endian float32 samples from the fixture folder.
std::vector<float> ReadSamples(const std::string& name);

struct CircuitClip {
  int index = 0;
  std::array<float, 4> setting{};  // tight, clipping, drive, tone
  double measuredEsr = 0.0;        // what the training side measured
  double esrBound = 0.0;
};

// Contents of fixtures.txt.
struct Description {
  std::array<float, 4> modelSetting{};
  std::vector<int> modelBlocks;
  int circuitPreroll = 0;
  int circuitBlock = 0;
  std::vector<CircuitClip> circuitClips;
};

const Description& Describe();

}  // namespace trained_fixtures
