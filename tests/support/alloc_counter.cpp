#include "alloc_counter.h"

#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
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
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, std::size_t), void (*onFree)(const volatile void*));
#endif

namespace {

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
const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#else
void* allocate(std::size_t size, std::size_t alignment) {
#ifndef __GLIBC__
  if (tArmed) ++tAllocations;  // with glibc the malloc hooks below count
#endif
  if (size == 0) size = 1;
  void* p = nullptr;
  if (alignment <= alignof(std::max_align_t)) {
    p = std::malloc(size);
  } else {
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#ifdef _WIN32
    p = _aligned_malloc(rounded, alignment);  // Windows has no aligned_alloc
#else
    p = std::aligned_alloc(alignment, rounded);
#endif
  }
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
#ifndef __GLIBC__
  if (tArmed) ++tDeallocations;
#endif
  std::free(p);
}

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

} // namespace

namespace test_support {

AllocationScope::AllocationScope() {
  tAllocations = 0;
  tDeallocations = 0;
  tArmed = true;
}

AllocationScope::~AllocationScope() { tArmed = false; }

std::size_t AllocationScope::allocations() const { return tAllocations; }
std::size_t AllocationScope::deallocations() const { return tDeallocations; }

} // namespace test_support

#ifndef ALLOC_COUNTER_SANITIZER_HOOKS
void* operator new(std::size_t size) {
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
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) {
  if (p != nullptr && tArmed) ++tDeallocations;
  __libc_free(p);
}
}
#endif
