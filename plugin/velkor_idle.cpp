/*
 * Links audio processing, the host's idle calls and the editor. Idle time sends the meter data and
 * disables the sample-rate notice when a check is pending; a colour message stores its text and
 * recolours an open editor. OnUIOpen and OnReset request the check, which stays pending until an
 * editor exists.
 */
#include <cstring>

#include "plugin/velkor.h"

void Velkor::OnIdle() {
  mInputSender.TransmitData(*this);
  mOutputSender.TransmitData(*this);
  if (mNoticeCheckPending.load() && GetUI()) {
    DisableSampleRateNotice();
    mNoticeCheckPending.exchange(false);
  }
}

void Velkor::OnUIOpen() {
  SendCurrentParamValuesFromDelegate();
  mNoticeCheckPending.exchange(true);
}

bool Velkor::OnMessage(int msgTag, int, int dataSize, const void* pData) {
  if (msgTag != velkor::kMsgTagColorCode) return false;
  const char* text = static_cast<const char*>(pData);
  if (!text) {
    mColorCodeText.Set("");
  } else if (dataSize > 0) {
    // Never read past the payload, terminated or not.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(dataSize));
    // The bytes r, e, d, 0, x with dataSize 5 give length 3; without the zero the length would be
    // 5.
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - text) : dataSize;
    mColorCodeText.Set(text, length);
  } else {
    mColorCodeText.Set(text);
  }
  if (GetUI()) RecolorControls();
  return true;
}

bool Velkor::OnHostRequestingSupportedViewConfiguration(int, int) { return true; }
