/*
 * Checks that the string class sets, appends, formats and cuts text to a length, with null giving
 * an empty string.
 */
#include "kit/iplug/wdl_string.h"

#include <gtest/gtest.h>

TEST(WDLString, SetsAppendsAndFormats) {
  WDL_String s;
  EXPECT_STREQ(s.Get(), "");
  s.Set("#FF00");
  s.Append("AA");
  EXPECT_STREQ(s.Get(), "#FF00AA");
  EXPECT_EQ(s.GetLength(), 7);
  s.Set("abcdef", 3);
  EXPECT_STREQ(s.Get(), "abc");
  s.SetFormatted(32, "%.1f dB", -3.26);
  EXPECT_STREQ(s.Get(), "-3.3 dB");
  // The limit of 4 counts characters without the terminator, so four letters remain.
  s.SetFormatted(4, "%s", "truncated");
  EXPECT_STREQ(s.Get(), "trun");
  const char unterminated[3] = {'x', 'y', 'z'};
  s.Set(unterminated, 3);
  EXPECT_STREQ(s.Get(), "xyz");
  s.Set(nullptr);
  EXPECT_STREQ(s.Get(), "");
}
