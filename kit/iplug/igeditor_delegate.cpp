#include "igeditor_delegate.h"

#include <cmath>

namespace iplug {
namespace igraphics {

IGEditorDelegate::~IGEditorDelegate() { CloseWindow(); }

void IGEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData) {
  if (!mReceiver) return;
  ++mDeliveredControlMessages;
  mReceiver->ReceiveControlMsg(ctrlTag, msgTag, dataSize, pData);
}

void IGEditorDelegate::SendControlValueFromDelegate(int ctrlTag, double normalizedValue) {
  if (mReceiver && !std::isnan(normalizedValue)) mReceiver->ReceiveControlValue(ctrlTag, normalizedValue);
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  if (!mReceiver || !ValidParamIndex(paramIdx) || std::isnan(value)) return;
  const double v = normalized ? value : GetParam(paramIdx)->ToNormalized(value);
  mReceiver->ReceiveParamValue(paramIdx, v);
}

void* IGEditorDelegate::OpenWindow(void* pParent) {
  if (!mGraphics && mMakeGraphicsFunc) mMakeGraphicsFunc();  // the object attaches itself
  if (!mGraphics || !mReceiver) return nullptr;
  void* window = mReceiver->OpenPlatformWindow(pParent);
  if (mLayoutFunc) mLayoutFunc(mGraphics);
  OnUIOpen();
  return window;
}

void IGEditorDelegate::CloseWindow() {
  if (!mReceiver) return;
  OnUIClose();
  IEditorReceiver* receiver = mReceiver;
  mReceiver = nullptr;
  mGraphics = nullptr;
  delete receiver;
}

void IGEditorDelegate::AttachGraphics(IGraphics* pGraphics, IEditorReceiver* pReceiver) {
  mGraphics = pGraphics;
  mReceiver = pReceiver;
}

void IGEditorDelegate::DetachGraphics(const IEditorReceiver* pReceiver) {
  if (mReceiver != pReceiver) return;
  mReceiver = nullptr;
  mGraphics = nullptr;
}

}  // namespace igraphics
}  // namespace iplug
