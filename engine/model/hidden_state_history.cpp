#include "engine/model/hidden_state_history.h"

void HiddenStateHistory::ResizeHistory(int32_t max_block) {
  const int32_t columns = 2 * (16 * max_block + mLookback);
  mStates.resize(mRows, columns);  // reallocates only when the entry count changes
  mStates.setZero();
  mWriteCol = mLookback;
  mMaxBlock = max_block;
}
