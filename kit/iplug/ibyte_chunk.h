#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace iplug {

static_assert(std::endian::native == std::endian::little, "the state format is stored little-endian as in memory");

// A growable run of bytes for saved state. Sizes are 32-bit signed.
class IByteChunk {
 public:
  // Appends `size` bytes; answers the new byte count, or 0 when the buffer
  // could not grow (it is then empty).
  int PutBytes(const void* data, int size) {
    if (size <= 0) return Size();
    const std::size_t old = mBytes.size();
    if (old + static_cast<std::size_t>(size) > static_cast<std::size_t>(INT32_MAX)) {
      mBytes.clear();
      return 0;
    }
    try {
      mBytes.resize(old + static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      mBytes.clear();
      return 0;
    }
    std::memcpy(mBytes.data() + old, data, static_cast<std::size_t>(size));
    return Size();
  }

  template <class T>
  int Put(const T* value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  // Copies `size` bytes from `startPos`; answers the position behind them,
  // or -1 (copying nothing) when they are not all there.
  int GetBytes(void* out, int size, int startPos) const {
    if (startPos < 0 || size < 0) return -1;
    const long long end = static_cast<long long>(startPos) + size;
    if (end > Size()) return -1;
    if (size > 0) std::memcpy(out, mBytes.data() + startPos, static_cast<std::size_t>(size));
    return static_cast<int>(end);
  }

  template <class T>
  int Get(T* value, int startPos) const {
    static_assert(std::is_trivially_copyable_v<T>);
    return GetBytes(value, static_cast<int>(sizeof(T)), startPos);
  }

  int Size() const { return static_cast<int>(mBytes.size()); }
  const std::uint8_t* GetData() const { return mBytes.empty() ? nullptr : mBytes.data(); }
  std::uint8_t* GetData() { return mBytes.empty() ? nullptr : mBytes.data(); }
  void Clear() { mBytes.clear(); }

 private:
  std::vector<std::uint8_t> mBytes;
};

}  // namespace iplug
