#pragma once

#include <memory>
#include <vector>

#include "kit/iplug/ibyte_chunk.h"
#include "kit/iplug/iparam.h"
#include "kit/iplug/iplug_constants.h"

namespace iplug {

// The side of a plug-in that parameters, state and an editor talk to. It owns
// the parameter objects. Everything that would reach an editor is a no-op
// while none is open.
class IEditorDelegate {
 public:
  explicit IEditorDelegate(int nParams);
  virtual ~IEditorDelegate();
  IEditorDelegate(const IEditorDelegate&) = delete;
  IEditorDelegate& operator=(const IEditorDelegate&) = delete;

  int NParams() const { return static_cast<int>(mParams.size()); }
  IParam* GetParam(int paramIdx) {
    return ValidParamIndex(paramIdx) ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
  }
  const IParam* GetParam(int paramIdx) const {
    return ValidParamIndex(paramIdx) ? mParams[static_cast<std::size_t>(paramIdx)].get() : nullptr;
  }
  bool ValidParamIndex(int paramIdx) const { return paramIdx >= 0 && paramIdx < NParams(); }

  // Called after a parameter's value was stored; forwards to the one-argument
  // hook that plug-ins override.
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1);
  virtual void OnParamChange(int paramIdx) { (void)paramIdx; }
  // Editor-side notification after a change; empty by default.
  virtual void OnParamChangeUI(int paramIdx, EParamSource source = kUnknown) {
    (void)paramIdx;
    (void)source;
  }
  // Runs the change hooks for every parameter in index order.
  void OnParamReset(EParamSource source);

  // State: the parameters' plain values as 8-byte doubles in index order.
  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos) { return UnserializeParams(chunk, startPos); }
  bool SerializeParams(IByteChunk& chunk) const;
  // Restores every parameter from `startPos` and answers the position behind
  // the last value, or -1. A chunk that is too short or holds a value that is
  // not a number changes nothing (no value, no change hook) and answers -1.
  int UnserializeParams(const IByteChunk& chunk, int startPos);
  // After a restore: brings an open editor up to date.
  virtual void OnRestoreState() { SendCurrentParamValuesFromDelegate(); }

  // Editor hooks.
  virtual void OnUIOpen() {}
  virtual void OnUIClose() {}
  virtual bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData);

  // Delegate-to-editor traffic; dropped while no editor is open.
  void SendCurrentParamValuesFromDelegate();
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized);
  virtual void SendControlValueFromDelegate(int ctrlTag, double normalizedValue);
  virtual void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0, const void* pData = nullptr);
  virtual void SendArbitraryMsgFromDelegate(int msgTag, int dataSize = 0, const void* pData = nullptr);

  // Edits from the editor: one begin, any number of values and one end per
  // gesture. SendParameterValueFromUI stores the normalised value and runs
  // the change hooks; a host wrapper adds its own notification.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) { (void)paramIdx; }
  virtual void SendParameterValueFromUI(int paramIdx, double normalizedValue);
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) { (void)paramIdx; }

  // The editor window; none without a graphics layer.
  virtual void* OpenWindow(void* pParent);
  virtual void CloseWindow() {}

 private:
  std::vector<std::unique_ptr<IParam>> mParams;
};

}  // namespace iplug
