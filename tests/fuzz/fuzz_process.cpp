// The process path under fuzzed set-ups, block sizes, parameter queues,
// silence flags and samples (NaN, infinities and subnormals included).
// Every block must be accepted and leave only finite, non-subnormal samples
// with honest silence flags, and the parameters must end up as values the
// effect can save and restore.
//
// Setting an effect up settles its network (tens of milliseconds here), far
// more than a short input costs, so every set-up the target uses is made once
// per process and kept processing: an input picks one, which is put back to
// the default parameters with bypass off, and runs a few short blocks of
// bounded total length. The network's own state carries over from input to
// input. Stopping and setting up again is left to the lifecycle tests.
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

using reliability::ByteReader;
using reliability::EffectSession;
using reliability::SessionConfig;

// The set-ups: host rates that run the network directly, resampled up and
// down; 32 and 64-bit; mono, mono to stereo, stereo.
constexpr double kRates[] = {48000.0, 44100.0, 96000.0};
constexpr int kChannelConfigs[3][2] = {{1, 1}, {1, 2}, {2, 2}};
constexpr int kSetups = 3 * 2 * 3;
constexpr int kMaxBlock = 256;
constexpr int kMaxBlocks = 16;
constexpr long kMaxFramesPerInput = 1024;

SessionConfig setupConfig(int index) {
  SessionConfig config;
  config.sampleRate = kRates[index % 3];
  config.sampleSize = (index / 3) % 2 ? Vst::kSample64 : Vst::kSample32;
  config.inputChannels = kChannelConfigs[index / 6][0];
  config.outputChannels = kChannelConfigs[index / 6][1];
  config.maxBlock = kMaxBlock;
  config.processMode = Vst::kRealtime;
  return config;
}

double special(std::uint8_t which) {
  constexpr double values[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(),
                               1e-310,
                               -1e-40,
                               std::numeric_limits<double>::max(),
                               1.0,
                               -1.0,
                               0.0};
  return values[which % (sizeof values / sizeof values[0])];
}

void fillInputs(EffectSession& session, ByteReader& in, int frames) {
  const std::uint8_t kind = in.byte();
  const double level = in.unit() * 2.0;
  std::uint32_t noise = in.u32() | 1u;
  const std::uint8_t specialChoice = in.byte();
  for (int c = 0; c < session.config().inputChannels; ++c) {
    for (int s = 0; s < frames; ++s) {
      double v = 0.0;
      switch (kind % 7) {
        case 0:
          v = 0.0;
          break;
        case 1:
          v = level * std::sin(0.031 * s + c);
          break;
        case 2:
          v = session.config().sampleSize == Vst::kSample64 ? in.rawDouble() : in.rawFloat();
          break;
        case 3:
          v = special(static_cast<std::uint8_t>(specialChoice + s));
          break;
        case 4:  // full-scale noise
          noise = noise * 1664525u + 1013904223u;
          v = (noise >> 8) / double(1u << 23) - 1.0;
          break;
        case 5:
          v = level - 1.0;
          break;  // DC
        case 6:
          v = s == 0 ? level : 0.0;
          break;  // impulse
      }
      session.setInput(c, s, v);
    }
  }
}

void fillChanges(vst3_host::ParameterChanges& changes, ByteReader& in, int frames) {
  changes.clear();
  const int points = in.byte() % 6;
  for (int p = 0; p < points; ++p) {
    const std::uint8_t which = in.byte();
    Vst::ParamID id = which % 8 < 6 ? static_cast<Vst::ParamID>(which % 8) : 0x10000;
    if (which >= 250) id = in.u32();  // an id the effect does not have
    const int32 offset = static_cast<int32>(in.u16() % std::max(frames, 1));
    // Mostly proper normalised values; sometimes any double, NaN included.
    changes.add(id, offset, (which & 0x40) ? in.rawDouble() : in.unit());
  }
}

constexpr double kMin[6] = {-20.0, 0.0, 0.0, 0.0, 0.0, 0.0};
constexpr double kMax[6] = {20.0, 10.0, 10.0, 1.0, 1.0, 10.0};
// Normalised defaults: Input 0 dB, Tone 5, Drive 1, switches off, Output 5.
constexpr double kDefaults[6] = {0.5, 0.5, 0.1, 0.0, 0.0, 0.5};

// One started session per set-up, made on first use and kept.
EffectSession* sessionFor(int setup) {
  static std::unique_ptr<EffectSession> sessions[kSetups];
  std::unique_ptr<EffectSession>& session = sessions[setup];
  if (!session) {
    std::string error;
    session = EffectSession::create(reliability::linkedFactory(), error);
    FUZZ_CHECK(session != nullptr);
    FUZZ_CHECK(session->start(setupConfig(setup), 2 * kMaxBlock) == kResultOk);
  }
  return session.get();
}

// Set silence flags only on output channels that are all zero.
bool silenceFlagsHonest(const EffectSession& session, std::uint64_t flags, int frames) {
  for (int c = 0; c < session.config().outputChannels; ++c) {
    if (!(flags & (std::uint64_t(1) << c))) continue;
    for (int s = 0; s < frames; ++s)
      if (session.output(c, s) != 0.0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  EffectSession* session = sessionFor(in.byte() % kSetups);
  const SessionConfig& config = session->config();

  // Back to the defaults, bypass off, in a parameter flush.
  vst3_host::ParameterChanges changes;
  for (int id = 0; id < 6; ++id) changes.add(static_cast<Vst::ParamID>(id), 0, kDefaults[id]);
  changes.add(0x10000, 0, 0.0);
  FUZZ_CHECK(session->process(0, &changes) == kResultOk);

  long framesDone = 0;
  for (int block = 0; block < kMaxBlocks && !in.empty() && framesDone < kMaxFramesPerInput; ++block) {
    const std::uint8_t op = in.byte();
    if (op % 16 == 14 && session->controller()) {
      // An edit arriving on the controller side between blocks.
      const Vst::ParamID id = in.byte() % 6;
      session->controller()->setParamNormalized(id, (op & 0x20) ? in.rawDouble() : in.unit());
      continue;
    }
    // Up to twice the announced maximum: hosts do send longer blocks.
    const long left = kMaxFramesPerInput - framesDone;
    const int frames = static_cast<int>(std::min<long>(in.u16() % (2 * config.maxBlock + 1), left));
    fillInputs(*session, in, frames);
    fillChanges(changes, in, frames);
    const std::uint64_t silence = (op & 0x20) ? ~0ull : 0ull;
    FUZZ_CHECK(session->process(frames, &changes, silence) == kResultOk);
    int channel = 0, frame = 0;
    if (!reliability::outputsClean(*session, frames, &channel, &frame)) {
      std::fprintf(stderr, "block %d (%d frames): output %d frame %d is %g\n", block, frames, channel, frame,
                   session->output(channel, frame));
      FUZZ_CHECK(!"outputs are finite and not subnormal");
    }
    // A host's false silence flags may be passed on in bypass; without them
    // a flagged output channel is silent.
    if (!silence) FUZZ_CHECK(silenceFlagsHonest(*session, session->outputSilenceFlags(), frames));
    framesDone += frames;
  }

  // Whatever the host sent, the parameters stay proper values: the state
  // saves finite values in range (a refused restore would lose the project)
  // and the controller shows normalised values.
  const std::vector<std::uint8_t> state = session->saveState();
  FUZZ_CHECK(state.size() == 52);
  for (int i = 0; i < 6; ++i) {
    double v;
    std::memcpy(&v, state.data() + 8 * i, sizeof v);
    FUZZ_CHECK(std::isfinite(v) && v >= kMin[i] && v <= kMax[i]);
    if (Vst::IEditController* controller = session->controller()) {
      const double n = controller->getParamNormalized(static_cast<Vst::ParamID>(i));
      FUZZ_CHECK(n >= 0.0 && n <= 1.0);
    }
  }
  return 0;
}
