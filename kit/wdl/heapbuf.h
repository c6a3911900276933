#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

// A growable block of raw bytes. Capacity grows in whole granules; with
// `resizedown` a smaller size also gives memory back. The block pointer is
// null whenever the size is 0.
class WDL_HeapBuf {
 public:
  explicit WDL_HeapBuf(int granul = 4096) : mGranul(granul > 0 ? granul : 1) {}

  WDL_HeapBuf(const WDL_HeapBuf& other) : mGranul(other.mGranul) { CopyFrom(other); }

  WDL_HeapBuf(WDL_HeapBuf&& other) noexcept
      : mBuf(other.mBuf), mSize(other.mSize), mAlloc(other.mAlloc), mGranul(other.mGranul) {
    other.mBuf = nullptr;
    other.mSize = other.mAlloc = 0;
  }

  WDL_HeapBuf& operator=(const WDL_HeapBuf& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  WDL_HeapBuf& operator=(WDL_HeapBuf&& other) noexcept {
    if (this != &other) {
      std::free(mBuf);
      mBuf = other.mBuf;
      mSize = other.mSize;
      mAlloc = other.mAlloc;
      mGranul = other.mGranul;
      other.mBuf = nullptr;
      other.mSize = other.mAlloc = 0;
    }
    return *this;
  }

  ~WDL_HeapBuf() { std::free(mBuf); }

  void* Get() const { return mSize > 0 ? mBuf : nullptr; }
  int GetSize() const { return mSize; }
  int GetAllocatedSize() const { return mAlloc; }
  int GetGranul() const { return mGranul; }
  void SetGranul(int granul) { mGranul = granul > 0 ? granul : 1; }

  // Sets the size in bytes and returns the block (null at size 0). Bytes up
  // to the smaller of the old and new sizes keep their values; added bytes
  // are unspecified. On allocation failure nothing changes and null is
  // returned. A negative size counts as 0.
  void* Resize(int newsize, bool resizedown = true) {
    if (newsize < 0) newsize = 0;
    if (newsize == 0 && resizedown) {
      std::free(mBuf);
      mBuf = nullptr;
      mSize = mAlloc = 0;
      return nullptr;
    }
    const long long wanted = RoundUp(newsize);
    if (wanted > 0x7fffffffLL) return nullptr;
    if (newsize > mAlloc || (resizedown && wanted < mAlloc)) {
      void* p = std::realloc(mBuf, static_cast<std::size_t>(wanted));
      if (p == nullptr) return nullptr;
      mBuf = p;
      mAlloc = static_cast<int>(wanted);
    }
    mSize = newsize;
    return Get();
  }

 private:
  long long RoundUp(int size) const {
    const long long g = mGranul;
    return (static_cast<long long>(size) + g - 1) / g * g;
  }

  void CopyFrom(const WDL_HeapBuf& other) {
    mGranul = other.mGranul;
    if (other.mSize == 0) {
      std::free(mBuf);
      mBuf = nullptr;
      mSize = mAlloc = 0;
      return;
    }
    if (Resize(other.mSize) == nullptr) throw std::bad_alloc();
    std::memcpy(mBuf, other.mBuf, static_cast<std::size_t>(other.mSize));
  }

  void* mBuf = nullptr;
  int mSize = 0;
  int mAlloc = 0;
  int mGranul;
};
