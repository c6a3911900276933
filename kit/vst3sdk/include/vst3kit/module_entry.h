#pragma once
// What the module's entry points keep: how often the host entered the module
// and the handle it was entered with.
//
// Entry points per platform (one source file each, chosen by the build):
//   Linux:   bool ModuleEntry (void* sharedLibraryHandle), bool ModuleExit ()
//   Windows: bool InitDll (), bool ExitDll (), with DllMain keeping the handle
//   macOS:   bool bundleEntry (CFBundleRef), bool bundleExit ()
// The first entry keeps the handle and calls InitModule (); the exit that
// balances the last entry calls DeinitModule () and forgets the handle. An
// exit without an entry left to balance answers false and changes nothing.
//
// A module linking the entry points defines both hooks:
//   bool InitModule ();    // false makes the entry fail
//   bool DeinitModule ();

#include <mutex>

bool InitModule();
bool DeinitModule();

namespace vst3kit {

class ModuleEntryState {
 public:
  using Hook = bool (*)();

  // Counts an entry. The entry that takes the count from zero keeps
  // `handle` and then runs `init` (which already sees the handle); when `init` answers false the entry is undone
  // and false answered.
  bool enter(void* handle, Hook init);

  // Counts an exit; false when there is no entry to balance. The exit that
  // takes the count to zero runs `deinit` and forgets the handle.
  bool exit(Hook deinit);

  int count() const;
  void* handle() const;

 private:
  // Re-entrant: the hooks may ask for the handle or count.
  mutable std::recursive_mutex mutex;
  int entries = 0;
  void* kept = nullptr;
};

// The loaded module's one state, shared by the platform's entry points.
ModuleEntryState& moduleEntryState();

// The handle the host entered the module with (HINSTANCE on Windows, the
// dlopen handle on Linux, the CFBundleRef on macOS); null outside an entry.
inline void* moduleHandle() { return moduleEntryState().handle(); }

// Where the module lies on disk: the bundle folder on macOS, the library
// file elsewhere; empty when unknown. Kept from the first entry.
const char* moduleLocation();

}  // namespace vst3kit
