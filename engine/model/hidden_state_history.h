#pragma once

#include <cstdint>

#include <Eigen/Dense>

// The last layer's hidden states, one column per time step. A linear buffer
// (not a ring) so the head always reads one contiguous run of columns; it is
// rewound by copying the last mLookback columns to the front.
struct HiddenStateHistory {
  Eigen::MatrixXf mStates;
  int32_t mWriteCol = 4;
  int32_t mRows = 12;
  int32_t mLookback = 4;
  int32_t mMaxBlock = 2048;

  // Shapes the buffer for blocks of up to max_block samples and clears it.
  void ResizeHistory(int32_t max_block);
};
