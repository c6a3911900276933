/*
 * Turns mouse and key input into control values and draws those values as knobs, switches, track
 * bars, images, text and buttons. Handlers that change a value call SetValue first and then
 * SetDirty: true also runs the action and sends bound parameters to the delegate, while false only
 * asks for a redraw. Vector controls combine a control with a style mix-in, which their
 * constructors connect through AttachIControl. Their drawing relies on rectangles computed
 * beforehand, mostly in OnResize, so layout has to come before Draw. Work that needs the graphics
 * object waits for OnInit or a later call, or is skipped while GetUI() is null.
 */
#include "kit/igraphics/icontrols.h"

#include <cmath>

namespace iplug::igraphics {

// IKnobControlBase

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  mMouseDown = true;
  if (mHideCursorOnDrag && GetUI()) GetUI()->HideMouseCursor(true);
}

void IKnobControlBase::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  mMouseDown = false;
  // The cursor is shown again without looking at mHideCursorOnDrag, so clearing that flag during a
  // drag cannot leave it hidden.
  if (GetUI()) GetUI()->HideMouseCursor(false);
  SetDirty(false);
}

// Adds the movement to the current value rather than to one saved at the press, so dX and dY must
// be distances since the previous drag event. Example: with a drag area 100 high and a gearing of
// 4, dY = -20 gives 20 / 100 / 4 = 0.05, and fine control gives 0.005.
void IKnobControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  (void)x;
  (void)y;
  const double gearing = IsFineControl(mod) ? mGearing * 10.0 : mGearing;
  const IRECT drag = GetKnobDragBounds();
  double delta = 0.0;
  if (mDirection == EDirection::Vertical) {
    // An empty drag area or a gearing of zero would make the division below meaningless, so the
    // value is left alone and no action runs.
    if (drag.H() <= 0.f || gearing <= 0.0) return;
    // Y grows downwards, so the sign is flipped to make an upward drag raise the value.
    delta = -static_cast<double>(dY) / static_cast<double>(drag.H()) / gearing;
  } else {
    if (drag.W() <= 0.f || gearing <= 0.0) return;
    delta = static_cast<double>(dX) / static_cast<double>(drag.W()) / gearing;
  }
  SetValue(GetValue() + delta);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  (void)x;
  (void)y;
  // The step is for one unit of d: d = 2 moves the value by 0.02, or by 0.002 with fine control. A
  // negative d lowers it.
  const double step = IsFineControl(mod) ? 0.001 : 0.01;
  SetValue(GetValue() + step * d);
  SetDirty(true);
}

void IKnobControlBase::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  SetValueToDefault(0);
}

// IVKnobControl

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, float a1, float a2, float aAnchor,
                             EDirection direction, double gearing, float trackSize)
    : IKnobControlBase(bounds, paramIdx, direction, gearing),
      IVectorBase(style, false, valueInWidget),
      mAngle1(a1),
      mAngle2(a2),
      mAnchorAngle(aAnchor),
      mTrackSize(trackSize) {
  // Prompts are disabled by default in IControl, so this call is what makes the value text
  // editable. OnMouseDown and IsHit both test the same flag.
  DisablePrompt(!valueIsEditable);
  mText = style.valueText;
  mHideCursorOnDrag = style.hideCursor;
  AttachIControl(this, label);
}

void IVKnobControl::Draw(IGraphics& g) {
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  WDL_String str;
  GetValueDisplay(str);
  // The text is fetched again on every draw, so it follows the value however it was changed; a
  // string given to SetValueStr is overwritten here.
  mValueStr = str;
  DrawValue(g, mValueMouseOver);
}

void IVKnobControl::DrawWidget(IGraphics& g) {
  const float w = mWidgetBounds.W(), h = mWidgetBounds.H();
  // Half the track width is taken off so that a stroke centred on the radius stays within the
  // widget area. Example: a 100 by 100 widget with an 8 wide track gives 50 - 4 = 46, and the knob
  // inside it gets 46 - 8 - 2 = 36.
  const float radius = std::min(w, h) * 0.5f - mTrackSize * 0.5f;
  const float cx = mWidgetBounds.MW(), cy = mWidgetBounds.MH();
  // Maps the value linearly onto the angle range. From -135 to 135 degrees, a value of 0.75 gives
  // -135 + 270 * 0.75 = 67.5.
  const float angle = mAngle1 + (mAngle2 - mAngle1) * static_cast<float>(GetValue());
  DrawIndicatorTrack(g, angle, cx, cy, radius);
  // The clamp keeps a tiny widget from producing a negative radius, which would turn the knob
  // rectangle inside out.
  const float knobR = std::max(0.f, radius - mTrackSize - 2.f);
  IRECT knob(cx - knobR, cy - knobR, cx + knobR, cy + knobR);
  DrawPressableCircle(g, knob, knobR, mMouseDown, mMouseIsOver, IsDisabled());
  DrawPointer(g, angle, cx, cy, knobR);
}

void IVKnobControl::DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius) {
  // The arc runs between the anchor and the current angle, whichever is smaller first. With an
  // anchor of 0 and an angle of -60 it covers -60 to 0, so values on both sides of the anchor draw
  // correctly ordered arcs.
  if (mTrackSize > 0.f)
    g.DrawArc(GetColor(kX1), cx, cy, radius, std::min(mAnchorAngle, angle), std::max(mAnchorAngle, angle), &mBlend,
              mTrackSize);
}

void IVKnobControl::DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius) {
  // Control angles count clockwise from straight up, while cos and sin on a downward y axis start
  // at the right, hence the 90 degree shift. Angle 0 becomes -90, whose sine of -1 puts the
  // pointer above the centre.
  const double t = (angle - 90.0) * 3.14159265358979323846 / 180.0;
  const float x1 = cx + static_cast<float>(std::cos(t)) * radius * mInnerPointerFrac;
  const float y1 = cy + static_cast<float>(std::sin(t)) * radius * mInnerPointerFrac;
  const float x2 = cx + static_cast<float>(std::cos(t)) * radius * mOuterPointerFrac;
  const float y2 = cy + static_cast<float>(std::sin(t)) * radius * mOuterPointerFrac;
  g.DrawLine(GetColor(kFR), x1, y1, x2, y2, &mBlend, mPointerThickness);
}

void IVKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  // A press on the value text opens the entry box and returns before the base handler, so the knob
  // is not marked as pressed and the cursor stays visible.
  if (!GetPromptDisabled() && mStyle.showValue && mValueBounds.Contains(x, y)) {
    PromptUserInput(mValueBounds);
    return;
  }
  // A right press elsewhere on the control also opens the entry box, still placed over the value
  // area and not at the mouse.
  if (mod.R && !GetPromptDisabled()) {
    PromptUserInput(mValueBounds);
    return;
  }
  IKnobControlBase::OnMouseDown(x, y, mod);
}

void IVKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod) {
  const bool valueOver = mStyle.showValue && mValueBounds.Contains(x, y);
  // Redraws only when the pointer enters or leaves the value area, not on every mouse move inside
  // it.
  if (valueOver != mValueMouseOver) {
    mValueMouseOver = valueOver;
    SetDirty(false);
  }
  IKnobControlBase::OnMouseOver(x, y, mod);
}

void IVKnobControl::OnMouseOut() {
  mValueMouseOver = false;
  IKnobControlBase::OnMouseOut();
}

void IVKnobControl::OnResize() {
  // Only the target rectangle is set here. SetTargetAndDrawRECTs calls OnResize itself, so using
  // it at this point would recurse without end.
  SetTargetRECT(MakeRects(mRECT));
  SetDirty(false);
}

bool IVKnobControl::IsHit(float x, float y) const {
  // The value area can lie outside the target rectangle, so it must count as a hit for a press
  // there to reach the prompt code in OnMouseDown.
  if (!GetPromptDisabled() && mValueBounds.Contains(x, y)) return true;
  return mWidgetBounds.Contains(x, y) || mTargetRECT.Contains(x, y);
}

// ISwitchControlBase

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, IActionFunction actionFunc, int numStates)
    : IControl(bounds, paramIdx, std::move(actionFunc)), mNumStates(std::max(2, numStates)) {
  // Treats the second press of a quick pair as an ordinary click, so rapid clicking keeps stepping
  // through the states.
  mDblAsSingleClick = true;
}

void ISwitchControlBase::OnInit() {
  if (const IParam* p = GetParam()) {
    const double span = p->GetMax() - p->GetMin();
    // A bound parameter replaces the constructor's state count, with one state per whole unit: a
    // range of 0 to 3 gives 4 states. Ranges that are not finite, below 1, or 1000 and wider keep
    // the earlier count. The result is at least 2, which OnMouseDown needs because it divides by
    // mNumStates - 1.
    if (std::isfinite(span) && span >= 1.0 && span < 1000.0) mNumStates = static_cast<int>(span) + 1;
  }
}

void ISwitchControlBase::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  if (mNumStates == 2) {
    SetValue(GetValue() > 0.5 ? 0.0 : 1.0);
  } else {
    const double step = 1.0 / static_cast<double>(mNumStates - 1);
    double v = GetValue() + step;
    // Repeated adding of a fraction can land a hair above 1, and the tolerance keeps that from
    // skipping the last state. With 4 states the step is 1/3, so presses go 0, 1/3, 2/3, 1 and
    // then back to 0.
    if (v > 1.0 + 1e-9) v = 0.0;
    SetValue(v);
  }
  mMouseDown = true;
  SetDirty(true);
}

void ISwitchControlBase::OnMouseUp(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  mMouseDown = false;
  SetDirty(false);
}

int ISwitchControlBase::GetSelectedIdx() const {
  // Adding 0.5 before the cast rounds to the nearest state, so a value slightly under its step is
  // not cut down to the state below. With 4 states, 0.66 gives 3 * 0.66 + 0.5 = 2.48, which is
  // index 2.
  return static_cast<int>(static_cast<double>(mNumStates - 1) * GetValue() + 0.5);
}

// IVSwitchControl

IVSwitchControl::IVSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueInButton)
    : ISwitchControlBase(bounds, paramIdx, nullptr, 2), IVectorBase(style, false, valueInButton) {
  mText = style.valueText;
  AttachIControl(this, label);
}

IVSwitchControl::IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label,
                                 const IVStyle& style, int numStates, bool valueInButton)
    : ISwitchControlBase(bounds, kNoParameter, std::move(actionFunc), numStates),
      IVectorBase(style, false, valueInButton) {
  mText = style.valueText;
  AttachIControl(this, label);
}

// Without a parameter there is no display text, so the state number is shown instead, counted from
// 1 while GetSelectedIdx counts from 0.
void IVSwitchControl::UpdateValueStr() {
  WDL_String str;
  if (GetParam())
    GetValueDisplay(str);
  else
    str.SetFormatted(16, "%d", GetSelectedIdx() + 1);
  mValueStr = str;
}

void IVSwitchControl::Draw(IGraphics& g) {
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  UpdateValueStr();
  DrawValue(g, false);
}

void IVSwitchControl::DrawWidget(IGraphics& g) {
  DrawPressableRectangle(g, mWidgetBounds, mMouseDown, mMouseIsOver, IsDisabled());
}

void IVSwitchControl::SetDirty(bool triggerAction, int valIdx) { ISwitchControlBase::SetDirty(triggerAction, valIdx); }

void IVSwitchControl::OnResize() {
  SetTargetRECT(MakeRects(mRECT));
  SetDirty(false);
}

void IVSwitchControl::OnInit() {
  ISwitchControlBase::OnInit();
  UpdateValueStr();
}

// IVSlideSwitchControl

IVSlideSwitchControl::IVSlideSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                           bool valueInButton, EDirection direction)
    : IVSwitchControl(bounds, paramIdx, label, style, valueInButton), mDirection(direction) {
  // The slide occupies the control's action function: SetDirty(true) runs it after the value has
  // changed, so GetSelectedIdx already names the destination. Replacing the function later with
  // SetActionFunction removes the slide, and SetDirty then moves the handle at once.
  SetActionFunction([this](IControl*) {
    // Starts from where the handle is drawn now, not from the old state's cell, so a press during
    // a slide continues without a jump.
    mStartRect = mHandleBounds;
    mEndRect = GetCell(GetSelectedIdx());
    SetAnimation(
        [this](IControl*) {
          const double p = GetAnimationProgress();
          // Progress can step past 1 between frames, and interpolating with it would carry the
          // handle beyond its cell. OnEndAnimation places it exactly instead.
          if (p > 1.0) {
            OnEndAnimation();
            return;
          }
          const float t = static_cast<float>(p);
          // Moves the four edges separately in a straight line. An edge going from 0 to 100 is at
          // 25 when t is 0.25.
          mHandleBounds =
              IRECT(mStartRect.L + (mEndRect.L - mStartRect.L) * t, mStartRect.T + (mEndRect.T - mStartRect.T) * t,
                    mStartRect.R + (mEndRect.R - mStartRect.R) * t, mStartRect.B + (mEndRect.B - mStartRect.B) * t);
          // Passing false matters: running the action again would restart the slide on every
          // frame.
          IControl::SetDirty(false);
        },
        kSlideDurationMs);
  });
}

IRECT IVSlideSwitchControl::GetCell(int i) const {
  return mDirection == EDirection::Horizontal ? mWidgetBounds.SubRectHorizontal(mNumStates, i)
                                              : mWidgetBounds.SubRectVertical(mNumStates, i);
}

// Puts the handle straight into the selected cell, with no animation.
void IVSlideSwitchControl::UpdateRects() { mHandleBounds = GetCell(GetSelectedIdx()); }

void IVSlideSwitchControl::Draw(IGraphics& g) {
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  UpdateValueStr();
  DrawValue(g, false);
}

void IVSlideSwitchControl::DrawWidget(IGraphics& g) {
  DrawTrack(g, mWidgetBounds);
  DrawHandle(g, mHandleBounds);
}

void IVSlideSwitchControl::DrawTrack(IGraphics& g, const IRECT& bounds) {
  const float r = GetRoundedCornerRadius(bounds);
  g.FillRoundRect(GetColor(kSH), bounds, r, &mBlend);
  if (mStyle.drawFrame) g.DrawRoundRect(GetColor(kFR), bounds, r, &mBlend, mStyle.frameThickness);
}

void IVSlideSwitchControl::DrawHandle(IGraphics& g, const IRECT& bounds) {
  DrawPressableRectangle(g, bounds, mMouseDown, mMouseIsOver, IsDisabled());
}

void IVSlideSwitchControl::OnResize() {
  // The cells are cut from the widget bounds that MakeRects computes, so UpdateRects has to come
  // after it.
  SetTargetRECT(MakeRects(mRECT, true));
  UpdateRects();
  IControl::SetDirty(false);
}

void IVSlideSwitchControl::OnEndAnimation() {
  IVSwitchControl::OnEndAnimation();
  // Reads the selection again instead of using mEndRect, so a value or size that changed during
  // the slide still leaves the handle in the right cell.
  UpdateRects();
}

void IVSlideSwitchControl::SetDirty(bool triggerAction, int valIdx) {
  IVSwitchControl::SetDirty(triggerAction, valIdx);
  // When the base call has started a slide, the animation function is set and the handle must stay
  // at its starting point. Without a running animation, such as on a plain redraw after a value
  // change, the handle is moved here.
  if (!GetAnimationFunction()) UpdateRects();
}

// IVTrackControlBase

IVTrackControlBase::IVTrackControlBase(const IRECT& bounds, const char* label, const IVStyle& style, int maxNTracks,
                                       int totalNSteps, EDirection direction,
                                       std::initializer_list<const char*> trackNames, float minTrackValue,
                                       float maxTrackValue)
    : IControl(bounds),
      IVectorBase(style),
      mDirection(direction),
      mMinTrackValue(minTrackValue),
      mMaxTrackValue(maxTrackValue),
      mNSteps(totalNSteps) {
  // Replaces the value list made by the base constructor with one unbound value per track. At
  // least one is kept, even for a count of zero or less.
  mVals.assign(static_cast<std::size_t>(std::max(1, maxNTracks)), Val{});
  for (const char* n : trackNames) mTrackNames.emplace_back(n ? n : "");
  AttachIControl(this, label);
}

// Vertical tracks stand side by side and so split the width, while horizontal tracks split the
// height. The rectangles depend on NVals(), so this must run again if the number of values
// changes.
void IVTrackControlBase::MakeTrackRects(const IRECT& bounds) {
  const int n = NVals();
  mTrackBounds.assign(static_cast<std::size_t>(n), IRECT());
  for (int ch = 0; ch < n; ++ch) {
    IRECT r = mDirection == EDirection::Vertical ? bounds.SubRectHorizontal(n, ch) : bounds.SubRectVertical(n, ch);
    // Negative padding shrinks the track to leave a gap to its neighbours. A single track has none
    // and keeps the full area.
    if (n > 1) r = mDirection == EDirection::Vertical ? r.GetHPadded(-mTrackPadding) : r.GetVPadded(-mTrackPadding);
    mTrackBounds[static_cast<std::size_t>(ch)] = r;
  }
}

// Steps divide the track along its value direction, the opposite split from MakeTrackRects. A
// count of zero or less leaves the list empty.
void IVTrackControlBase::MakeStepRects(const IRECT& bounds, int nSteps) {
  mStepBounds.clear();
  for (int i = 0; i < nSteps; ++i)
    mStepBounds.push_back(mDirection == EDirection::Vertical ? bounds.SubRectVertical(nSteps, i)
                                                             : bounds.SubRectHorizontal(nSteps, i));
}

void IVTrackControlBase::DrawWidget(IGraphics& g) {
  // The second test covers the time before MakeTrackRects has run, when there are values but no
  // rectangles yet.
  for (int ch = 0; ch < NVals() && ch < static_cast<int>(mTrackBounds.size()); ++ch)
    DrawTrack(g, mTrackBounds[static_cast<std::size_t>(ch)], ch);
}

// Fills the part between the base value and the current value, then marks the current value with a
// thin peak bar. Example: a vertical track with its bottom at 200, 100 high, value 0.75 and base
// 0.5 has top = 125 and baseY = 150, so the fill spans 125 to 150 and the peak starts at 125.
void IVTrackControlBase::DrawTrack(IGraphics& g, const IRECT& r, int chIdx) {
  DrawTrackBackground(g, r, chIdx);
  const float v = static_cast<float>(GetValue(chIdx));
  const float base = static_cast<float>(mBaseValue);
  IRECT fill;
  IRECT peak;
  if (mDirection == EDirection::Vertical) {
    const float top = r.B - r.H() * v;
    const float baseY = r.B - r.H() * base;
    // A value below the base puts top under baseY, so the two are ordered to keep the rectangle
    // from being inverted.
    fill = IRECT(r.L, std::min(top, baseY), r.R, std::max(top, baseY));
    peak = IRECT(fill.L, top, fill.R, top + mPeakSize);
  } else {
    const float right = r.L + r.W() * v;
    const float baseX = r.L + r.W() * base;
    fill = IRECT(std::min(right, baseX), r.T, std::max(right, baseX), r.B);
    peak = IRECT(right - mPeakSize, fill.T, right, fill.B);
  }
  // A value equal to the base counts as not above it.
  const bool aboveBase = v > base;
  DrawTrackHandle(g, fill, chIdx, aboveBase);
  DrawPeak(g, peak, chIdx, aboveBase);
  if (mStyle.drawFrame) g.DrawRect(GetColor(kFR), r, &mBlend, mStyle.frameThickness);
}

void IVTrackControlBase::DrawTrackBackground(IGraphics& g, const IRECT& r, int chIdx) {
  (void)chIdx;
  g.FillRect(GetColor(kBG), r, &mBlend);
}

void IVTrackControlBase::DrawTrackHandle(IGraphics& g, const IRECT& r, int chIdx, bool aboveBaseValue) {
  (void)chIdx;
  (void)aboveBaseValue;
  g.FillRect(GetColor(kFG), r, &mBlend);
}

void IVTrackControlBase::DrawPeak(IGraphics& g, const IRECT& r, int chIdx, bool aboveBaseValue) {
  (void)chIdx;
  (void)aboveBaseValue;
  g.FillRect(GetColor(kX1), r, &mBlend);
}

// ITextControl

ITextControl::ITextControl(const IRECT& bounds, const char* str, const IText& text, const IColor& bgColor,
                           bool setBoundsBasedOnStr)
    : IControl(bounds), mStr(str ? str : ""), mBGColor(bgColor), mSetBoundsBasedOnStr(setBoundsBasedOnStr) {
  // Plain text takes no mouse input by default. A subclass that wants clicks has to clear this
  // flag again, as IURLControl does.
  mIgnoreMouse = true;
  mText = text;
}

void ITextControl::Draw(IGraphics& g) {
  g.FillRect(mBGColor, mRECT, &mBlend);
  if (mStr.GetLength() > 0) g.DrawText(mText, mStr.Get(), mRECT, &mBlend);
}

void ITextControl::OnInit() {
  // Measuring needs the graphics object, which the constructor does not have, so fitting the
  // bounds waits until here.
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
}

void ITextControl::SetStr(const char* str) {
  // Setting the same text again costs neither a measurement nor a redraw. Null is compared as an
  // empty string.
  if (std::strcmp(mStr.Get(), str ? str : "") == 0) return;
  mStr.Set(str);
  if (mSetBoundsBasedOnStr) SetBoundsBasedOnStr();
  SetDirty(false);
}

void ITextControl::SetBoundsBasedOnStr() {
  if (!GetUI()) return;
  IRECT r = mRECT;
  GetUI()->MeasureText(mText, mStr.Get(), r);
  // Both rectangles take the measured size, and this call also triggers OnResize.
  SetTargetAndDrawRECTs(r);
}

// IVLabelControl

IVLabelControl::IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style)
    : ITextControl(bounds, label, style.valueText, style.colorSpec.GetColor(kBG)), IVectorBase(style) {
  AttachIControl(this, label);
}

// Draws mStr with the style's value text, not mText or the mix-in's label string. Change the
// wording through SetStr and the look through the style; SetText and SetLabelStr have no effect on
// this drawing.
void IVLabelControl::Draw(IGraphics& g) {
  DrawBackground(g, mRECT);
  if (mStr.GetLength() > 0) {
    // The shadow goes first so that the real text covers it, and it is left out when the style
    // asks for emboss.
    if (mStyle.drawShadows && !mStyle.emboss)
      g.DrawText(mStyle.valueText.WithFGColor(GetColor(kSH)), mStr.Get(),
                 mRECT.GetTranslated(mStyle.shadowOffset, mStyle.shadowOffset), &mBlend);
    g.DrawText(mStyle.valueText, mStr.Get(), mRECT, &mBlend);
  }
  if (mStyle.drawFrame) g.DrawRect(GetColor(kFR), mRECT, &mBlend, mStyle.frameThickness);
}

// IURLControl

IURLControl::IURLControl(const IRECT& bounds, const char* label, const char* url, const IText& text,
                         const IColor& bgColor, const IColor& mouseOverColor, const IColor& clickedColor)
    : ITextControl(bounds, label, text, bgColor),
      mURL(url ? url : ""),
      mOriginalColor(text.mFGColor),
      mMouseOverColor(mouseOverColor),
      mClickedColor(clickedColor) {
  mIgnoreMouse = false;
}

void IURLControl::Draw(IGraphics& g) {
  // The colour is chosen again on each draw, hover before clicked before original, so a foreground
  // colour set through SetText does not last.
  mText.mFGColor = mMouseIsOver ? mMouseOverColor : (mClicked ? mClickedColor : mOriginalColor);
  ITextControl::Draw(g);
}

void IURLControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  if (GetUI()) GetUI()->OpenURL(mURL.c_str());
  mClicked = true;
  SetDirty(false);
}

// IBitmapControl

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH())), paramIdx),
      IBitmapBase(bitmap) {
  mBlend = IBlend(blend, 1.f);
}

IBitmapControl::IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx, EBlend blend)
    : IControl(bounds, paramIdx), IBitmapBase(bitmap) {
  mBlend = IBlend(blend, 1.f);
}

void IBitmapControl::Draw(IGraphics& g) {
  int frame = 1;
  // Frames count from 1, and adding 0.5 rounds to the nearest. With 64 frames, 0 gives frame 1,
  // 0.5 gives 1 + 32 = 33 and 1 gives 64.
  if (mBitmap.N() > 1) frame = 1 + static_cast<int>(0.5 + GetValue() * static_cast<double>(mBitmap.N() - 1));
  g.DrawBitmap(mBitmap, mRECT, frame, &mBlend);
}

void IBitmapControl::OnRescale() {
  if (GetUI()) ReloadBitmapForScale(*GetUI());
}

// IButtonControlBase

IButtonControlBase::IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc)
    : IControl(bounds, kNoParameter, std::move(actionFunc)) {
  mDblAsSingleClick = true;
}

void IButtonControlBase::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  // The value is set before SetDirty so that the action sees the button as on. It stays at 1 after
  // the release, until OnEndAnimation sets it back.
  SetValue(1.0);
  SetDirty(true);
}

void IButtonControlBase::OnEndAnimation() {
  // Reset before the base call, so that anything run from there already finds the button off.
  SetValue(0.0);
  IControl::OnEndAnimation();
}

// ISVGButtonControl

ISVGButtonControl::ISVGButtonControl(const IRECT& bounds, IActionFunction actionFunc, const ISVG& offImage,
                                     const ISVG& onImage, EColorReplacement colorReplacement,
                                     std::initializer_list<IColor> colors)
    : IButtonControlBase(bounds, std::move(actionFunc)),
      mOffSVG(offImage),
      mOnSVG(onImage),
      mColorReplacement(colorReplacement) {
  int i = 0;
  for (const IColor& c : colors) {
    // Extra colours are ignored because mColors has four slots, and the loop below fills missing
    // ones with black.
    if (i >= 4) break;
    mColors[i++] = c;
  }
  for (; i < 4; ++i) mColors[i] = COLOR_BLACK;
}

void ISVGButtonControl::DrawSVGImage(IGraphics& g) {
  const bool on = GetValue() > 0.5;
  // The slots are off, on, off with hover and on with hover: a button that is on under the mouse
  // uses 1 + 2 = 3.
  const IColor& c = mColors[(on ? 1 : 0) + (mMouseIsOver ? 2 : 0)];
  // At most one of fill and stroke is non-null, so a single colour replaces one kind of paint and
  // not both.
  const IColor* fill = mColorReplacement == EColorReplacement::Fill ? &c : nullptr;
  const IColor* stroke = mColorReplacement == EColorReplacement::Stroke ? &c : nullptr;
  g.DrawSVG(on ? mOnSVG : mOffSVG, mRECT, &mBlend, stroke, fill);
}

void ISVGButtonControl::Draw(IGraphics& g) { DrawSVGImage(g); }

// ICornerResizerControl

ICornerResizerControl::ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color,
                                             const IColor& mouseOverColor, const IColor& dragColor)
    : IControl(graphicsBounds.GetFromBottom(size).GetFromRight(size)),
      mSize(size),
      mColor(color),
      mMouseOverColor(mouseOverColor),
      mDragColor(dragColor) {}

void ICornerResizerControl::Draw(IGraphics& g) {
  const IColor& c = mDragging ? mDragColor : (mMouseIsOver ? mMouseOverColor : mColor);
  g.FillTriangle(c, mRECT.L, mRECT.B, mRECT.R, mRECT.T, mRECT.R, mRECT.B, &mBlend);
}

void ICornerResizerControl::OnMouseDown(float, float, const IMouseMod&) {
  mDragging = true;
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&) {
  // Passes on the pointer position rather than the movement; the graphics object works out the new
  // size.
  if (GetUI()) GetUI()->OnDragResize(x, y);
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&) {
  mDragging = false;
  if (GetUI()) GetUI()->EndDragResize();
  SetDirty(false);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&) {
  if (GetUI()) GetUI()->ResetToInitialSize();
}

void ICornerResizerControl::OnRescale() {
  if (!GetUI()) return;
  // Dividing by the draw scale keeps the grip the same size on screen: a size of 20 at scale 2
  // becomes 10 units. It is then pinned to the bottom right corner of the current bounds.
  const float s = mSize / GetUI()->GetDrawScale();
  const IRECT b = GetUI()->GetBounds();
  SetTargetAndDrawRECTs(IRECT(b.R - s, b.B - s, b.R, b.B));
}

// ITextEntryControl

ITextEntryControl::ITextEntryControl() : IControl(IRECT()) { mHide = true; }

// Opens the box with the caret after the last character. Calling it while an edit is open replaces
// that text without committing it.
void ITextEntryControl::CreateTextEntry(const IRECT& bounds, const IText& text, const char* str) {
  SetTargetAndDrawRECTs(bounds);
  mText = text;
  mEditText = str ? str : "";
  mCursor = static_cast<int>(mEditText.size());
  mEditing = true;
  mHide = false;
  SetDirty(false);
}

void ITextEntryControl::Draw(IGraphics& g) {
  g.FillRect(mText.mTextEntryBGColor, mRECT);
  IText t = mText.WithFGColor(mText.mTextEntryFGColor);
  g.DrawText(t, mEditText.c_str(), mRECT);
  IRECT box = mRECT;
  const std::string head = mEditText.substr(0, static_cast<std::size_t>(mCursor));
  IRECT all = mRECT;
  const float wAll = g.MeasureText(t, mEditText.c_str(), all);
  const float wHead = g.MeasureText(t, head.c_str(), box);
  // The caret follows the left edge of the measured text, so it fits any alignment: text starting
  // at 40 with 15 units before the caret puts it at 55. Empty text has no such edge to rely on, so
  // the caret goes to the middle of the box.
  const float x = (mEditText.empty() ? mRECT.MW() : all.L + wHead) + (wAll < 0.f ? 0.f : 0.f);
  g.DrawLine(mText.mTextEntryFGColor, x, mRECT.T + 2.f, x, mRECT.B - 2.f);
}

bool ITextEntryControl::OnKeyDown(float, float, const IKeyPress& key) {
  // False tells the caller that the key was not used, which leaves it free for others while no
  // edit is open.
  if (!mEditing) return false;
  // mCursor is a byte offset that must stay between 0 and the text length, since
  // std::string::insert throws for a position past the end. The cases below clamp or test it for
  // that reason.
  const std::size_t cur = static_cast<std::size_t>(mCursor);
  switch (key.VK) {
    case kVK_RETURN:
      CommitEdit();
      return true;
    case kVK_ESCAPE:
      // Closes the box and drops the text, so the control being edited keeps its value.
      DismissEdit();
      return true;
    case kVK_BACK:
      if (mCursor > 0) {
        mEditText.erase(cur - 1, 1);
        --mCursor;
      }
      break;
    case kVK_DELETE:
      if (cur < mEditText.size()) mEditText.erase(cur, 1);
      break;
    case kVK_LEFT:
      mCursor = std::max(0, mCursor - 1);
      break;
    case kVK_RIGHT:
      mCursor = std::min(static_cast<int>(mEditText.size()), mCursor + 1);
      break;
    case kVK_HOME:
      mCursor = 0;
      break;
    case kVK_END:
      mCursor = static_cast<int>(mEditText.size());
      break;
    default: {
      const unsigned char c0 = static_cast<unsigned char>(key.utf8[0]);
      // Rejects control characters, keys without text and combinations with key.C set. Bytes from
      // 0x80 up pass, which lets multi-byte UTF-8 characters in.
      if (c0 < 0x20 || c0 == 0x7f || key.C) return false;
      // The length is capped at 4 bytes, so the copy does not depend on a terminator after a
      // full-length character.
      const std::string s(key.utf8, strnlen(key.utf8, 4));
      // At the 256 byte limit the key is swallowed but changes nothing: 255 bytes plus a one-byte
      // character fits, plus a two-byte one does not.
      if (mEditText.size() + s.size() > 256) return true;
      mEditText.insert(cur, s);
      mCursor += static_cast<int>(s.size());
    }
  }
  SetDirty(false);
  return true;
}

void ITextEntryControl::OnMouseDown(float, float, const IMouseMod&) {}

void ITextEntryControl::DismissEdit() {
  if (!mEditing) return;
  mEditing = false;
  mHide = true;
  SetDirty(false);
  // The box covered other controls, so they all have to repaint once it is hidden.
  if (GetUI()) GetUI()->SetAllControlsDirty();
}

void ITextEntryControl::CommitEdit() {
  if (!mEditing) return;
  // The text is copied and the box closed before the value is handed over. If setting the value
  // opens another entry, that one is not closed again, and the string passed along is not
  // overwritten by it.
  const std::string text = mEditText;
  DismissEdit();
  if (GetUI()) GetUI()->SetControlValueAfterTextEdit(text.c_str());
}

}  // namespace iplug::igraphics
