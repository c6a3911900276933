#pragma once
// Class identifiers built from four 32-bit words, in either of the SDK's two
// memory layouts: COM order (Windows) or plain most-significant-byte-first
// order (macOS, Linux). Both layouts denote the same identifier.

#include "pluginterfaces/base/funknown.h"

#include <array>
#include <cstdint>

namespace vst3kit {

enum class ClassIdLayout {
  Com,    // word 1 little-endian, word 2 as two little-endian halves, words 3-4 big-endian
  NonCom  // every word big-endian
};

inline constexpr ClassIdLayout kNativeClassIdLayout = COM_COMPATIBLE ? ClassIdLayout::Com : ClassIdLayout::NonCom;

using ClassIdBytes = std::array<std::uint8_t, 16>;

// The 16 bytes of the identifier made of the words l1..l4.
constexpr ClassIdBytes classIdBytes(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4,
                                    ClassIdLayout layout = kNativeClassIdLayout) {
  auto byte = [](std::uint32_t word, int shift) { return static_cast<std::uint8_t>((word >> shift) & 0xFFu); };
  ClassIdBytes b{};
  if (layout == ClassIdLayout::Com) {
    b[0] = byte(l1, 0);
    b[1] = byte(l1, 8);
    b[2] = byte(l1, 16);
    b[3] = byte(l1, 24);
    b[4] = byte(l2, 16);
    b[5] = byte(l2, 24);
    b[6] = byte(l2, 0);
    b[7] = byte(l2, 8);
  } else {
    b[0] = byte(l1, 24);
    b[1] = byte(l1, 16);
    b[2] = byte(l1, 8);
    b[3] = byte(l1, 0);
    b[4] = byte(l2, 24);
    b[5] = byte(l2, 16);
    b[6] = byte(l2, 8);
    b[7] = byte(l2, 0);
  }
  b[8] = byte(l3, 24);
  b[9] = byte(l3, 16);
  b[10] = byte(l3, 8);
  b[11] = byte(l3, 0);
  b[12] = byte(l4, 24);
  b[13] = byte(l4, 16);
  b[14] = byte(l4, 8);
  b[15] = byte(l4, 0);
  return b;
}

// A four-character code as a 32-bit number, first character most significant:
// fourCharCode ("abcd") == 0x61626364.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// Copies the bytes into the SDK's TUID.
void toTUID(const ClassIdBytes& bytes, Steinberg::TUID out);

// The identifier of the words l1..l4 in this platform's layout.
Steinberg::FUID classIdFromWords(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4);

}  // namespace vst3kit
