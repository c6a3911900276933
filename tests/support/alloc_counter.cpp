/*
 * Counts the heap calls a thread makes while an AllocationScope is alive on it. The scope's
 * constructor zeroes and arms thread-local state, the allocation entry points add to the counters
 * when they find the thread armed, and the destructor disarms it. Which entry points count depends
 * on the build: sanitizer hooks, the C allocator with glibc or mingw, or the replaced operator new
 * and delete elsewhere. Where malloc counts, an ordinary operator new leaves the counting to the
 * malloc it calls, so one new adds one.
 */
#include "tests/support/alloc_counter.h"

#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif
#ifdef __MINGW32__
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

// Under a sanitizer its runtime owns malloc and operator new: count through
// the runtime's hooks instead of replacing them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNTER_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOC_COUNTER_SANITIZER_HOOKS 1
#endif
#endif

#ifdef ALLOC_COUNTER_SANITIZER_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// One set per thread, not per scope: a scope opened inside another would zero the outer one's
// counts and disarm the thread when it ends, so keep one at a time.
thread_local bool tArmed = false;
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tDeallocations = 0;

#ifdef ALLOC_COUNTER_SANITIZER_HOOKS
void onMalloc(const volatile void*, std::size_t) {
  if (tArmed) ++tAllocations;
}
void onFree(const volatile void* p) {
  if (p != nullptr && tArmed) ++tDeallocations;
}
// Initialising this constant is what installs the hooks, so allocations made before this static
// initialiser runs are not seen.
const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#else
// With glibc, and with mingw's linker wrapping, the C allocator itself is
// counted (below); elsewhere operator new/delete count.
#if defined(__GLIBC__) || defined(__MINGW32__)
#define ALLOC_COUNTER_COUNTS_MALLOC 1
#endif

void* allocate(std::size_t size, std::size_t alignment) {
#ifndef ALLOC_COUNTER_COUNTS_MALLOC
  if (tArmed) ++tAllocations;
#endif
  // malloc(0) may return null, which the throwing operator new would take for a failure.
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else {
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at 32 become 51 /
    // 32 * 32 = 32, and 33 bytes become 64.
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#ifdef _WIN32
    if (tArmed) ++tAllocations;               // _aligned_malloc is not wrapped
    p = _aligned_malloc(rounded, alignment);  // Windows has no aligned_alloc
#else
    p = std::aligned_alloc(alignment, rounded);
#endif
  }
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
#ifndef ALLOC_COUNTER_COUNTS_MALLOC
  if (tArmed) ++tDeallocations;
#endif
  // With glibc or mingw this call lands in the counting free below, hence no count here.
  std::free(p);
}

// Memory from _aligned_malloc must go back through _aligned_free; elsewhere free takes aligned
// blocks too.
void release_aligned(void* p) {
#ifdef _WIN32
  if (p == nullptr) return;
  if (tArmed) ++tDeallocations;
  _aligned_free(p);
#else
  release(p);
#endif
}
#endif

}  // namespace

#if defined(__MINGW32__) && !defined(ALLOC_COUNTER_SANITIZER_HOOKS)
namespace {
// mingw emulates thread_local with storage it allocates on a thread's first
// use, so the malloc wrappers below learn whether this thread is armed from a
// native TLS slot; once armed, the thread's counters already exist.
DWORD gArmedSlot = TLS_OUT_OF_INDEXES;
// Until this initialiser runs, and also if TlsAlloc fails, gArmedSlot holds TLS_OUT_OF_INDEXES;
// armedHere() then answers false and the wrappers pass calls on uncounted.
const bool kSlotReady = (gArmedSlot = TlsAlloc()) != TLS_OUT_OF_INDEXES;

void setArmedHere(bool armed) {
  // The stored address is just a non-null marker and is never dereferenced.
  if (kSlotReady) TlsSetValue(gArmedSlot, armed ? &gArmedSlot : nullptr);
}

bool armedHere() {
  if (gArmedSlot == TLS_OUT_OF_INDEXES) return false;
  // malloc and free may run between a failed Windows call and its caller's GetLastError(), so the
  // wrappers must leave that value as they found it.
  const DWORD lastError = GetLastError();  // TlsGetValue clears it
  const bool armed = TlsGetValue(gArmedSlot) != nullptr;
  SetLastError(lastError);
  return armed;
}
}  // namespace
#endif

namespace test_support {

AllocationScope::AllocationScope() {
  // Writing the three thread-locals before setArmedHere(true) makes mingw create their storage
  // now; otherwise the first counted malloc would allocate it from inside the wrapper and re-enter
  // it.
  tAllocations = 0;
  tDeallocations = 0;
  tArmed = true;
#if defined(__MINGW32__) && !defined(ALLOC_COUNTER_SANITIZER_HOOKS)
  setArmedHere(true);
#endif
}

AllocationScope::~AllocationScope() {
  tArmed = false;
#if defined(__MINGW32__) && !defined(ALLOC_COUNTER_SANITIZER_HOOKS)
  setArmedHere(false);
#endif
}

// The counts outlive the scope's arming and stay until the next scope on this thread resets them;
// reading them from another thread gives that thread's own numbers.
std::size_t AllocationScope::allocations() const { return tAllocations; }
std::size_t AllocationScope::deallocations() const { return tDeallocations; }

}  // namespace test_support

#ifndef ALLOC_COUNTER_SANITIZER_HOOKS
void* operator new(std::size_t size) {
  // allocate() reports failure as null: the throwing forms turn that into bad_alloc, the nothrow
  // forms hand it on.
  if (void* p = allocate(size, alignof(std::max_align_t))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, alignof(std::max_align_t));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size, alignof(std::max_align_t));
}
void* operator new(std::size_t size, std::align_val_t al) {
  if (void* p = allocate(size, static_cast<std::size_t>(al))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) { return operator new(size, al); }

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release_aligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release_aligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release_aligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release_aligned(p); }
#endif

#if defined(__GLIBC__) && !defined(ALLOC_COUNTER_SANITIZER_HOOKS)
// Interpose the C allocator too, so libraries that call malloc directly
// (Eigen's aligned allocator, for one) are counted.
extern "C" {
// glibc's own entry points; calling malloc from the replacements below would recurse into them.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  if (tArmed) ++tAllocations;
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  if (tArmed) ++tAllocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  // A realloc counts as one allocation and no deallocation, whether or not the block moves.
  if (tArmed) ++tAllocations;
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  if (tArmed) ++tAllocations;
  return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  if (tArmed) ++tAllocations;
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (tArmed) ++tAllocations;
  void* p = __libc_memalign(alignment, size);
  // posix_memalign reports failure through its return value and leaves *out untouched.
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) {
  // Freeing null releases nothing, so it is not counted; operator delete skips it as well.
  if (p != nullptr && tArmed) ++tDeallocations;
  __libc_free(p);
}
}
#endif

#if defined(__MINGW32__) && !defined(ALLOC_COUNTER_SANITIZER_HOOKS)
// Windows has no interposition: the link wraps these (-Wl,--wrap, see
// CMakeLists.txt), so libraries that call malloc directly are counted too.
extern "C" {
// With --wrap the linker sends references to malloc to __wrap_malloc and resolves __real_malloc to
// the C library's function.
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
void __real_free(void*);

void* __wrap_malloc(std::size_t size) {
  // Asks armedHere() rather than tArmed, since touching tArmed on a new thread could itself
  // allocate.
  if (armedHere()) ++tAllocations;
  return __real_malloc(size);
}
void* __wrap_calloc(std::size_t n, std::size_t size) {
  if (armedHere()) ++tAllocations;
  return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
  if (armedHere()) ++tAllocations;
  return __real_realloc(p, size);
}
void __wrap_free(void* p) {
  if (p != nullptr && armedHere()) ++tDeallocations;
  __real_free(p);
}
}
#endif
