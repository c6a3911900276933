/*
 * Keeps a byte vector and one position shared by reading, writing and seeking, and can be told to
 * fail on purpose. To read back what was just written, the position has to be moved back first.
 */
#include "tests/host/harness/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace vst3_host {

using namespace Steinberg;

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // Counted before any check, so rejected calls also use up an index for failReads().
  const int call = mReadCalls++;
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  if (mFailFrom >= 0 && mPosition >= mFailFrom) return kResultFalse;
  // seek() may leave the position past the end; the clamp turns that into a read of 0 bytes that
  // still succeeds.
  const int64 available = std::max<int64>(0, static_cast<int64>(mBytes.size()) - mPosition);
  const int32 count = static_cast<int32>(std::min<int64>(numBytes, available));
  if (count > 0) std::memcpy(buffer, mBytes.data() + mPosition, static_cast<size_t>(count));
  mPosition += count;
  if (numBytesRead) *numBytesRead = count;
  // The bytes are already delivered and the position moved: after failReads(1, 1) just the second
  // read reports failure.
  return (call >= mFailFirst && call <= mFailLast) ? kResultFalse : kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytesWritten) *numBytesWritten = 0;
  if (mFailWrites) return kResultFalse;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  const auto end = static_cast<size_t>(mPosition) + static_cast<size_t>(numBytes);
  // Overwrites in place and grows when needed. With 4 bytes stored, writing 2 at position 10 gives
  // 12 bytes, with 4 to 9 zero.
  if (end > mBytes.size()) mBytes.resize(end);
  if (numBytes > 0) std::memcpy(mBytes.data() + mPosition, buffer, static_cast<size_t>(numBytes));
  mPosition += numBytes;
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  int64 target = 0;
  switch (mode) {
    case kIBSeekSet:
      target = pos;
      break;
    case kIBSeekCur:
      target = mPosition + pos;
      break;
    case kIBSeekEnd:
      target = static_cast<int64>(mBytes.size()) + pos;
      break;
    default:
      return kInvalidArgument;
  }
  // A target before the start leaves the position unchanged.
  if (target < 0) return kResultFalse;
  mPosition = target;
  if (result) *result = mPosition;
  return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = mPosition;
  return kResultOk;
}

}  // namespace vst3_host
