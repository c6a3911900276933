// setState on arbitrary bytes. The first byte chooses the host's name and
// how its stream misbehaves; the rest is the stream. Afterwards the effect
// still processes clean audio and saves a valid 52-byte state that restores
// to itself; with a well-behaved stream the outcome is exactly the one the
// state format defines. Each input starts from the default state.
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

using reliability::ByteReader;
using reliability::EffectSession;
using vst3_host::MemoryStream;

constexpr int kParams = 6;
constexpr std::size_t kStateSize = 52;
constexpr double kMin[kParams] = {-20.0, 0.0, 0.0, 0.0, 0.0, 0.0};
constexpr double kMax[kParams] = {20.0, 10.0, 10.0, 1.0, 1.0, 10.0};
constexpr bool kSwitch[kParams] = {false, false, false, true, true, false};

double readDouble(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  double v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

std::int32_t readInt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// What a parameter holds after being given `v`.
double constrained(int index, double v) {
  if (kSwitch[index]) v = std::round(v);
  return std::clamp(v, kMin[index], kMax[index]);
}

void checkValidState(const std::vector<std::uint8_t>& state) {
  FUZZ_CHECK(state.size() == kStateSize);
  for (int i = 0; i < kParams; ++i) {
    const double v = readDouble(state, 8 * static_cast<std::size_t>(i));
    FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(v >= kMin[i] && v <= kMax[i]);
    if (kSwitch[i]) FUZZ_CHECK(v == 0.0 || v == 1.0);
  }
  const std::int32_t bypass = readInt(state, 48);
  FUZZ_CHECK(bypass == 0 || bypass == 1);
}

void checkProcessesCleanly(EffectSession& session) {
  const int frames = session.config().maxBlock;
  for (int block = 0; block < 3; ++block) {
    for (int c = 0; c < session.config().inputChannels; ++c)
      for (int s = 0; s < frames; ++s) session.setInput(c, s, 0.3 * std::sin(0.05 * (block * frames + s)));
    FUZZ_CHECK(session.process(frames) == kResultOk);
    FUZZ_CHECK(reliability::outputsClean(session, frames));
  }
}

// The state a new instance saves: 0, 5, 1, 0, 0, 5 and bypass off.
const std::vector<std::uint8_t>& defaultState() {
  static const std::vector<std::uint8_t> bytes = [] {
    const double values[kParams] = {0.0, 5.0, 1.0, 0.0, 0.0, 5.0};
    std::vector<std::uint8_t> out(kStateSize, 0);
    std::memcpy(out.data(), values, sizeof values);
    return out;
  }();
  return bytes;
}

const char* hostName(int choice) {
  switch (choice) {
    case 1:
      return "WaveLab Pro 11";
    case 2:
      return "WaveLab Elements 11";
    default:
      return "Fuzz Host";
  }
}

// One instance per host name, kept across inputs (making one costs far more
// than a run) and brought back to the default state before each input.
EffectSession* sessionFor(int host) {
  static std::unique_ptr<EffectSession> sessions[3];
  std::unique_ptr<EffectSession>& session = sessions[host];
  if (!session) {
    std::string error;
    session = EffectSession::create(reliability::linkedFactory(), error, hostName(host));
    FUZZ_CHECK(session != nullptr);
    reliability::SessionConfig config;
    config.sampleRate = 48000.0;
    config.maxBlock = 128;
    FUZZ_CHECK(session->start(config) == kResultOk);
  }
  MemoryStream reset(defaultState());
  FUZZ_CHECK(session->loadState(reset) == kResultOk);
  return session.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteReader reader(data, size);
  const std::uint8_t mode = reader.byte();
  const int host = (mode & 3) % 3;
  // 0 none; 1 reads fail from read call `from` on, still delivering; 2 only
  // read call `from` fails, delivering; 3 reads at or past byte 8 * from fail
  // and deliver nothing.
  const int misbehaviour = (mode >> 2) & 3;
  const int from = mode >> 4;
  std::vector<std::uint8_t> bytes(reader.cursor(), reader.cursor() + reader.remaining());

  EffectSession* session = sessionFor(host);
  Vst::IEditController* controller = session->controller();

  tresult saved = kResultFalse;
  const std::vector<std::uint8_t> before = session->saveState(&saved);
  FUZZ_CHECK(saved == kResultOk);
  checkValidState(before);
  FUZZ_CHECK(before == defaultState());
  double controllerBefore[kParams] = {};
  if (controller)
    for (int i = 0; i < kParams; ++i)
      controllerBefore[i] = controller->getParamNormalized(static_cast<Vst::ParamID>(i));

  MemoryStream stream(bytes);
  if (misbehaviour == 1) stream.failReads(from, std::numeric_limits<int>::max());
  if (misbehaviour == 2) stream.failReads(from, from);
  if (misbehaviour == 3) stream.failReadsFrom(8 * from);
  const tresult result = session->loadState(stream);
  FUZZ_CHECK(result == kResultOk || result == kResultFalse);

  const std::vector<std::uint8_t> after = session->saveState(&saved);
  FUZZ_CHECK(saved == kResultOk);
  checkValidState(after);
  // A restore never switches the processing side's bypass.
  FUZZ_CHECK(readInt(after, 48) == 0);

  if (misbehaviour == 0) {
    bool numbers = true;
    for (int i = 0; i < kParams && 8u * (i + 1) <= bytes.size(); ++i)
      numbers = numbers && !std::isnan(readDouble(bytes, 8u * static_cast<std::size_t>(i)));
    const bool accepted = bytes.size() >= 48 && numbers;
    FUZZ_CHECK(result == (accepted ? kResultOk : kResultFalse));
    for (int i = 0; i < kParams; ++i) {
      const double v = readDouble(after, 8u * static_cast<std::size_t>(i));
      if (accepted) {
        FUZZ_CHECK(v == constrained(i, readDouble(bytes, 8u * static_cast<std::size_t>(i))));
        if (controller) {
          const double normalized = (v - kMin[i]) / (kMax[i] - kMin[i]);
          FUZZ_CHECK(std::fabs(controller->getParamNormalized(static_cast<Vst::ParamID>(i)) - normalized) < 1e-9);
        }
      } else {
        // A refused state changes nothing.
        FUZZ_CHECK(v == readDouble(before, 8u * static_cast<std::size_t>(i)));
        if (controller) FUZZ_CHECK(controller->getParamNormalized(static_cast<Vst::ParamID>(i)) == controllerBefore[i]);
      }
    }
  }

  checkProcessesCleanly(*session);

  // What it saves, it restores to the same bytes.
  MemoryStream again(after);
  FUZZ_CHECK(session->loadState(again) == kResultOk);
  FUZZ_CHECK(session->saveState() == after);
  return 0;
}
