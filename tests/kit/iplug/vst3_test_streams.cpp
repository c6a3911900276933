/*
 * Backs the test stream with a byte vector and one cursor, and parameter changes with a vector of
 * queues that each hold their points. Reads, writes and seeks all move the same cursor, so bytes
 * just written can be read back only after a rewind or seek. Adding a change first finds or makes
 * the queue for its id, then appends the point there.
 */
#include "tests/kit/iplug/vst3_test_streams.h"

#include <algorithm>
#include <cstring>

namespace kit_test {

using namespace Steinberg;

tresult PLUGIN_API TestStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // Failing calls are counted too. After FailReadsFrom(2, false), calls 0 and 1 work and later
  // ones return kResultFalse with 0 bytes and an unmoved cursor.
  const int index = mReads++;
  const bool failing = mFailFrom >= 0 && index >= mFailFrom;
  int32 n = 0;
  if (!failing || mDeliverOnFailure) {
    // The cursor may lie past the end after a seek; the clamp keeps this unsigned subtraction from
    // wrapping. With 10 bytes, the cursor at 8 and 5 requested, n becomes 2.
    const std::size_t left = mBytes.size() - std::min(mPos, mBytes.size());
    n = static_cast<int32>(std::min<std::size_t>(left, static_cast<std::size_t>(std::max(numBytes, 0))));
    if (n > 0) std::memcpy(buffer, mBytes.data() + mPos, static_cast<std::size_t>(n));
    mPos += static_cast<std::size_t>(n);
  }
  if (numBytesRead) *numBytesRead = n;
  return failing ? kResultFalse : kResultOk;
}

tresult PLUGIN_API TestStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytes < 0) return kInvalidArgument;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // Fills the gap left by a seek past the end with zeros, so the loop only has to overwrite or
  // append.
  if (mPos > mBytes.size()) mBytes.resize(mPos);
  for (int32 i = 0; i < numBytes; ++i) {
    if (mPos < mBytes.size())
      mBytes[mPos] = bytes[i];
    else
      mBytes.push_back(bytes[i]);
    ++mPos;
  }
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult PLUGIN_API TestStream::seek(int64 pos, int32 mode, int64* result) {
  int64 base = 0;
  if (mode == kIBSeekCur) base = static_cast<int64>(mPos);
  if (mode == kIBSeekEnd) base = static_cast<int64>(mBytes.size());
  const int64 target = base + pos;
  if (target < 0) return kResultFalse;
  mPos = static_cast<std::size_t>(target);
  if (result) *result = target;
  return kResultOk;
}

tresult PLUGIN_API TestStream::tell(int64* pos) {
  if (!pos) return kInvalidArgument;
  *pos = static_cast<int64>(mPos);
  return kResultOk;
}

tresult PLUGIN_API TestQueue::getPoint(int32 index, int32& sampleOffset, Vst::ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  sampleOffset = mPoints[static_cast<std::size_t>(index)].offset;
  value = mPoints[static_cast<std::size_t>(index)].value;
  return kResultOk;
}

tresult PLUGIN_API TestQueue::addPoint(int32 sampleOffset, Vst::ParamValue value, int32& index) {
  // Points keep their call order; they are not sorted or merged by offset.
  mPoints.push_back({sampleOffset, value});
  index = getPointCount() - 1;
  return kResultOk;
}

void TestChanges::Add(Vst::ParamID id, int32 offset, Vst::ParamValue value) {
  int32 index = 0;
  Vst::IParamValueQueue* queue = addParameterData(id, index);
  queue->addPoint(offset, value, index);
}

Vst::IParamValueQueue* PLUGIN_API TestChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return &mQueues[static_cast<std::size_t>(index)];
}

Vst::IParamValueQueue* PLUGIN_API TestChanges::addParameterData(const Vst::ParamID& id, int32& index) {
  for (std::size_t i = 0; i < mQueues.size(); ++i) {
    if (mQueues[i].getParameterId() == id) {
      index = static_cast<int32>(i);
      return &mQueues[i];
    }
  }
  mQueues.emplace_back(id);
  index = getParameterCount() - 1;
  return &mQueues.back();
}

}  // namespace kit_test
