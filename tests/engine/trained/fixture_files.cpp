/*
 * Gives the tests their trained-model data from one fixture folder. Describe parses fixtures.txt
 * on its first use and keeps the result, while ReadSamples reads its binary file anew at each
 * call; both throw runtime_error when a file is missing.
 */
#include "tests/engine/trained/fixture_files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace trained_fixtures {
namespace {

std::string PathOf(const std::string& name) { return std::string(VELKOR_TRAINED_FIXTURES) + "/" + name; }

std::array<float, 4> ReadSetting(std::istringstream& in) {
  std::array<float, 4> s{};
  for (float& v : s) in >> v;
  return s;
}

Description Load() {
  std::ifstream file(PathOf("fixtures.txt"));
  if (!file) throw std::runtime_error("missing fixtures.txt");
  Description d;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string key;
    in >> key;
    if (key == "model_setting") {
      d.modelSetting = ReadSetting(in);
    } else if (key == "model_blocks") {
      for (int b; in >> b;) d.modelBlocks.push_back(b);
      // Reading to the end of the list sets the fail bit along with eof, so both are cleared for
      // the check below. A word that is no number stops the loop before eof and still throws.
      if (in.eof()) in.clear();  // the list ends the line
    } else if (key == "circuit_preroll") {
      in >> d.circuitPreroll;
    } else if (key == "circuit_block") {
      in >> d.circuitBlock;
    } else if (key == "circuit_clip") {
      CircuitClip clip;
      in >> clip.index;
      clip.setting = ReadSetting(in);
      in >> clip.measuredEsr >> clip.esrBound;
      d.circuitClips.push_back(clip);
    }
    // A line with an unknown key does not set fail and is skipped.
    if (in.fail()) throw std::runtime_error("bad fixtures.txt line: " + line);
  }
  return d;
}

}  // namespace

std::vector<float> ReadSamples(const std::string& name) {
  std::ifstream file(PathOf(name), std::ios::binary | std::ios::ate);
  if (!file) throw std::runtime_error("missing fixture " + name);
  const auto bytes = static_cast<std::size_t>(file.tellg());
  // Bytes beyond the last whole float are dropped: 10 bytes give 2 samples.
  std::vector<float> samples(bytes / sizeof(float));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  return samples;
}

const Description& Describe() {
  // If Load throws, the next call tries again.
  static const Description description = Load();
  return description;
}

}  // namespace trained_fixtures
