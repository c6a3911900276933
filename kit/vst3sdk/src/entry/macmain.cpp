// macOS module entry points.

#include "kit/vst3sdk/include/vst3kit/module_entry.h"

#include "pluginterfaces/base/fplatform.h"

#include <CoreFoundation/CoreFoundation.h>

#include <climits>
#include <mutex>

// The bundle of the first entry.
CFBundleRef ghInst = nullptr;

namespace {

std::mutex retainMutex;
int retainedCount = 0;  // references to ghInst taken by bundleEntry
char bundlePath[PATH_MAX] = {};

void keepLocation(CFBundleRef bundle) {
  if (bundlePath[0] != 0) return;
  if (CFURLRef url = CFBundleCopyBundleURL(bundle)) {
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(bundlePath), PATH_MAX)) bundlePath[0] = 0;
    CFRelease(url);
  }
}

void dropBundleReferences() {
  std::lock_guard<std::mutex> hold(retainMutex);
  for (; retainedCount > 0; --retainedCount) CFRelease(ghInst);
  ghInst = nullptr;
}

bool deinitModule() {
  const bool result = DeinitModule();
  dropBundleReferences();
  return result;
}

}  // namespace

const char* vst3kit::moduleLocation() { return bundlePath; }

extern "C" {

SMTG_EXPORT_SYMBOL bool bundleEntry(CFBundleRef bundle) {
  if (!bundle) return false;
  try {
    {
      std::lock_guard<std::mutex> hold(retainMutex);
      if (!ghInst) ghInst = bundle;
      CFRetain(ghInst);
      ++retainedCount;
      keepLocation(ghInst);
    }
    if (vst3kit::moduleEntryState().enter(ghInst, &InitModule)) return true;
    std::lock_guard<std::mutex> hold(retainMutex);
    CFRelease(ghInst);
    if (--retainedCount == 0) ghInst = nullptr;
    return false;
  } catch (...) {
    return false;
  }
}

SMTG_EXPORT_SYMBOL bool bundleExit() {
  try {
    return vst3kit::moduleEntryState().exit(&deinitModule);
  } catch (...) {
    return false;
  }
}

}  // extern "C"
