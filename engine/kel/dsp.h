#pragma once

namespace kel {

// Interface of every model object: processes blocks of mono double samples.
// Protocol: process(n) then finalize_(n) before the next process.
class DSP {
 public:
  explicit DSP(double expected_sample_rate);
  DSP(const DSP&) = default;
  DSP& operator=(const DSP&) = default;
  virtual ~DSP();

  virtual void prewarm();
  virtual void process(double* input, double* output, int num_frames);
  virtual void finalize_(int num_frames);

  double get_expected_sample_rate() const;
  bool has_loudness() const { return mHasLoudness; }
  double get_loudness() const;
  void set_loudness(double loudness);

 protected:
  bool mHasLoudness = false;
  double mLoudness = 0.0;
  double mExpectedSampleRate;
  int mPrewarmSamples = 0;
};

}  // namespace kel
