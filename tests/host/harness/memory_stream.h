#pragma once

#include "tests/host/harness/host_object.h"
#include "pluginterfaces/base/ibstream.h"

#include <cstdint>
#include <vector>

namespace vst3_host {

// A growable in-memory IBStream. Failure modes let tests reproduce streams
// that report errors the way some hosts' streams do.
class MemoryStream : public HostObject<Steinberg::IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  const std::vector<std::uint8_t>& bytes() const { return mBytes; }
  Steinberg::int64 position() const { return mPosition; }
  void rewind() { mPosition = 0; }

  // Reads report kResultFalse (still delivering their bytes) for the read
  // calls whose zero-based index is in [first, last].
  void failReads(int first, int last) {
    mFailFirst = first;
    mFailLast = last;
  }
  // Reads at or past this position report kResultFalse and deliver nothing.
  void failReadsFrom(Steinberg::int64 position) { mFailFrom = position; }
  // Writes report kResultFalse and store nothing.
  void failWrites(bool fail) { mFailWrites = fail; }
  int readCalls() const { return mReadCalls; }

 private:
  std::vector<std::uint8_t> mBytes;
  Steinberg::int64 mPosition = 0;
  int mFailFirst = -1;
  int mFailLast = -2;
  Steinberg::int64 mFailFrom = -1;
  bool mFailWrites = false;
  int mReadCalls = 0;
};

}  // namespace vst3_host
