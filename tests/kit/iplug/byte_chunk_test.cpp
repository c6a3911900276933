/*
 * Checks the byte buffer that carries plug-in state: writes append and answer the new size, and
 * reads take a position and answer the one after it, or -1.
 */
#include "kit/iplug/ibyte_chunk.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

using iplug::IByteChunk;

TEST(IByteChunk, AppendsValuesAndReportsTheNewSize) {
  IByteChunk chunk;
  EXPECT_EQ(chunk.Size(), 0);
  EXPECT_EQ(chunk.GetData(), nullptr);
  const double a = 1.5;
  const std::int32_t b = 7;
  EXPECT_EQ(chunk.Put(&a), 8);
  EXPECT_EQ(chunk.Put(&b), 12);
  // 1.5 is 0x3FF8000000000000, stored low byte first, and the integer follows at once without
  // padding.
  const std::uint8_t expected[] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 7, 0, 0, 0};
  ASSERT_EQ(chunk.Size(), 12);
  EXPECT_EQ(std::memcmp(chunk.GetData(), expected, sizeof(expected)), 0);
}

TEST(IByteChunk, ReadsAtAPositionOrAnswersMinusOne) {
  IByteChunk chunk;
  const double values[] = {2.0, -3.25};
  for (const double& v : values) chunk.Put(&v);
  double out = 0.0;
  EXPECT_EQ(chunk.Get(&out, 0), 8);
  EXPECT_DOUBLE_EQ(out, 2.0);
  EXPECT_EQ(chunk.Get(&out, 8), 16);
  EXPECT_DOUBLE_EQ(out, -3.25);

  out = 42.0;
  // The chunk holds 16 bytes. Eight bytes from 9 would end at 17, and 16 is already the end.
  EXPECT_EQ(chunk.Get(&out, 9), -1);
  EXPECT_EQ(chunk.Get(&out, 16), -1);
  EXPECT_EQ(chunk.Get(&out, -1), -1);
  EXPECT_DOUBLE_EQ(out, 42.0) << "a failed read copies nothing";
}

TEST(IByteChunk, ClearEmptiesIt) {
  IByteChunk chunk;
  const std::uint8_t bytes[3] = {1, 2, 3};
  EXPECT_EQ(chunk.PutBytes(bytes, 3), 3);
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
  std::uint8_t out = 0;
  EXPECT_EQ(chunk.GetBytes(&out, 1, 0), -1);
}
