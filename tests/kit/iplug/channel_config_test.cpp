/*
 * Checks how a text such as "1-1 1-2" becomes a list of input and output counts, and how that list
 * then decides which connections are legal.
 */
#include "kit/iplug/channel_config.h"

#include <gtest/gtest.h>

using iplug::IOConfig;

TEST(ChannelConfig, ParsesPairsSeparatedBySpaces) {
  const auto configs = iplug::ParseChannelIOStr("1-1 1-2 2-2");
  ASSERT_EQ(configs.size(), 3u);
  EXPECT_EQ(configs[0], (IOConfig{1, 1}));
  EXPECT_EQ(configs[1], (IOConfig{1, 2}));
  EXPECT_EQ(configs[2], (IOConfig{2, 2}));
  EXPECT_EQ(iplug::MaxChannels(configs, true), 2);
  EXPECT_EQ(iplug::MaxChannels(configs, false), 2);
}

TEST(ChannelConfig, AcceptsOnlyListedPairs) {
  const auto configs = iplug::ParseChannelIOStr("1-1 1-2 2-2");
  struct Case {
    int nIn, nOut;
    bool legal;
  };
  // Order matters and nothing is inferred: 1-2 is listed, yet 2-1 is refused, and so is 0-0.
  const Case cases[] = {{1, 1, true},  {1, 2, true},  {2, 2, true},  {2, 1, false},
                        {0, 2, false}, {2, 0, false}, {3, 3, false}, {0, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(iplug::IsLegalIO(configs, c.nIn, c.nOut), c.legal) << c.nIn << "-" << c.nOut;
}

TEST(ChannelConfig, SkipsMalformedPairs) {
  // "x-2", "2-", "3" and "-4" are each dropped without ending the parse, so 2-2 still becomes the
  // second entry.
  const auto configs = iplug::ParseChannelIOStr("  1-1 x-2 2- 3 -4 2-2  ");
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[1], (IOConfig{2, 2}));
  EXPECT_TRUE(iplug::ParseChannelIOStr(nullptr).empty());
  EXPECT_TRUE(iplug::ParseChannelIOStr("").empty());
}
