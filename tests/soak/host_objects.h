#pragma once

#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstdint>
#include <string>
#include <vector>

namespace reliability {

// Host-owned objects handed to the plug-in: reference counting is a no-op.
template <class Interface>
class HostOwned : public Interface {
public:
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override {
    if (Steinberg::FUnknownPrivate::iidEqual(iid, Steinberg::FUnknown::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(iid, Interface::iid)) {
      *obj = static_cast<Interface*>(this);
      return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

protected:
  HostOwned() = default;
  ~HostOwned() = default;
};

class HostContext final : public HostOwned<Steinberg::Vst::IHostApplication> {
public:
  explicit HostContext(std::string name) : mName(std::move(name)) {}
  Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kResultFalse;
  }

private:
  std::string mName;
};

// In-memory stream. It can misbehave the way some hosts' streams do: reads
// fail (with or without delivering their bytes) from a given read call on,
// or at and past a given position.
class ByteStream final : public HostOwned<Steinberg::IBStream> {
public:
  ByteStream() = default;
  explicit ByteStream(std::vector<std::uint8_t> bytes) : mBytes(std::move(bytes)) {}

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  const std::vector<std::uint8_t>& bytes() const { return mBytes; }

  // Read calls with index >= first answer kResultFalse; they still deliver
  // their bytes when `deliver` is set.
  void failReadsFromCall(int first, bool deliver) { mFailFromCall = first; mDeliverOnFail = deliver; }
  // Reads at or past this position answer kResultFalse and deliver nothing.
  void failReadsFromPosition(Steinberg::int64 position) { mFailFromPosition = position; }

private:
  std::vector<std::uint8_t> mBytes;
  Steinberg::int64 mPosition = 0;
  int mReadCalls = 0;
  int mFailFromCall = -1;
  bool mDeliverOnFail = false;
  Steinberg::int64 mFailFromPosition = -1;
};

// One parameter's points for a block; fixed capacity, never allocates
// after construction.
class PointQueue final : public HostOwned<Steinberg::Vst::IParamValueQueue> {
public:
  static constexpr int kCapacity = 32;

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  void reset(Steinberg::Vst::ParamID id) { mId = id; mCount = 0; }

private:
  Steinberg::Vst::ParamID mId = 0;
  Steinberg::int32 mCount = 0;
  Steinberg::int32 mOffsets[kCapacity] = {};
  Steinberg::Vst::ParamValue mValues[kCapacity] = {};
};

// The parameter changes of one block.
class BlockChanges final : public HostOwned<Steinberg::Vst::IParameterChanges> {
public:
  static constexpr int kMaxQueues = 16;

  Steinberg::int32 PLUGIN_API getParameterCount() override { return mUsed; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                 Steinberg::int32& index) override;

  void clear() { mUsed = 0; }
  // Appends a point to the queue of `id`; false when full.
  bool add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

private:
  PointQueue mQueues[kMaxQueues];
  Steinberg::int32 mUsed = 0;
};

} // namespace reliability
