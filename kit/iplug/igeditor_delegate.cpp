#include "igeditor_delegate.h"

namespace iplug {
namespace igraphics {

// Delivery into controls comes with the graphics layer; until an editor is
// open every message goes nowhere.
void IGEditorDelegate::SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* pData) {
  (void)ctrlTag;
  (void)msgTag;
  (void)dataSize;
  (void)pData;
  if (!mGraphics) return;
  ++mDeliveredControlMessages;
}

void IGEditorDelegate::SendControlValueFromDelegate(int ctrlTag, double normalizedValue) {
  (void)ctrlTag;
  (void)normalizedValue;
}

void IGEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) {
  (void)paramIdx;
  (void)value;
  (void)normalized;
}

void* IGEditorDelegate::OpenWindow(void* pParent) {
  (void)pParent;
  return nullptr;
}

void IGEditorDelegate::CloseWindow() { mGraphics = nullptr; }

}  // namespace igraphics
}  // namespace iplug
