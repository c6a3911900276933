#pragma once

#include "tests/host/harness/host_object.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <vector>

namespace vst3_host {

// One parameter's automation points for a block; capacity fixed up front so
// that filling it never allocates.
class ParamValueQueue : public HostObject<Steinberg::Vst::IParamValueQueue> {
 public:
  explicit ParamValueQueue(int capacity = 64);

  Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return mId; }
  Steinberg::int32 PLUGIN_API getPointCount() override { return mCount; }
  Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                         Steinberg::Vst::ParamValue& value) override;
  Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                         Steinberg::int32& index) override;

  void reset(Steinberg::Vst::ParamID id) {
    mId = id;
    mCount = 0;
  }

 private:
  struct Point {
    Steinberg::int32 offset;
    Steinberg::Vst::ParamValue value;
  };
  Steinberg::Vst::ParamID mId = 0;
  Steinberg::int32 mCount = 0;
  std::vector<Point> mPoints;
};

// The set of queues for one block.
class ParameterChanges : public HostObject<Steinberg::Vst::IParameterChanges> {
 public:
  explicit ParameterChanges(int maxQueues = 16, int pointsPerQueue = 64);

  Steinberg::int32 PLUGIN_API getParameterCount() override { return mUsed; }
  Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override;
  Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                Steinberg::int32& index) override;

  void clear() { mUsed = 0; }
  // Appends a point to the queue of `id` (creating the queue if needed).
  bool add(Steinberg::Vst::ParamID id, Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value);

 private:
  std::vector<ParamValueQueue> mQueues;
  Steinberg::int32 mUsed = 0;
};

}  // namespace vst3_host
