#include "kit/vst3sdk/include/vst3kit/module_entry.h"

namespace vst3kit {

bool ModuleEntryState::enter(void* handle, Hook init) {
  std::lock_guard<std::recursive_mutex> hold(mutex);
  if (entries == 0) {
    kept = handle;
    if (init && !init()) {
      kept = nullptr;
      return false;
    }
  }
  ++entries;
  return true;
}

bool ModuleEntryState::exit(Hook deinit) {
  std::lock_guard<std::recursive_mutex> hold(mutex);
  if (entries <= 0) return false;
  if (--entries == 0) {
    if (deinit) deinit();
    kept = nullptr;
  }
  return true;
}

int ModuleEntryState::count() const {
  std::lock_guard<std::recursive_mutex> hold(mutex);
  return entries;
}

void* ModuleEntryState::handle() const {
  std::lock_guard<std::recursive_mutex> hold(mutex);
  return kept;
}

ModuleEntryState& moduleEntryState() {
  static ModuleEntryState state;
  return state;
}

}  // namespace vst3kit
