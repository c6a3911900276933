/*
 * Owns the parameters and moves their values between saved state, an editor and the change hooks.
 * A restore reads the whole chunk before it stores anything, then runs the hooks for each
 * parameter; an edit from the editor stores one value and runs its hook. The virtual functions
 * that send to an editor have empty bodies here, for a derived class to override.
 */
#include "kit/iplug/ieditor_delegate.h"

#include <cmath>

namespace iplug {

IEditorDelegate::IEditorDelegate(int nParams) {
  if (nParams < 0) nParams = 0;
  mParams.reserve(static_cast<std::size_t>(nParams));
  for (int i = 0; i < nParams; ++i) mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate() = default;

void IEditorDelegate::OnParamChange(int paramIdx, EParamSource source, int sampleOffset) {
  (void)source;
  (void)sampleOffset;
  OnParamChange(paramIdx);
}

void IEditorDelegate::OnParamReset(EParamSource source) {
  for (int i = 0; i < NParams(); ++i) {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

bool IEditorDelegate::SerializeParams(IByteChunk& chunk) const {
  const int n = NParams();
  for (int i = 0; i < n; ++i) {
    const double value = GetParam(i)->Value();
    chunk.Put(&value);
    // PutBytes empties the chunk when it cannot grow, so size 0 means failure, and whatever the
    // chunk held before is lost as well.
    if (chunk.Size() <= 0) return false;
  }
  return true;
}

int IEditorDelegate::UnserializeParams(const IByteChunk& chunk, int startPos) {
  const int n = NParams();
  std::vector<double> values(static_cast<std::size_t>(n), 0.0);
  int pos = startPos;
  // A failed read sets pos to -1, which ends the loop. With two parameters and startPos 4, a full
  // read ends at 20.
  for (int i = 0; i < n && pos >= 0; ++i) {
    pos = chunk.Get(&values[static_cast<std::size_t>(i)], pos);
    if (pos >= 0 && std::isnan(values[static_cast<std::size_t>(i)])) pos = -1;
  }
  if (pos < 0) return -1;

  // Every value is stored before the first hook runs, so a hook that reads another parameter
  // already sees its restored value.
  for (int i = 0; i < n; ++i) GetParam(i)->Set(values[static_cast<std::size_t>(i)]);
  OnParamReset(kPresetRecall);
  return pos;
}

bool IEditorDelegate::OnMessage(int msgTag, int ctrlTag, int dataSize, const void* pData) {
  (void)msgTag;
  (void)ctrlTag;
  (void)dataSize;
  (void)pData;
  return false;
}

void IEditorDelegate::SendCurrentParamValuesFromDelegate() {
  // Goes through the virtual function, so an override gets these values normalised.
  for (int i = 0; i < NParams(); ++i) SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized(), true);
}

void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  (void)paramIdx;
  (void)value;
  (void)normalized;
}

void IEditorDelegate::SendControlValueFromDelegate(int ctrlTag, double normalizedValue) {
  (void)ctrlTag;
  (void)normalizedValue;
}

void IEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData) {
  (void)ctrlTag;
  (void)msgTag;
  (void)dataSize;
  (void)pData;
}

void IEditorDelegate::SendArbitraryMsgFromDelegate(int msgTag, int dataSize, const void* pData) {
  (void)msgTag;
  (void)dataSize;
  (void)pData;
}

void IEditorDelegate::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  IParam* param = GetParam(paramIdx);
  // A bad index or NaN leaves here, before anything is stored or a hook runs.
  if (!param || std::isnan(normalizedValue)) return;
  param->SetNormalized(normalizedValue);
  OnParamChange(paramIdx, kUI, -1);
}

void* IEditorDelegate::OpenWindow(void* pParent) {
  (void)pParent;
  return nullptr;
}

}  // namespace iplug
