/*
 * Turns a channel text into input/output pairs and answers questions about the resulting list by
 * scanning it. ParseChannelIOStr splits the text at white space and gives both sides of a word's
 * first dash to ParseCount; a pair enters the list only when both sides pass.
 */
#include "kit/iplug/channel_config.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>

namespace iplug {
namespace {

bool ParseCount(const std::string& text, int* count) {
  // At most three digits, so atoi cannot overflow. "1-2-3" fails here too: its right side is
  // "2-3", and the dash is no digit.
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  *count = std::atoi(text.c_str());
  return true;
}

}  // namespace

std::vector<IOConfig> ParseChannelIOStr(const char* text) {
  std::vector<IOConfig> configs;
  if (!text) return configs;
  std::istringstream words{std::string(text)};
  std::string word;
  while (words >> word) {
    const std::size_t dash = word.find('-');
    if (dash == std::string::npos) continue;
    IOConfig config;
    if (!ParseCount(word.substr(0, dash), &config.nIn)) continue;
    if (!ParseCount(word.substr(dash + 1), &config.nOut)) continue;
    configs.push_back(config);
  }
  return configs;
}

int MaxChannels(const std::vector<IOConfig>& configs, bool input) {
  // Starting at 0 makes an empty list answer 0.
  int most = 0;
  for (const IOConfig& config : configs) {
    const int n = input ? config.nIn : config.nOut;
    if (n > most) most = n;
  }
  return most;
}

bool IsLegalIO(const std::vector<IOConfig>& configs, int nIn, int nOut) {
  for (const IOConfig& config : configs) {
    if (config.nIn == nIn && config.nOut == nOut) return true;
  }
  return false;
}

}  // namespace iplug
