/*
 * Counts lock calls by defining the pthread lock functions itself and forwarding each call to
 * glibc. A LockScope arms a per-thread flag, the replacements add to a per-thread count while it
 * is set, and locks() reads that count. Where interposing is ruled out, the replacements are left
 * out and available() returns false, so a count of zero means nothing there.
 */
#include "tests/soak/lock_counter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOCK_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LOCK_COUNTER_OFF 1
#endif
#endif
#if !defined(__GLIBC__)
#define LOCK_COUNTER_OFF 1
#endif

#ifndef LOCK_COUNTER_OFF
#include <pthread.h>
#endif

namespace {
thread_local bool tArmed = false;
thread_local std::size_t tLocks = 0;
}  // namespace

namespace reliability {

LockScope::LockScope() {
  // Scopes on one thread must not be nested: an inner one would zero the outer count here and
  // disarm it on exit.
  tLocks = 0;
  tArmed = true;
}
LockScope::~LockScope() { tArmed = false; }
std::size_t LockScope::locks() const { return tLocks; }

#ifdef LOCK_COUNTER_OFF
bool LockScope::available() { return false; }
#else
bool LockScope::available() { return true; }
#endif

}  // namespace reliability

#ifndef LOCK_COUNTER_OFF
// Interposed over glibc; its exported (compatibility) aliases do the work.
extern "C" {
int __pthread_mutex_lock(pthread_mutex_t*);
int __pthread_mutex_trylock(pthread_mutex_t*);
int __pthread_rwlock_rdlock(pthread_rwlock_t*);
int __pthread_rwlock_wrlock(pthread_rwlock_t*);
// Binding to the versioned glibc symbols gives the replacements below a way to the real locks
// without calling themselves.
__asm__(".symver __pthread_mutex_lock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__(".symver __pthread_mutex_trylock, __pthread_mutex_trylock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_rdlock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__(".symver __pthread_rwlock_wrlock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

int pthread_mutex_lock(pthread_mutex_t* m) {
  if (tArmed) ++tLocks;
  return __pthread_mutex_lock(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
  // Attempts are counted, so a trylock that finds the mutex busy counts too.
  if (tArmed) ++tLocks;
  return __pthread_mutex_trylock(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
  if (tArmed) ++tLocks;
  return __pthread_rwlock_rdlock(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
  if (tArmed) ++tLocks;
  return __pthread_rwlock_wrlock(l);
}
}
#endif
