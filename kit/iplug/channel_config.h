#pragma once

#include <vector>

#include "kit/iplug/iplug_structs.h"

namespace iplug {

// Parses a channel configuration text such as "1-1 1-2 2-2": pairs of
// input and output counts separated by '-', pairs separated by spaces.
// Malformed pairs are skipped.
std::vector<IOConfig> ParseChannelIOStr(const char* text);

// The largest input and output counts over all pairs.
int MaxChannels(const std::vector<IOConfig>& configs, bool input);

// True when some pair has exactly these counts.
bool IsLegalIO(const std::vector<IOConfig>& configs, int nIn, int nOut);

}  // namespace iplug
