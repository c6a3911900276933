#pragma once

#include <functional>

#include "kit/iplug/ieditor_delegate.h"

namespace iplug {
namespace igraphics {

class IGraphics;

// What the delegate hands to an open editor; the graphics layer implements
// it. Deleting the receiver closes the editor.
class IEditorReceiver {
 public:
  virtual ~IEditorReceiver() = default;
  virtual void ReceiveControlMsg(int ctrlTag, int msgTag, int dataSize, const void* pData) = 0;
  virtual void ReceiveControlValue(int ctrlTag, double normalizedValue) = 0;
  virtual void ReceiveParamValue(int paramIdx, double normalizedValue) = 0;
  // Opens the platform window in pParent; answers its handle (or the
  // graphics object itself when there is no window).
  virtual void* OpenPlatformWindow(void* pParent) = 0;

  // Size in points and draw scale, as the delegate remembers them at a close.
  virtual int EditorWidth() const = 0;
  virtual int EditorHeight() const = 0;
  virtual float EditorDrawScale() const = 0;
  virtual void ResizeEditor(int width, int height, float drawScale) = 0;
  virtual void SetEditorScreenScale(float scale) = 0;
  // After the layout: where the platform makes its tooltip window.
  virtual void OnEditorLaidOut() {}
};

// Editor delegate for editors drawn with the kit's graphics layer. Holds the
// plug-in's two editor functions; the graphics object exists only while an
// editor is open.
class IGEditorDelegate : public IEditorDelegate {
 public:
  using MakeGraphicsFunc = std::function<IGraphics*()>;
  using LayoutFunc = std::function<void(IGraphics*)>;

  explicit IGEditorDelegate(int nParams) : IEditorDelegate(nParams) {}
  ~IGEditorDelegate() override;

  IGraphics* GetUI() const { return mGraphics; }
  bool HasEditor() const { return mGraphics != nullptr; }

  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize = 0, const void* pData = nullptr) override;
  void SendControlValueFromDelegate(int ctrlTag, double normalizedValue) override;
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override;

  // Makes the graphics object (when none exists), opens its window, runs the
  // layout, then OnUIOpen. Answers the window, or null without an editor.
  void* OpenWindow(void* pParent) override;
  // The two halves of OpenWindow, for a native view that shows the graphics
  // object between them. PrepareGraphics makes the graphics object (when
  // none exists) and gives it the size and scale of the last editor that
  // closed; null without an editor. CompleteOpen opens its window in
  // pParent, sets the screen scale, runs the layout, the platform's
  // after-layout step, then OnUIOpen; answers the window.
  IGraphics* PrepareGraphics();
  void* CompleteOpen(void* pParent, float screenScale = 0.f);
  // CompleteOpen in two steps, for a platform that makes its tooltip window
  // between the layout and OnUIOpen: LayOut up to the after-layout step,
  // then FinishOpen (OnUIOpen).
  void* LayOut(void* pParent, float screenScale = 0.f);
  void FinishOpen();
  // OnUIClose, remembers size and scale, then deletes the graphics object
  // with its controls.
  void CloseWindow() override;

  // What the last close left (zero width before any close).
  struct RememberedSize {
    int width = 0;
    int height = 0;
    float scale = 1.f;
  };
  const RememberedSize& GetRememberedSize() const { return mRemembered; }

  // Called by a graphics object when it is constructed and destroyed.
  void AttachGraphics(IGraphics* pGraphics, IEditorReceiver* pReceiver);
  void DetachGraphics(const IEditorReceiver* pReceiver);

  // Set by the plug-in's constructor, called when an editor opens.
  MakeGraphicsFunc mMakeGraphicsFunc;
  LayoutFunc mLayoutFunc;

  // Messages handed to an open editor since construction (0 while none).
  unsigned long DeliveredControlMessages() const { return mDeliveredControlMessages; }

 protected:
  IGraphics* mGraphics = nullptr;

 private:
  IEditorReceiver* mReceiver = nullptr;
  RememberedSize mRemembered;
  unsigned long mDeliveredControlMessages = 0;
};

}  // namespace igraphics
}  // namespace iplug
