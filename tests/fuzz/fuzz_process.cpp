// The process path under fuzzed set-ups, block sizes, parameter queues,
// silence flags and samples (NaN, infinities and subnormals included).
// Every block must be accepted and leave only finite, non-subnormal samples,
// and the parameters must end up as values the effect can save and restore.
// Each input starts with a new set-up and the default parameters.
#include "fuzz_support.h"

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

constexpr double kRates[] = {8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
constexpr int kChannelConfigs[3][2] = {{1, 1}, {1, 2}, {2, 2}};
constexpr int kMaxBlocks = 48;
constexpr long kMaxFramesPerInput = 1 << 16;

SessionConfig readConfig(ByteReader& in) {
  SessionConfig config;
  const std::uint8_t rate = in.byte();
  // Mostly the common rates; now and then any rate from 1 kHz up.
  config.sampleRate = rate < 224 ? kRates[rate % 8] : 1000.0 + in.u32() % 383001;
  config.maxBlock = 1 + in.u16() % 4096;
  const std::uint8_t shape = in.byte();
  config.sampleSize = (shape & 1) ? Vst::kSample64 : Vst::kSample32;
  config.inputChannels = kChannelConfigs[(shape >> 1) % 3][0];
  config.outputChannels = kChannelConfigs[(shape >> 1) % 3][1];
  config.processMode = (shape & 0x40) ? Vst::kOffline : Vst::kRealtime;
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
        case 0: v = 0.0; break;
        case 1: v = level * std::sin(0.031 * s + c); break;
        case 2: v = session.config().sampleSize == Vst::kSample64 ? in.rawDouble() : in.rawFloat(); break;
        case 3: v = special(static_cast<std::uint8_t>(specialChoice + s)); break;
        case 4:  // full-scale noise
          noise = noise * 1664525u + 1013904223u;
          v = (noise >> 8) / double(1u << 23) - 1.0;
          break;
        case 5: v = level - 1.0; break;  // DC
        case 6: v = s == 0 ? level : 0.0; break;  // impulse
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

// One instance kept across inputs (making one costs far more than a run);
// each input sets it up afresh.
EffectSession* sharedSession() {
  static std::unique_ptr<EffectSession> session = [] {
    std::string error;
    auto made = EffectSession::create(reliability::linkedFactory(), error);
    FUZZ_CHECK(made != nullptr);
    return made;
  }();
  return session.get();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  EffectSession* session = sharedSession();
  SessionConfig config = readConfig(in);
  if (session->start(config, 2 * 4096) != kResultOk) return 0;  // a refused set-up is the effect's right

  // Back to the defaults, bypass off, in a parameter flush.
  vst3_host::ParameterChanges changes;
  for (int id = 0; id < 6; ++id) changes.add(static_cast<Vst::ParamID>(id), 0, kDefaults[id]);
  changes.add(0x10000, 0, 0.0);
  FUZZ_CHECK(session->process(0, &changes) == kResultOk);

  long framesDone = 0;
  for (int block = 0; block < kMaxBlocks && !in.empty() && framesDone < kMaxFramesPerInput; ++block) {
    const std::uint8_t op = in.byte();
    if (op % 16 == 15) {
      // The host stops, maybe changes its set-up, and starts again.
      session->stop();
      if (op & 0x10) config = readConfig(in);
      if (session->start(config, 2 * 4096) != kResultOk) return 0;
      continue;
    }
    if (op % 16 == 14 && session->controller()) {
      // An edit arriving on the controller side between blocks.
      const Vst::ParamID id = in.byte() % 6;
      session->controller()->setParamNormalized(id, (op & 0x20) ? in.rawDouble() : in.unit());
      continue;
    }
    // Up to twice the announced maximum: hosts do send longer blocks.
    const int frames = static_cast<int>(in.u16() % (2 * config.maxBlock + 1));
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
