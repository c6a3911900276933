#pragma once

#include <string>
#include <vector>

#include "kit/igraphics/ibitmap.h"
#include "kit/igraphics/igraphics_structs.h"
#include "kit/iplug/igeditor_delegate.h"
#include "kit/iplug/wdl_string.h"

namespace iplug::igraphics {

// The base of every control: bounds, values (each optionally bound to a
// parameter), visibility, mouse rules, blend, animation and dirty flag.
class IControl {
 public:
  IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc = nullptr);
  IControl(const IRECT& bounds, IActionFunction actionFunc);
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;
  virtual ~IControl() = default;

  // Mouse and keys; the graphics object routes them.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
  virtual void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);

  // Lifecycle hooks.
  virtual void OnAttached() {}
  virtual void OnInit() {}
  virtual void OnResize() {}
  virtual void OnRescale() {}
  virtual void OnMsgFromDelegate(int msgTag, int dataSize, const void* pData);
  virtual void OnTextEntryCompletion(const char* str, int valIdx);
  virtual void OnEndAnimation();

  virtual void Draw(IGraphics& g) = 0;
  virtual bool IsHit(float x, float y) const { return mTargetRECT.Contains(x, y); }

  // Values from the delegate (host) and from the user.
  virtual void SetValueFromDelegate(double value, int valIdx = 0);
  virtual void SetValueFromUserInput(double value, int valIdx = 0);
  virtual void SetValueToDefault(int valIdx = kNoValIdx);
  // Marks for redraw; with triggerAction also runs the action and sends the
  // bound parameters' values to the delegate.
  virtual void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx);
  virtual void SetClean() { mDirty = false; }
  virtual bool IsDirty();
  virtual void Hide(bool hide);
  virtual void SetDisabled(bool disable);

  int NVals() const { return static_cast<int>(mVals.size()); }
  double GetValue(int valIdx = 0) const;
  void SetValue(double value, int valIdx = 0);
  int GetParamIdx(int valIdx = 0) const;
  void SetParamIdx(int paramIdx, int valIdx = 0);
  const IParam* GetParam(int valIdx = 0) const;
  // The value index bound to paramIdx, or kNoValIdx.
  int LinkedToParam(int paramIdx) const;

  const IRECT& GetRECT() const { return mRECT; }
  const IRECT& GetTargetRECT() const { return mTargetRECT; }
  void SetRECT(const IRECT& r) { mRECT = r; }
  void SetTargetRECT(const IRECT& r) { mTargetRECT = r; }
  void SetTargetAndDrawRECTs(const IRECT& r) {
    mRECT = mTargetRECT = r;
    mMouseIsOver = false;
    OnResize();
  }

  int GetTag() const { return mTag; }
  void SetTag(int tag) { mTag = tag; }
  const char* GetGroup() const { return mGroup.c_str(); }
  void SetGroup(const char* group) { mGroup = group ? group : ""; }
  bool IsHidden() const { return mHide; }
  bool IsDisabled() const { return mDisabled; }
  bool GetIgnoreMouse() const { return mIgnoreMouse; }
  void SetIgnoreMouse(bool ignore) { mIgnoreMouse = ignore; }
  bool GetMouseOverWhenDisabled() const { return mMouseOverWhenDisabled; }
  void SetMouseOverWhenDisabled(bool allow) { mMouseOverWhenDisabled = allow; }
  bool GetMouseEventsWhenDisabled() const { return mMouseEventsWhenDisabled; }
  void SetMouseEventsWhenDisabled(bool allow) { mMouseEventsWhenDisabled = allow; }
  bool GetMouseIsOver() const { return mMouseIsOver; }
  void SetTooltip(const char* text) { mTooltip = text ? text : ""; }
  const char* GetTooltip() const { return mTooltip.c_str(); }
  const IBlend& GetBlend() const { return mBlend; }
  void SetBlend(const IBlend& blend) { mBlend = blend; }
  const IText& GetText() const { return mText; }
  void SetText(const IText& text) { mText = text; }
  void SetActionFunction(IActionFunction f) { mActionFunc = std::move(f); }
  const IActionFunction& GetActionFunction() const { return mActionFunc; }
  void SetAnimationEndActionFunction(IActionFunction f) { mAnimationEndActionFunc = std::move(f); }
  void DisablePrompt(bool disable) { mDisablePrompt = disable; }
  bool GetPromptDisabled() const { return mDisablePrompt; }
  void SetDblAsSingleClick(bool single) { mDblAsSingleClick = single; }

  // Animation: the graphics object calls the function once per frame.
  void SetAnimation(IAnimationFunction func, int durationMs);
  void SetAnimation(IAnimationFunction func) { mAnimationFunc = std::move(func); }
  const IAnimationFunction& GetAnimationFunction() const { return mAnimationFunc; }
  // Time since the start over the duration (infinite once any time has
  // passed with a duration of 0).
  double GetAnimationProgress() const;
  int GetAnimationDuration() const { return mAnimationDuration; }

  // Shows the text-entry control over `bounds` with the value's text.
  void PromptUserInput(int valIdx = 0);
  void PromptUserInput(const IRECT& bounds, int valIdx = 0);

  void SetDelegate(IGEditorDelegate& dlg);
  IGEditorDelegate* GetDelegate() const { return mDelegate; }
  void SetGraphics(IGraphics* g) { mGraphics = g; }
  IGraphics* GetUI() const { return mGraphics; }
  void SetParent(IControl* parent) { mParent = parent; }
  IControl* GetParent() const { return mParent; }

  // The parameter's display text for value valIdx, with its unit label.
  void GetValueDisplay(WDL_String& str, int valIdx = 0) const;

 protected:
  struct Val {
    int paramIdx = kNoParameter;
    double value = 0.0;
  };

  IRECT mRECT;
  IRECT mTargetRECT;
  int mTag = kNoTag;
  std::string mGroup;
  std::vector<Val> mVals;
  bool mHide = false;
  bool mDisabled = false;
  bool mIgnoreMouse = false;
  bool mMouseOverWhenDisabled = false;
  bool mMouseEventsWhenDisabled = false;
  bool mMouseIsOver = false;
  bool mDirty = true;
  bool mDisablePrompt = true;
  bool mDblAsSingleClick = false;
  IBlend mBlend;
  IText mText;
  std::string mTooltip;
  IActionFunction mActionFunc;
  IActionFunction mAnimationEndActionFunc;
  IAnimationFunction mAnimationFunc;
  double mAnimationStartTime = 0.0;
  int mAnimationDuration = 0;
  IGraphics* mGraphics = nullptr;
  IGEditorDelegate* mDelegate = nullptr;
  IControl* mParent = nullptr;
};

// Style mix-in of the vector controls: the style copy, label and value text,
// and the widget/label/value areas.
class IVectorBase {
 public:
  explicit IVectorBase(const IVStyle& style, bool labelInWidget = false, bool valueInWidget = false)
      : mStyle(style), mLabelInWidget(labelInWidget), mValueInWidget(valueInWidget) {}
  virtual ~IVectorBase() = default;

  void AttachIControl(IControl* pControl, const char* label);

  void SetStyle(const IVStyle& style);
  const IVStyle& GetStyle() const { return mStyle; }
  // Stores one style colour and marks the control for redraw.
  void SetColor(EVColor role, const IColor& color);
  const IColor& GetColor(EVColor role) const { return mStyle.colorSpec.GetColor(role); }
  void SetColors(const IVColorSpec& spec);
  void SetLabelStr(const char* str);
  void SetValueStr(const char* str);
  const char* GetLabelStr() const { return mLabelStr.Get(); }
  const char* GetValueStr() const { return mValueStr.Get(); }
  float GetRoundedCornerRadius(const IRECT& bounds) const;

  virtual void DrawBackground(IGraphics& g, const IRECT& rect);
  virtual void DrawWidget(IGraphics& g) { (void)g; }
  virtual void DrawLabel(IGraphics& g);
  virtual void DrawValue(IGraphics& g, bool mouseOver);
  // A pressable rectangle or circle in the style's colours.
  void DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled);
  void DrawPressableCircle(IGraphics& g, const IRECT& bounds, float radius, bool pressed, bool mouseOver,
                           bool disabled);

  // Splits `parent` into label, value and widget areas by the style (label
  // position, widget fraction, shown texts); answers the clickable area
  // (the widget area when hasHandle).
  IRECT MakeRects(const IRECT& parent, bool hasHandle = false);

  const IRECT& GetWidgetBounds() const { return mWidgetBounds; }
  const IRECT& GetLabelBounds() const { return mLabelBounds; }
  const IRECT& GetValueBounds() const { return mValueBounds; }

 protected:
  IControl* mControl = nullptr;
  IVStyle mStyle;
  bool mLabelInWidget = false;
  bool mValueInWidget = false;
  WDL_String mLabelStr;
  WDL_String mValueStr;
  IRECT mWidgetBounds;
  IRECT mLabelBounds;
  IRECT mValueBounds;
};

// Bitmap mix-in: the control's image handle.
class IBitmapBase {
 public:
  explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
  virtual ~IBitmapBase() = default;
  const IBitmap& GetBitmap() const { return mBitmap; }
  void SetBitmap(const IBitmap& bitmap) { mBitmap = bitmap; }
  // Reloads the image for the graphics object's screen scale, rounded up.
  void ReloadBitmapForScale(IGraphics& g);

 protected:
  IBitmap mBitmap;
};

// A control with children that it attaches to the graphics object; hiding
// it hides them.
class IContainerBase : public IControl {
 public:
  IContainerBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr)
      : IControl(bounds, paramIdx, std::move(actionFunc)) {}
  explicit IContainerBase(const IRECT& bounds, IActionFunction actionFunc) : IControl(bounds, std::move(actionFunc)) {}

  void Draw(IGraphics& g) override { (void)g; }
  void Hide(bool hide) override;
  void SetDisabled(bool disable) override;

  // Attaches the child to the graphics object and lists it.
  IControl* AddChildControl(IControl* pControl, int tag = kNoTag, const char* group = "");
  void ForAllChildrenFunc(const IControlFunction& func);
  int NChildren() const { return static_cast<int>(mChildren.size()); }
  IControl* GetChild(int i) const { return mChildren[static_cast<std::size_t>(i)]; }

 protected:
  std::vector<IControl*> mChildren;
};

}  // namespace iplug::igraphics
