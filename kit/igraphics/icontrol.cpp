/*
 * Gives controls their shared behaviour: normalised values that may be linked to parameters, plus
 * hover, animation and text entry. A user's edit is stored and then sent on by SetDirty, to the
 * delegate first and the action function second, while a change coming from the delegate only
 * marks the control for redrawing. SetDelegate supplies the delegate and graphics that much of
 * this depends on. The vector helpers split a control's area into label, value and widget
 * rectangles, which the drawing methods then use, and the container passes hiding and disabling on
 * to its children.
 */
#include "kit/igraphics/icontrol.h"

#include <cmath>
#include <limits>

#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mVals{{paramIdx, 0.0}}, mActionFunc(std::move(actionFunc)) {}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction actionFunc)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(actionFunc)) {
  for (int p : params) mVals.push_back({p, 0.0});
  // An empty list still yields one unlinked value, so value index 0 exists whichever constructor
  // ran.
  if (mVals.empty()) mVals.push_back({kNoParameter, 0.0});
}

IControl::IControl(const IRECT& bounds, IActionFunction actionFunc)
    : IControl(bounds, kNoParameter, std::move(actionFunc)) {}

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  // A right click opens text entry for the first value; with no linked parameter the prompt does
  // nothing.
  if (mod.R) PromptUserInput(0);
}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  // Lets fast repeated clicks each act as a press instead of opening text entry.
  if (mDblAsSingleClick)
    OnMouseDown(x, y, mod);
  else
    PromptUserInput(0);
}

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

void IControl::OnMouseOver(float, float, const IMouseMod&) {
  const bool was = mMouseIsOver;
  mMouseIsOver = true;
  // Only entering the control asks for a redraw, not every movement inside it.
  if (!was) SetDirty(false);
}

void IControl::OnMouseOut() {
  if (mMouseIsOver) {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }
bool IControl::OnKeyUp(float, float, const IKeyPress&) { return false; }
void IControl::OnMsgFromDelegate(int, int, const void*) {}

void IControl::OnTextEntryCompletion(const char* str, int valIdx) {
  // Without a linked parameter there is nothing to interpret the text, so the entry is ignored.
  const IParam* param = GetParam(valIdx);
  if (!param || !str) return;
  double plain = 0.0;
  if (!param->ParseText(str, &plain)) return;  // nothing that means a value: unchanged
  // The parsed value is in the parameter's own units and is normalised before it takes the same
  // path as any other user edit.
  SetValueFromUserInput(param->ToNormalized(plain), valIdx);
}

void IControl::OnEndAnimation() {
  // Cleared before the end action runs, so an end action that starts a new animation does not have
  // it wiped.
  mAnimationFunc = nullptr;
  SetDirty(false);
  if (mAnimationEndActionFunc) mAnimationEndActionFunc(this);
}

void IControl::SetValueFromDelegate(double value, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  // An equal value causes no redraw, and the false passed to SetDirty keeps the change from being
  // sent back to the delegate.
  if (GetValue(valIdx) != value) {
    SetValue(value, valIdx);
    SetDirty(false);
  }
}

void IControl::SetValueFromUserInput(double value, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  SetValue(value, valIdx);
  // The action fires even when the value did not change.
  SetDirty(true, valIdx);
}

void IControl::SetValueToDefault(int valIdx) {
  for (int i = 0; i < NVals(); ++i) {
    // kNoValIdx selects all values. Those without a parameter have no default and keep what they
    // hold.
    if (valIdx != kNoValIdx && i != valIdx) continue;
    if (const IParam* p = GetParam(i)) SetValue(p->GetDefault(true), i);
  }
  SetDirty(true, valIdx);
}

// Marks the control for redrawing and, when triggerAction is set, publishes its values. The action
// function runs once per call, however many values were sent, and runs without a delegate too.
void IControl::SetDirty(bool triggerAction, int valIdx) {
  mDirty = true;
  if (!triggerAction) return;
  if (mDelegate) {
    for (int i = 0; i < NVals(); ++i) {
      if (valIdx != kNoValIdx && i != valIdx) continue;
      const int p = GetParamIdx(i);
      // Unlinked values are skipped, as they have no parameter to send to.
      if (p > kNoParameter) mDelegate->SendParameterValueFromUI(p, GetValue(i));
    }
  }
  if (mActionFunc) mActionFunc(this);
}

bool IControl::IsDirty() { return mDirty; }

void IControl::Hide(bool hide) {
  mHide = hide;
  SetDirty(false);
  // A control hidden under the pointer drops its hover state now, so it does not come back
  // highlighted.
  if (mGraphics && hide && mGraphics->GetMouseOverControl() == this) OnMouseOut();
}

void IControl::SetDisabled(bool disable) {
  // The halved blend weight makes a disabled control look faded wherever its blend is used for
  // drawing.
  mBlend.mWeight = disable ? 0.5f : 1.f;
  mDisabled = disable;
  SetDirty(false);
}

double IControl::GetValue(int valIdx) const {
  if (valIdx < 0 || valIdx >= NVals()) return 0.0;
  return mVals[static_cast<std::size_t>(valIdx)].value;
}

void IControl::SetValue(double value, int valIdx) {
  // NaN is rejected here because std::clamp would let it through; ordinary values are limited, so
  // 1.2 is stored as 1.0.
  if (valIdx < 0 || valIdx >= NVals() || std::isnan(value)) return;
  mVals[static_cast<std::size_t>(valIdx)].value = std::clamp(value, 0.0, 1.0);
}

int IControl::GetParamIdx(int valIdx) const {
  if (valIdx < 0 || valIdx >= NVals()) return kNoParameter;
  return mVals[static_cast<std::size_t>(valIdx)].paramIdx;
}

void IControl::SetParamIdx(int paramIdx, int valIdx) {
  if (valIdx < 0 || valIdx >= NVals()) return;
  mVals[static_cast<std::size_t>(valIdx)].paramIdx = paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const {
  const int p = GetParamIdx(valIdx);
  // Null both before a delegate is set and for a value with no parameter, so callers test the
  // result.
  return (mDelegate && p > kNoParameter) ? mDelegate->GetParam(p) : nullptr;
}

// Returns the first matching value index when several values share a parameter.
int IControl::LinkedToParam(int paramIdx) const {
  for (int i = 0; i < NVals(); ++i)
    if (GetParamIdx(i) == paramIdx) return i;
  return kNoValIdx;
}

void IControl::SetAnimation(IAnimationFunction func, int durationMs) {
  mAnimationFunc = std::move(func);
  mAnimationDuration = durationMs;
  // Progress is measured from this moment; without graphics there is no clock and the start is 0.
  mAnimationStartTime = mGraphics ? mGraphics->GetTimeMs() : 0.0;
}

double IControl::GetAnimationProgress() const {
  if (!mAnimationFunc) return 0.0;
  const double elapsed = (mGraphics ? mGraphics->GetTimeMs() : 0.0) - mAnimationStartTime;
  // A duration of zero or less would break the division, so progress jumps to infinity as soon as
  // time has moved on.
  if (mAnimationDuration <= 0) return elapsed > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
  // Not limited to 1: 300 ms into a 200 ms animation gives 1.5, which lets the animation function
  // notice that it has run over.
  return elapsed / static_cast<double>(mAnimationDuration);
}

void IControl::PromptUserInput(int valIdx) { PromptUserInput(mRECT, valIdx); }

void IControl::PromptUserInput(const IRECT& bounds, int valIdx) {
  // Text entry needs a graphics context to host it and a parameter to format and parse the text.
  if (mDisablePrompt || !mGraphics || !GetParam(valIdx)) return;
  WDL_String str;
  GetParam(valIdx)->GetDisplay(str, true);
  mGraphics->CreateTextEntry(*this, mText, bounds, str.Get(), valIdx);
}

void IControl::SetDelegate(IGEditorDelegate& dlg) {
  mDelegate = &dlg;
  mGraphics = dlg.GetUI();
  for (int i = 0; i < NVals(); ++i)
    if (const IParam* p = GetParam(i)) mVals[static_cast<std::size_t>(i)].value = p->GetNormalized();
  // Called last, so an override of OnInit finds the delegate, graphics and values in place.
  OnInit();
}

void IControl::GetValueDisplay(WDL_String& str, int valIdx) const {
  const IParam* p = GetParam(valIdx);
  if (!p) {
    // An unlinked value shows its normalised number, so 0.5 reads "0.50".
    str.SetFormatted(32, "%.2f", GetValue(valIdx));
    return;
  }
  p->GetDisplay(GetValue(valIdx), true, str, true);
  // The unit is added only for parameters without display texts, as a named choice needs none.
  if (p->GetLabel()[0] && p->NDisplayTexts() == 0) {
    str.Append(" ");
    str.Append(p->GetLabel());
  }
}

// IVectorBase

void IVectorBase::AttachIControl(IControl* pControl, const char* label) {
  mControl = pControl;
  mLabelStr.Set(label);
}

void IVectorBase::SetStyle(const IVStyle& style) {
  mStyle = style;
  // The control is null until AttachIControl, so styling done earlier is stored without a redraw.
  if (mControl) mControl->SetDirty(false);
}

void IVectorBase::SetColor(EVColor role, const IColor& color) {
  mStyle.colorSpec.SetColor(role, color);
  if (mControl) mControl->SetDirty(false);
}

void IVectorBase::SetColors(const IVColorSpec& spec) {
  mStyle.colorSpec = spec;
  if (mControl) mControl->SetDirty(false);
}

void IVectorBase::SetLabelStr(const char* str) {
  mLabelStr.Set(str);
  if (mControl) mControl->SetDirty(false);
}

void IVectorBase::SetValueStr(const char* str) {
  mValueStr.Set(str);
  if (mControl) mControl->SetDirty(false);
}

float IVectorBase::GetRoundedCornerRadius(const IRECT& bounds) const {
  // Half the shorter side is the largest radius that fits: a 40 by 20 rectangle with roundness 0.5
  // gets 5.
  return std::min(bounds.W(), bounds.H()) * 0.5f * mStyle.roundness;
}

void IVectorBase::DrawBackground(IGraphics& g, const IRECT& rect) {
  g.FillRect(GetColor(kBG), rect, mControl ? &mControl->GetBlend() : nullptr);
}

void IVectorBase::DrawLabel(IGraphics& g) {
  // MakeRects leaves the bounds empty when there is no label to place, and the height test then
  // skips drawing.
  if (mLabelBounds.H() > 0.f && mStyle.showLabel && mLabelStr.GetLength() > 0)
    g.DrawText(mStyle.labelText, mLabelStr.Get(), mLabelBounds, mControl ? &mControl->GetBlend() : nullptr);
}

void IVectorBase::DrawValue(IGraphics& g, bool mouseOver) {
  const IBlend* blend = mControl ? &mControl->GetBlend() : nullptr;
  // The highlight goes down first so that the text stays on top of it.
  if (mouseOver) g.FillRect(GetColor(kHL), mValueBounds, blend);
  if (mStyle.showValue && mValueStr.GetLength() > 0) g.DrawText(mStyle.valueText, mValueStr.Get(), mValueBounds, blend);
}

void IVectorBase::DrawPressableRectangle(IGraphics& g, const IRECT& bounds, bool pressed, bool mouseOver,
                                         bool disabled) {
  (void)disabled;
  const IBlend* blend = mControl ? &mControl->GetBlend() : nullptr;
  const float r = GetRoundedCornerRadius(bounds);
  // The layers build up from back to front: shadow, body, hover highlight, frame. A pressed shape
  // loses its shadow and so looks pushed in.
  if (mStyle.drawShadows && !pressed)
    g.FillRoundRect(GetColor(kSH), bounds.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset), r, blend);
  g.FillRoundRect(pressed ? GetColor(kPR) : GetColor(kFG), bounds, r, blend);
  if (mouseOver) g.FillRoundRect(GetColor(kHL), bounds, r, blend);
  if (mStyle.drawFrame) g.DrawRoundRect(GetColor(kFR), bounds, r, blend, mStyle.frameThickness);
}

void IVectorBase::DrawPressableCircle(IGraphics& g, const IRECT& bounds, float radius, bool pressed, bool mouseOver,
                                      bool disabled) {
  (void)disabled;
  const IBlend* blend = mControl ? &mControl->GetBlend() : nullptr;
  const float cx = bounds.MW(), cy = bounds.MH();
  // Uses the same layers as the rectangle, with the shadow moved by the same offset on both axes.
  if (mStyle.drawShadows && !pressed)
    g.FillCircle(GetColor(kSH), cx + mStyle.shadowOffset, cy + mStyle.shadowOffset, radius, blend);
  g.FillCircle(pressed ? GetColor(kPR) : GetColor(kFG), cx, cy, radius, blend);
  if (mouseOver) g.FillCircle(GetColor(kHL), cx, cy, radius, blend);
  if (mStyle.drawFrame) g.DrawCircle(GetColor(kFR), cx, cy, radius, blend, mStyle.frameThickness);
}

// Works inwards from the parent: the label takes its strip first, the value takes one from what
// remains, and the widget is scaled within the rest. Text and style must be set beforehand, since
// they decide the strip sizes.
IRECT IVectorBase::MakeRects(const IRECT& parent, bool hasHandle) {
  IRECT clickable = parent;
  // Cleared so that a label or value now switched off does not keep its place from an earlier
  // layout.
  mLabelBounds = IRECT();
  mValueBounds = IRECT();

  if (mStyle.showLabel && mLabelStr.GetLength() > 0 && !mLabelInWidget) {
    IGraphics* g = mControl ? mControl->GetUI() : nullptr;
    const float h = mStyle.labelText.mSize;
    IRECT box;
    // Without graphics the width is estimated as half the text height per character, so 10
    // characters at size 14 give 70.
    const float w = g ? g->MeasureText(mStyle.labelText, mLabelStr.Get(), box)
                      : 0.5f * h * static_cast<float>(mLabelStr.GetLength());
    switch (mStyle.labelOrientation) {
      case EOrientation::North:
        mLabelBounds = clickable.ReduceFromTop(h);
        break;
      case EOrientation::South:
        mLabelBounds = clickable.ReduceFromBottom(h);
        break;
      case EOrientation::West:
        mLabelBounds = clickable.ReduceFromLeft(w);
        break;
      case EOrientation::East:
        mLabelBounds = clickable.ReduceFromRight(w);
        break;
    }
  }

  if (mStyle.showValue && !mValueInWidget) {
    const float h = mStyle.valueText.mSize;
    switch (mStyle.valueText.mVAlign) {
      case EVAlign::Top:
        mValueBounds = clickable.ReduceFromTop(h);
        break;
      case EVAlign::Bottom:
        mValueBounds = clickable.ReduceFromBottom(h);
        break;
      case EVAlign::Middle:
        // Unlike top and bottom, the middle band is not cut from the clickable area, so the value
        // lies over the widget.
        mValueBounds = clickable.GetMidVPadded(0.5f * h);
        break;
    }
  }

  mWidgetBounds = clickable.GetScaledAboutCentre(mStyle.widgetFrac);
  // Text placed inside the widget shares its rectangle, so this has to wait until the widget
  // bounds are known.
  if (mValueInWidget) mValueBounds = mWidgetBounds;
  if (mLabelInWidget) mLabelBounds = mWidgetBounds;
  // With a handle only the scaled widget is returned; otherwise it is the whole area left after
  // label and value.
  return hasHandle ? mWidgetBounds : clickable;
}

// IBitmapBase

void IBitmapBase::ReloadBitmapForScale(IGraphics& g) {
  // Rounds up, so a screen scale of 1.5 asks for the 2x image and shrinks it rather than
  // stretching a 1x one.
  const int scale = static_cast<int>(std::ceil(g.GetScreenScale()));
  mBitmap = g.LoadBitmap(mBitmap.GetResourceName(), mBitmap.N(), mBitmap.GetFramesAreHorizontal(), scale);
}

// IContainerBase

void IContainerBase::Hide(bool hide) {
  // Children are updated before the container itself, and a child that is also a container passes
  // the call further down.
  ForAllChildrenFunc([hide](IControl* c) { c->Hide(hide); });
  IControl::Hide(hide);
}

void IContainerBase::SetDisabled(bool disable) {
  ForAllChildrenFunc([disable](IControl* c) { c->SetDisabled(disable); });
  IControl::SetDisabled(disable);
}

IControl* IContainerBase::AddChildControl(IControl* pControl, int tag, const char* group) {
  // Graphics arrive with SetDelegate, so children can be added from OnInit onwards. Before that
  // the control is deleted here, and the caller must not use its pointer again.
  if (!mGraphics) {
    delete pControl;
    return nullptr;
  }
  IControl* c = mGraphics->AttachControl(pControl, tag, group);
  if (!c) return nullptr;
  // Use the returned pointer: only a control that was attached gets a parent and joins the list
  // that later calls walk.
  c->SetParent(this);
  mChildren.push_back(c);
  return c;
}

void IContainerBase::ForAllChildrenFunc(const IControlFunction& func) {
  for (IControl* c : mChildren) func(c);
}

}  // namespace iplug::igraphics
