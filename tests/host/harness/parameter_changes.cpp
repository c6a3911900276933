/*
 * Stores the parameter changes of a block in queues built up front, so adding points during
 * processing allocates nothing. A change finds or claims the queue of its parameter and is
 * appended there. Clearing just resets the number of queues in use, and a queue is emptied when it
 * is claimed again.
 */
#include "tests/host/harness/parameter_changes.h"

namespace vst3_host {

using namespace Steinberg;
using namespace Steinberg::Vst;

ParamValueQueue::ParamValueQueue(int capacity) : mPoints(static_cast<size_t>(capacity)) {}

tresult PLUGIN_API ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= mCount) return kResultFalse;
  sampleOffset = mPoints[static_cast<size_t>(index)].offset;
  value = mPoints[static_cast<size_t>(index)].value;
  return kResultOk;
}

// Points stay in the order of the calls, with no sorting by offset. A full queue refuses the point
// and leaves `index` untouched.
tresult PLUGIN_API ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  if (mCount >= static_cast<int32>(mPoints.size())) return kResultFalse;
  mPoints[static_cast<size_t>(mCount)] = {sampleOffset, value};
  index = mCount++;
  return kResultOk;
}

ParameterChanges::ParameterChanges(int maxQueues, int pointsPerQueue) {
  mQueues.reserve(static_cast<size_t>(maxQueues));
  for (int i = 0; i < maxQueues; ++i) mQueues.emplace_back(pointsPerQueue);
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= mUsed) return nullptr;
  return &mQueues[static_cast<size_t>(index)];
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // One queue per parameter: a known id gets its existing queue back, with its points kept.
  for (int32 i = 0; i < mUsed; ++i) {
    if (mQueues[static_cast<size_t>(i)].getParameterId() == id) {
      index = i;
      return &mQueues[static_cast<size_t>(i)];
    }
  }
  if (mUsed >= static_cast<int32>(mQueues.size())) return nullptr;
  index = mUsed;
  auto& queue = mQueues[static_cast<size_t>(mUsed++)];
  // The slot may still hold the id and points of an earlier block.
  queue.reset(id);
  return &queue;
}

// False means that either the queues or the points of this queue are used up.
bool ParameterChanges::add(ParamID id, int32 sampleOffset, ParamValue value) {
  int32 index = 0;
  IParamValueQueue* queue = addParameterData(id, index);
  if (!queue) return false;
  int32 pointIndex = 0;
  return queue->addPoint(sampleOffset, value, pointIndex) == kResultOk;
}

}  // namespace vst3_host
