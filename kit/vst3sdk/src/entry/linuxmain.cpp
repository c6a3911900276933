// Linux module entry points.

#include "kit/vst3sdk/include/vst3kit/module_entry.h"

#include "pluginterfaces/base/fplatform.h"

#include <dlfcn.h>

#include <string>

namespace {

std::string& location() {
  static std::string path;
  return path;
}

bool enterModule() {
  if (location().empty()) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&enterModule), &info) && info.dli_fname) location() = info.dli_fname;
  }
  return InitModule();
}

}  // namespace

const char* vst3kit::moduleLocation() { return location().c_str(); }

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle) {
  try {
    return vst3kit::moduleEntryState().enter(sharedLibraryHandle, &enterModule);
  } catch (...) {
    return false;
  }
}

SMTG_EXPORT_SYMBOL bool ModuleExit() {
  try {
    return vst3kit::moduleEntryState().exit(&DeinitModule);
  } catch (...) {
    return false;
  }
}

}  // extern "C"
