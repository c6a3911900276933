// Renders a mono 16-bit WAV through the bundle with this harness and writes a
// stereo 32-bit float WAV: the main job's fallback when no DAW is at hand.
//   velkor_render_clip BUNDLE IN.wav OUT.wav [Param=value ...]   (plain values)
#include "tests/host/harness/audio_runner.h"
#include "tests/host/harness/plugin_instance.h"
#include "tests/host/harness/plugin_module.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Reads the whole file, then walks its chunks until it meets the sample data. Samples are scaled
// by 1/32768, so -32768 becomes -1.0 and 32767 just under 1.0. False means that no data chunk
// followed a matching format chunk.
bool readMono16(const std::string& path, std::vector<double>& samples, std::uint32_t& rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
    return false;
  // The casts to unsigned char matter where char is signed: a byte of 0x80 or more would otherwise
  // be sign-extended and spoil the upper bits.
  auto u16 = [&](size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  auto u32 = [&](size_t at) {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  };
  bool formatOk = false;
  for (size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::uint32_t size = u32(pos + 4);
    if (!std::memcmp(bytes.data() + pos, "fmt ", 4)) {
      // Offsets count from the chunk's start, past its 8-byte header: format tag 1 (integer PCM),
      // one channel, 16 bits per sample. Files with the extensible format tag are refused, even if
      // they hold 16-bit PCM.
      formatOk = u16(pos + 8) == 1 && u16(pos + 10) == 1 && u16(pos + 22) == 16;
      rate = u32(pos + 12);
    } else if (!std::memcmp(bytes.data() + pos, "data", 4) && formatOk) {
      // The second bound covers a data chunk whose stated size runs past the end of the file; the
      // samples that are present are still read.
      for (size_t i = pos + 8; i + 1 < pos + 8 + size && i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(u16(i)) / 32768.0);
      return true;
    }
    // RIFF chunks are padded to an even length: a chunk with 5 bytes of content takes 8 + 5 + 1 =
    // 14 bytes.
    pos += 8 + size + (size & 1);
  }
  return false;
}

// Needs at least one channel in `out`, since channel 0 sets the length. Numbers are written low
// byte first by shifting, so the result does not depend on the machine's byte order.
bool writeStereoFloat(const std::string& path, const vst3_host::Signal& out, std::uint32_t rate) {
  std::ofstream file(path, std::ios::binary);
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file.put(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    file.put(static_cast<char>(v));
    file.put(static_cast<char>(v >> 8));
  };
  const auto frames = static_cast<std::uint32_t>(out[0].size());
  const std::uint32_t dataBytes = frames * 2 * 4;
  file.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. A frame is two 4-byte floats, so 48000 frames add 384000.
  put32(36 + dataBytes);
  file.write("WAVEfmt ", 8);
  put32(16);
  put16(3);  // IEEE float
  put16(2);
  put32(rate);
  put32(rate * 8);
  put16(8);
  put16(32);
  file.write("data", 4);
  put32(dataBytes);
  for (std::uint32_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < 2; ++c) {
      // With a single channel in `out`, channel 0 goes to both sides.
      const float v = static_cast<float>(out[c < out.size() ? c : 0][i]);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, 4);
      put32(bits);
    }
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: velkor_render_clip BUNDLE IN.wav OUT.wav [Param=value ...]\n");
    return 2;
  }
  std::vector<double> mono;
  std::uint32_t rate = 0;
  if (!readMono16(argv[2], mono, rate)) {
    std::fprintf(stderr, "%s: not a mono 16-bit WAV\n", argv[2]);
    return 1;
  }
  std::string error;
  // Declared before the instance so that it is destroyed after it; the plug-in's code must stay
  // loaded while its objects exist. If loading fails, create is skipped and `error` keeps the
  // loader's message.
  auto module = vst3_host::PluginModule::load(argv[1], error);
  auto instance = module ? vst3_host::PluginInstance::create(*module, error) : nullptr;
  if (!instance || instance->initialize("velkor_render_clip") != kResultOk) {
    std::fprintf(stderr, "cannot load the effect: %s\n", error.c_str());
    return 1;
  }
  // Parameter titles to ids, and plain values to normalised ones.
  std::map<std::string, ParamID> ids;
  for (int32 i = 0; i < instance->controller()->getParameterCount(); ++i) {
    ParameterInfo info{};
    instance->controller()->getParameterInfo(i, info);
    ids[vst3_host::toUtf8(info.title)] = info.id;
  }
  vst3_host::ParameterChanges changes;
  for (int a = 4; a < argc; ++a) {
    const std::string setting = argv[a];
    const auto eq = setting.find('=');
    const auto id = ids.find(setting.substr(0, eq));
    // Without '=' the substr above yields the whole argument, so even a bare parameter name would
    // be found; the npos test is what refuses it.
    if (eq == std::string::npos || id == ids.end()) {
      std::fprintf(stderr, "unknown setting %s\n", setting.c_str());
      return 2;
    }
    const double plain = std::stod(setting.substr(eq + 1));
    // The controller does the conversion, so no parameter ranges are repeated here; Drive=5 on a
    // 0-10 range becomes 0.5.
    changes.add(id->second, 0, instance->controller()->plainParamToNormalized(id->second, plain));
  }
  vst3_host::ProcessConfig config;
  config.sampleRate = rate;
  config.sampleSize = kSample32;
  config.inputChannels = 1;
  config.outputChannels = 2;
  if (instance->prepare(config) != kResultOk) {
    std::fprintf(stderr, "set-up refused\n");
    return 1;
  }
  // Settings first, then three seconds of silence so the conditioning settles.
  vst3_host::AudioRunner runner(*instance->processor(), kSample32, 1, 2, config.maxBlock);
  runner.run(
      vst3_host::makeSignal(1, static_cast<int>(rate) * 3), [&](int) { return config.maxBlock; },
      [&](int block, int, int, vst3_host::ParameterChanges& queue) {
        // Queued in the first block only; the processor keeps the values for the rest of this run
        // and for the next.
        if (block == 0) queue = changes;
      });
  // The same runner and instance carry on, so the clip meets the settled state. The output of the
  // silent run was dropped, and the file therefore starts with the clip.
  const vst3_host::Signal out = runner.run(vst3_host::Signal{mono}, config.maxBlock);
  if (!writeStereoFloat(argv[3], out, rate)) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
