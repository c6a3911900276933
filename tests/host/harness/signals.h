#pragma once

#include "tests/host/harness/audio_runner.h"

#include <cstdint>
#include <string>

namespace vst3_host {

// Test signals, all deterministic.
std::vector<double> sine(int frames, double sampleRate, double frequency, double amplitude);
std::vector<double> noise(int frames, double amplitude, std::uint32_t seed);
std::vector<double> impulses(int frames, int spacing, double amplitude);
// A plucked-string-like burst: decaying harmonics, repeated every `period` frames.
std::vector<double> plucks(int frames, double sampleRate, double amplitude);

// Measures.
double rms(const std::vector<double>& x, size_t from = 0);
double peak(const std::vector<double>& x, size_t from = 0);
// Share of the energy that lies off the fundamental (after removing the best
// fitting sine at `frequency`); a measure of distortion.
double offFundamentalRatio(const std::vector<double>& x, double sampleRate, double frequency, size_t from);

// Largest absolute difference between two signals from frame `from` on
// (infinity when their shapes differ).
double maxDifference(const Signal& a, const Signal& b, size_t from = 0);

// Output checks: every sample finite and not subnormal. The description
// names the first offending sample, or is empty.
std::string firstNonNormal(const Signal& signal, bool asFloat);
bool allFinite(const Signal& signal);

}  // namespace vst3_host
