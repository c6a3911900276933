#pragma once
// One process-wide, re-entrant lock around the construction of plug-in
// instances, so that no two constructions overlap. Created on first use
// (thread-safe), destroyed when the module unloads.

#include <mutex>
#include <utility>

namespace vst3kit {

std::recursive_mutex& createInstanceMutex();

// Constructs a T under the lock. When the constructor throws, the memory is
// freed and the lock released before the exception leaves.
template <typename T, typename... Args>
T* constructUnderCreateLock(Args&&... args) {
  std::lock_guard<std::recursive_mutex> hold(createInstanceMutex());
  return new T(std::forward<Args>(args)...);
}

}  // namespace vst3kit
