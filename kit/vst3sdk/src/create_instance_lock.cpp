#include "kit/vst3sdk/include/vst3kit/create_instance_lock.h"

namespace vst3kit {

std::recursive_mutex& createInstanceMutex() {
  // A function-local static: built under the compiler's first-use guard and
  // destroyed with the module's other statics at unload.
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace vst3kit
