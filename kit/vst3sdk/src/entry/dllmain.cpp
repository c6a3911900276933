// Windows module entry points.

#include "kit/vst3sdk/include/vst3kit/module_entry.h"

#include "pluginterfaces/base/fplatform.h"

#include <windows.h>

// The module's instance handle, recorded when the DLL is attached.
HINSTANCE ghInst = nullptr;

namespace {

char modulePath[MAX_PATH] = {};

bool enterModule() {
  if (modulePath[0] == 0 && ghInst) {
    const DWORD n = GetModuleFileNameA(ghInst, modulePath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) modulePath[0] = 0;
  }
  return InitModule();
}

}  // namespace

const char* vst3kit::moduleLocation() { return modulePath; }

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) ghInst = instance;
  return TRUE;
}

SMTG_EXPORT_SYMBOL bool InitDll() {
  try {
    return vst3kit::moduleEntryState().enter(ghInst, &enterModule);
  } catch (...) {
    return false;
  }
}

SMTG_EXPORT_SYMBOL bool ExitDll() {
  try {
    return vst3kit::moduleEntryState().exit(&DeinitModule);
  } catch (...) {
    return false;
  }
}

}  // extern "C"
