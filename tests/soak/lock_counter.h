#pragma once

#include <cstddef>

namespace reliability {

// Counts mutex and read-write lock acquisitions (pthread_mutex_lock,
// pthread_mutex_trylock, pthread_rwlock_rdlock, pthread_rwlock_wrlock) made
// on the calling thread while a scope is armed. std::mutex,
// std::shared_mutex and condition variables all go through these.
class LockScope {
 public:
  LockScope();
  ~LockScope();
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

  std::size_t locks() const;
  // False where the counter cannot interpose (sanitizer builds, non-glibc).
  static bool available();
};

}  // namespace reliability
