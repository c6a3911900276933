#include "kit/vst3sdk/include/vst3kit/class_id.h"

#include <cstring>

namespace vst3kit {

void toTUID(const ClassIdBytes& bytes, Steinberg::TUID out) { std::memcpy(out, bytes.data(), bytes.size()); }

Steinberg::FUID classIdFromWords(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) {
  Steinberg::TUID tuid;
  toTUID(classIdBytes(l1, l2, l3, l4), tuid);
  return Steinberg::FUID::fromTUID(tuid);
}

}  // namespace vst3kit
