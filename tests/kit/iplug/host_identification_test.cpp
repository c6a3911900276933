/*
 * Checks that a host's reported name is matched against known names without regard to case.
 * "WaveLab Elements 11" also contains "wavelab", so the longer name has to win, and empty or null
 * names answer unknown.
 */
#include "kit/iplug/host_identification.h"

#include <gtest/gtest.h>

TEST(HostIdentification, MatchesNamesWithoutCaseAndPrefersTheLongerName) {
  struct Case {
    const char* name;
    iplug::EHost host;
  };
  const Case cases[] = {
      {"WaveLab Pro 11", iplug::kHostWaveLab},
      {"wavelab", iplug::kHostWaveLab},
      {"WaveLab Elements 11", iplug::kHostWaveLabElements},
      {"wavelab elements", iplug::kHostWaveLabElements},
      {"Ardour", iplug::kHostArdour},
      {"REAPER", iplug::kHostReaper},
      {"Cubase", iplug::kHostCubase},
      {"Some Test Host", iplug::kHostUnknown},
      {"", iplug::kHostUnknown},
      {nullptr, iplug::kHostUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(iplug::LookUpHost(c.name), c.host) << (c.name ? c.name : "(null)");
  EXPECT_STREQ(iplug::HostSearchName(iplug::kHostWaveLab), "wavelab");
}
