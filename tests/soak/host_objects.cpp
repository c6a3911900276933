/*
 * Implements small host-side VST3 objects: a named host application, a byte stream held in memory,
 * and a fixed-size store of parameter changes. The stream keeps one position that read, write and
 * seek share, and read can be told to fail by call number or by position. For parameters, a change
 * goes through BlockChanges, which finds or opens the queue of that ID, into a PointQueue that
 * appends the point. Capacity limits are reported through return values, so a full store drops
 * nothing silently.
 */
#include "host_objects.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace reliability {

tresult PLUGIN_API HostContext::getName(Vst::String128 name) {
  std::size_t n = std::min<std::size_t>(mName.size(), 127);
  // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9. The limit of 127 leaves room for the terminator in the 128-element array.
  for (std::size_t i = 0; i < n; ++i) name[i] = static_cast<Vst::TChar>(static_cast<unsigned char>(mName[i]));
  name[n] = 0;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // Counted before any check, so calls that are rejected or fail also use up an index.
  const int call = mReadCalls++;
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return kInvalidArgument;
  // Only the start of the read is tested. With a limit of 10, a read of 4 from position 8 can
  // still deliver bytes 8 to 11; the next one fails.
  if (mFailFromPosition >= 0 && mPosition >= mFailFromPosition) return kResultFalse;
  // seek() may leave the position beyond the end, hence the clamp to zero. A short read is still
  // kResultOk: asking for 4 at position 8 of 10 bytes gives 2.
  const int64 available = std::max<int64>(0, static_cast<int64>(mBytes.size()) - mPosition);
  const int32 n = static_cast<int32>(std::min<int64>(numBytes, available));
  const bool failing = mFailFromCall >= 0 && call >= mFailFromCall;
  if (failing && !mDeliverOnFail) return kResultFalse;
  if (n > 0) std::memcpy(buffer, mBytes.data() + mPosition, static_cast<std::size_t>(n));
  mPosition += n;
  if (numBytesRead) *numBytesRead = n;
  return failing ? kResultFalse : kResultOk;
}

tresult PLUGIN_API ByteStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && buffer == nullptr)) return kInvalidArgument;
  const auto end = static_cast<std::size_t>(mPosition) + static_cast<std::size_t>(numBytes);
  // After a seek past the end the gap is filled with zeros: 4 bytes, position 6 and a write of 2
  // give a size of 8 with bytes 4 and 5 zero.
  if (mBytes.size() < end) mBytes.resize(end);
  if (numBytes > 0) std::memcpy(mBytes.data() + mPosition, buffer, static_cast<std::size_t>(numBytes));
  mPosition = static_cast<int64>(end);
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  switch (mode) {
    case kIBSeekSet: base = 0; break;
    case kIBSeekCur: base = mPosition; break;
    case kIBSeekEnd: base = static_cast<int64>(mBytes.size()); break;
    default: return kInvalidArgument;
  }
  // A target before the start is refused and leaves the position alone; one past the end is
  // accepted.
  if (base + pos < 0) return kResultFalse;
  mPosition = base + pos;
  if (result) *result = mPosition;
  return kResultOk;
}

tresult PLUGIN_API ByteStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = mPosition;
  return kResultOk;
}

tresult PLUGIN_API PointQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) {
  if (index < 0 || index >= mCount) return kResultFalse;
  sampleOffset = mOffsets[index];
  value = mValues[index];
  return kResultOk;
}

tresult PLUGIN_API PointQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) {
  if (mCount >= kCapacity) return kResultFalse;
  mOffsets[mCount] = sampleOffset;
  mValues[mCount] = value;
  index = mCount++;
  return kResultOk;
}

Vst::IParamValueQueue* PLUGIN_API BlockChanges::getParameterData(int32 index) {
  return index >= 0 && index < mUsed ? &mQueues[index] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API BlockChanges::addParameterData(const Vst::ParamID& id, int32& index) {
  for (int32 i = 0; i < mUsed; ++i) {
    if (mQueues[i].getParameterId() == id) {
      index = i;
      return &mQueues[i];
    }
  }
  if (mUsed >= kMaxQueues) return nullptr;
  // clear() only resets the number of queues in use, so a reused slot still holds its old ID and
  // points until this reset.
  mQueues[mUsed].reset(id);
  index = mUsed;
  return &mQueues[mUsed++];
}

bool BlockChanges::add(Vst::ParamID id, int32 sampleOffset, Vst::ParamValue value) {
  int32 index = 0;
  Vst::IParamValueQueue* queue = addParameterData(id, index);
  int32 point = 0;
  // False for a 17th distinct ID as well as for a 33rd point on one ID.
  return queue != nullptr && queue->addPoint(sampleOffset, value, point) == kResultOk;
}

} // namespace reliability
