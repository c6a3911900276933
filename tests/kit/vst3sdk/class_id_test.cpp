/*
 * Checks how four 32-bit words become the 16 bytes of a class id in the two layouts. One table of
 * words and expected bytes drives both the direct conversion test and the comparison with the
 * SDK's FUID. The remaining tests cover the platform's choice of layout and the packing of
 * four-character codes.
 */
#include "kit/vst3sdk/include/vst3kit/class_id.h"

#include <gtest/gtest.h>

#include <cstring>

using vst3kit::ClassIdBytes;
using vst3kit::classIdBytes;
using vst3kit::ClassIdLayout;

namespace {

struct LayoutCase {
  std::uint32_t words[4];
  ClassIdBytes com;
  ClassIdBytes nonCom;
};

// Com reverses the first word and each 16-bit half of the second: 0xF2AEE70D gives 0D E7 AE F2 and
// 0x00DE4F4E gives DE 00 4E 4F. The last two words run highest byte first in both layouts. The
// all-zero and all-ones rows look the same either way, so only the first two rows tell the layouts
// apart.
const LayoutCase kLayoutCases[] = {
    {{0xF2AEE70D, 0x00DE4F4E, 0x51766A6D, 0x355A3863},
     {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 0x51, 0x76, 0x6A, 0x6D, 0x35, 0x5A, 0x38, 0x63},
     {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E, 0x51, 0x76, 0x6A, 0x6D, 0x35, 0x5A, 0x38, 0x63}},
    {{0x01234567, 0x89ABCDEF, 0x0F1E2D3C, 0x4B5A6978},
     {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78},
     {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A, 0x69, 0x78}},
    {{0, 0, 0, 0}, {}, {}},
    {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
};

TEST(ClassId, BothLayoutsHaveTheirDocumentedBytes) {
  for (const LayoutCase& c : kLayoutCases) {
    const auto& w = c.words;
    EXPECT_EQ(classIdBytes(w[0], w[1], w[2], w[3], ClassIdLayout::Com), c.com) << std::hex << w[0];
    EXPECT_EQ(classIdBytes(w[0], w[1], w[2], w[3], ClassIdLayout::NonCom), c.nonCom) << std::hex << w[0];
  }
}

TEST(ClassId, NativeLayoutMatchesTheSdkIdentifier) {
  for (const LayoutCase& c : kLayoutCases) {
    const auto& w = c.words;
    const Steinberg::FUID sdk(w[0], w[1], w[2], w[3]);
    const Steinberg::FUID ours = vst3kit::classIdFromWords(w[0], w[1], w[2], w[3]);
    EXPECT_TRUE(ours == sdk) << std::hex << w[0];
    EXPECT_EQ(ours.getLong1(), w[0]);
    EXPECT_EQ(ours.getLong2(), w[1]);
    EXPECT_EQ(ours.getLong3(), w[2]);
    EXPECT_EQ(ours.getLong4(), w[3]);
    // The word getters alone would not show the byte order, so the raw bytes are compared as well.
    const ClassIdBytes& expected = vst3kit::kNativeClassIdLayout == ClassIdLayout::Com ? c.com : c.nonCom;
    EXPECT_EQ(std::memcmp(ours.toTUID(), expected.data(), 16), 0) << std::hex << w[0];
  }
}

TEST(ClassId, ThisPlatformUsesItsSdkLayout) {
#if SMTG_OS_WINDOWS
  EXPECT_EQ(vst3kit::kNativeClassIdLayout, ClassIdLayout::Com);
#else
  EXPECT_EQ(vst3kit::kNativeClassIdLayout, ClassIdLayout::NonCom);
#endif
}

TEST(ClassId, FourCharacterCodesPutTheFirstCharacterHighest) {
  static_assert(vst3kit::fourCharCode("abcd") == 0x61626364u);
  EXPECT_EQ(vst3kit::fourCharCode("ABCD"), 0x41424344u);
  // Bytes of 0x80 and above must not be sign-extended: a widened 0x80 would turn the 0x01 above it
  // into 0xFF.
  EXPECT_EQ(vst3kit::fourCharCode("\xFF\x01\x80z"), 0xFF01807Au);
}

}  // namespace
