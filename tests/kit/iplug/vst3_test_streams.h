/*
 * Provides in-memory versions of the VST3 stream and parameter-change interfaces for tests. A test
 * fills one of these objects and passes it on as its interface; for streams it can then look at
 * the bytes and the number of reads. TestChanges holds its queues by value and each queue holds
 * its points, so pointers to queues depend on the life of their container.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

namespace kit_test {

// A byte stream for state tests. Reads can be made to fail from a given
// read call on (status kResultFalse), with or without delivering bytes.
class TestStream final : public Steinberg::IBStream {
 public:
  TestStream() = default;
  explicit TestStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  // From read number `index` (0-based) on, reads answer kResultFalse; with
  // `deliver` they still hand out bytes.
  void FailReadsFrom(int index, bool deliver) {
    // The index counts from the stream's first read, not from this call, so passing Reads() makes
    // the next read fail. A negative index turns failing off.
    mFailFrom = index;
    mDeliverOnFailure = deliver;
  }
  const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
  int Reads() const { return mReads; }
  // Moves only the cursor; the bytes, the read count and the failure setting stay as they are.
  void Rewind() { mPos = 0; }

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // Nothing is counted and release never deletes, so the test owns the object and must keep it
  // alive while it is in use.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::vector<std::uint8_t> mBytes;
  // May exceed mBytes.size() after a seek; read and write both allow for that.
  std::size_t mPos = 0;
  int mReads = 0;
  int mFailFrom = -1;
  bool mDeliverOnFailure = false;
};

// One parameter's queue of points.
class TestQueue final : public Steinberg::Vst::IParamValueQueue {
 public:
  explicit TestQueue(Steinberg::Vst::ParamID id) : mId(id) {}
  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32>(mPoints.size()); }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  Steinberg::Vst::ParamID mId;
  std::vector<Point> mPoints;
};

// Keeps one queue per parameter id, found by linear search, with indices in the order the ids were
// first added.
class TestChanges final : public Steinberg::Vst::IParameterChanges {
 public:
  // Callers get raw pointers into mQueues. Reserving room keeps those pointers valid while new ids
  // are added, up to 32 queues, because the vector need not reallocate before that. Clear destroys
  // the queues and so ends the use of earlier pointers.
  TestChanges() { mQueues.reserve(32); }
  // Adds a point to the queue of `id` (made when missing).
  void Add(Steinberg::Vst::ParamID id, Steinberg::int32 offset, Steinberg::Vst::ParamValue value);
  void Clear() { mQueues.clear(); }

  Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32>(mQueues.size()); }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

 private:
  std::vector<TestQueue> mQueues;
};

}  // namespace kit_test
