/*
 * Connects the delegate to one open editor and runs that editor's opening and closing. OpenWindow
 * has the graphics object made, which registers itself and its receiver through AttachGraphics,
 * then opens the window, runs the layout and calls OnUIOpen. While mReceiver is null, the send
 * functions overridden here drop their traffic. CloseWindow keeps size and scale for the next
 * PrepareGraphics.
 */
#include "kit/iplug/igeditor_delegate.h"

#include <cmath>

namespace iplug {
namespace igraphics {

// Virtual calls made from a destructor stop at this class, so a derived OnUIClose runs only if the
// editor was closed earlier.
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
  if (!PrepareGraphics()) return nullptr;
  return CompleteOpen(pParent);
}

IGraphics* IGEditorDelegate::PrepareGraphics() {
  if (!mGraphics && mMakeGraphicsFunc) mMakeGraphicsFunc();  // the object attaches itself
  // The factory's return value is not used: what counts is that the new object called
  // AttachGraphics.
  if (!mGraphics || !mReceiver) return nullptr;
  if (mRemembered.width > 0 && mRemembered.height > 0)
    mReceiver->ResizeEditor(mRemembered.width, mRemembered.height, mRemembered.scale);
  return mGraphics;
}

void* IGEditorDelegate::CompleteOpen(void* pParent, float screenScale) {
  void* window = LayOut(pParent, screenScale);
  // With a null window OnUIOpen is skipped, though LayOut may already have run the layout.
  if (window) FinishOpen();
  return window;
}

void* IGEditorDelegate::LayOut(void* pParent, float screenScale) {
  if (!mGraphics || !mReceiver) return nullptr;
  void* window = mReceiver->OpenPlatformWindow(pParent);
  if (screenScale > 0.f) mReceiver->SetEditorScreenScale(screenScale);
  if (mLayoutFunc) mLayoutFunc(mGraphics);
  mReceiver->OnEditorLaidOut();
  return window;
}

void IGEditorDelegate::FinishOpen() {
  if (mGraphics) OnUIOpen();
}

void IGEditorDelegate::CloseWindow() {
  if (!mReceiver) return;
  OnUIClose();
  mRemembered.width = mReceiver->EditorWidth();
  mRemembered.height = mReceiver->EditorHeight();
  mRemembered.scale = mReceiver->EditorDrawScale();
  IEditorReceiver* receiver = mReceiver;
  // Both pointers are cleared before the delete, so a DetachGraphics call during destruction finds
  // no match, and messages sent meanwhile are dropped.
  mReceiver = nullptr;
  mGraphics = nullptr;
  delete receiver;
}

void IGEditorDelegate::AttachGraphics(IGraphics* pGraphics, IEditorReceiver* pReceiver) {
  mGraphics = pGraphics;
  mReceiver = pReceiver;
}

void IGEditorDelegate::DetachGraphics(const IEditorReceiver* pReceiver) {
  // An object destroyed after another has attached must not clear the newer one's pointers.
  if (mReceiver != pReceiver) return;
  mReceiver = nullptr;
  mGraphics = nullptr;
}

}  // namespace igraphics
}  // namespace iplug
