/*
 * Checks how a WDL_HeapBuf sizes, keeps and hands over its block. Fill writes bytes that depend on
 * their index and HoldsPattern reads them back after a resize, copy or move, so lost or shifted
 * contents show. RoundUpTo works out the expected capacity apart from the buffer. The tests build
 * their own buffers and share no state.
 */
#include "kit/wdl/heapbuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace {

// Integer division drops the remainder: for a granule of 4096, size 4097 gives 8192 / 4096 = 2
// granules, or 8192 bytes, while size 4096 gives 8191 / 4096 = 1 and stays 4096.
int RoundUpTo(int size, int granul) { return (size + granul - 1) / granul * granul; }

void Fill(WDL_HeapBuf& buf) {
  auto* bytes = static_cast<unsigned char*>(buf.Get());
  for (int i = 0; i < buf.GetSize(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
}

bool HoldsPattern(const WDL_HeapBuf& buf, int count) {
  const auto* bytes = static_cast<const unsigned char*>(buf.Get());
  for (int i = 0; i < count; ++i)
    if (bytes[i] != static_cast<unsigned char>(i * 7 + 3)) return false;
  return true;
}

TEST(HeapBuf, StartsEmptyWithNullBlock) {
  WDL_HeapBuf buf(4096);
  EXPECT_EQ(buf.GetSize(), 0);
  EXPECT_EQ(buf.Get(), nullptr);
  EXPECT_EQ(buf.GetGranul(), 4096);
  EXPECT_EQ(WDL_HeapBuf().GetGranul(), 4096);
}

TEST(HeapBuf, GrowthIsInWholeGranules) {
  for (int size : {1, 8, 4095, 4096, 4097, 8192, 100000}) {
    WDL_HeapBuf buf(4096);
    void* p = buf.Resize(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(p, buf.Get());
    EXPECT_EQ(buf.GetSize(), size);
    EXPECT_EQ(buf.GetAllocatedSize(), RoundUpTo(size, 4096)) << size;
  }
}

TEST(HeapBuf, GrowingKeepsContents) {
  WDL_HeapBuf buf(4096);
  buf.Resize(5000);
  Fill(buf);
  buf.Resize(50000);
  EXPECT_TRUE(HoldsPattern(buf, 5000));
}

TEST(HeapBuf, ShrinkingWithinAGranuleKeepsTheBlock) {
  WDL_HeapBuf buf(4096);
  void* p = buf.Resize(4000);
  EXPECT_EQ(buf.Resize(100), p);
  EXPECT_EQ(buf.GetSize(), 100);
  EXPECT_EQ(buf.GetAllocatedSize(), 4096);
}

TEST(HeapBuf, ShrinkingWithResizeDownGivesMemoryBack) {
  WDL_HeapBuf buf(4096);
  buf.Resize(40000);
  Fill(buf);
  buf.Resize(5000, true);
  EXPECT_EQ(buf.GetSize(), 5000);
  // 5000 bytes do not fit in one granule of 4096, so two remain.
  EXPECT_EQ(buf.GetAllocatedSize(), 8192);
  EXPECT_TRUE(HoldsPattern(buf, 5000));
}

TEST(HeapBuf, ShrinkingWithoutResizeDownKeepsCapacity) {
  WDL_HeapBuf buf(4096);
  void* p = buf.Resize(40000);
  EXPECT_EQ(buf.Resize(5000, false), p);
  // 40000 bytes had been rounded up to ten granules, 10 * 4096 = 40960, and all ten stay.
  EXPECT_EQ(buf.GetAllocatedSize(), 40960);
  // Growing back within the capacity reuses the block.
  EXPECT_EQ(buf.Resize(40000, false), p);
}

TEST(HeapBuf, SizeZeroGivesNullBlockInBothModes) {
  for (bool resizedown : {true, false}) {
    WDL_HeapBuf buf(4096);
    buf.Resize(1000);
    EXPECT_EQ(buf.Resize(0, resizedown), nullptr);
    EXPECT_EQ(buf.Get(), nullptr);
    EXPECT_EQ(buf.GetSize(), 0);
    // Without resizedown the granule stays allocated although Get() returns null, so a null block
    // does not imply zero capacity.
    EXPECT_EQ(buf.GetAllocatedSize(), resizedown ? 0 : 4096);
  }
}

TEST(HeapBuf, NegativeSizeCountsAsZero) {
  WDL_HeapBuf buf(4096);
  buf.Resize(10);
  EXPECT_EQ(buf.Resize(-5), nullptr);
  EXPECT_EQ(buf.GetSize(), 0);
}

TEST(HeapBuf, OtherGranularities) {
  WDL_HeapBuf buf(100);
  buf.Resize(250);
  EXPECT_EQ(buf.GetAllocatedSize(), 300);
  buf.SetGranul(0);  // a granule of at least one byte
  EXPECT_EQ(buf.GetGranul(), 1);
}

TEST(HeapBuf, CopyIsDeepAndMoveEmptiesTheSource) {
  WDL_HeapBuf a(4096);
  a.Resize(6000);
  Fill(a);
  WDL_HeapBuf b(a);
  ASSERT_NE(b.Get(), a.Get());
  EXPECT_EQ(b.GetSize(), 6000);
  EXPECT_TRUE(HoldsPattern(b, 6000));

  WDL_HeapBuf c;
  c = b;
  EXPECT_TRUE(HoldsPattern(c, 6000));
  WDL_HeapBuf empty;
  c = empty;
  EXPECT_EQ(c.Get(), nullptr);

  // The address is taken before the move, so the checks can tell a handed-over block from a new
  // one with equal bytes.
  void* block = a.Get();
  WDL_HeapBuf d(std::move(a));
  EXPECT_EQ(d.Get(), block);
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_EQ(a.GetSize(), 0);
  WDL_HeapBuf e;
  e = std::move(d);
  EXPECT_EQ(e.Get(), block);
  EXPECT_TRUE(HoldsPattern(e, 6000));
}

}  // namespace
