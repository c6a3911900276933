#pragma once

#include <functional>

#include "ieditor_delegate.h"

namespace iplug {
namespace igraphics {

class IGraphics;

// Editor delegate for editors drawn with the kit's graphics layer. Holds the
// plug-in's two editor functions; the graphics object exists only while an
// editor is open (never, until the graphics layer is linked in).
class IGEditorDelegate : public IEditorDelegate {
 public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics*)>;

  explicit IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}
  ~IGEditorDelegate() override = default;

  IGraphics* GetUI() const { return mGraphics; }
  bool HasEditor() const { return mGraphics != nullptr; }

  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0, const void* pData = nullptr) override;
  void SendControlValueFromDelegate(int ctrlTag, double normalizedValue) override;
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;

  // Set by the plug-in's constructor, called when an editor opens.
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

  // Messages handed to an open editor since construction (0 while none).
  unsigned long DeliveredControlMessages() const { return mDeliveredControlMessages; }

 protected:
  IGraphics* mGraphics = nullptr;

 private:
  unsigned long mDeliveredControlMessages = 0;
};

}  // namespace igraphics
}  // namespace iplug
