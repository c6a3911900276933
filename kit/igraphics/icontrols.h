#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/igraphics/icontrol.h"
#include "kit/igraphics/igraphics.h"

namespace iplug::igraphics {

// A knob or slider dragged with the mouse: gearing is the number of control
// heights (or widths) a full sweep takes; Ctrl drags ten times finer.
class IKnobControlBase : public IControl {
 public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter, EDirection direction = EDirection::Vertical,
                   double gearing = 4.0)
      : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing) {}
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void SetGearing(double gearing) { mGearing = gearing; }
  double GetGearing() const { return mGearing; }
  EDirection GetDirection() const { return mDirection; }
  bool IsFineControl(const IMouseMod& mod) const { return mod.C; }
  virtual IRECT GetKnobDragBounds() const { return mRECT; }

 protected:
  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  bool mHideCursorOnDrag = true;
};

// The vector knob: value arc from the anchor, pointer, label and value text.
class IVKnobControl : public IKnobControlBase, public IVectorBase {
 public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "", const IVStyle& style = DEFAULT_STYLE,
                bool valueIsEditable = false, bool valueInWidget = false, float a1 = -135.f, float a2 = 135.f,
                float aAnchor = -135.f, EDirection direction = EDirection::Vertical, double gearing = 4.0,
                float trackSize = 2.f);
  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  virtual void DrawIndicatorTrack(IGraphics& g, float angle, float cx, float cy, float radius);
  virtual void DrawPointer(IGraphics& g, float angle, float cx, float cy, float radius);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  bool IsHit(float x, float y) const override;
  void SetInnerPointerFrac(float f) { mInnerPointerFrac = f; }
  void SetOuterPointerFrac(float f) { mOuterPointerFrac = f; }
  void SetPointerThickness(float t) { mPointerThickness = t; }
  float GetAngle1() const { return mAngle1; }
  float GetAngle2() const { return mAngle2; }
  float GetAnchorAngle() const { return mAnchorAngle; }
  float GetTrackSize() const { return mTrackSize; }
  float GetInnerPointerFrac() const { return mInnerPointerFrac; }

 protected:
  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  float mTrackSize;
  float mInnerPointerFrac = 0.1f;
  float mOuterPointerFrac = 1.f;
  float mPointerThickness = 2.5f;
  bool mValueMouseOver = false;
};

// A control with n states that a click advances (wrapping to the first).
class ISwitchControlBase : public IControl {
 public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr,
                     int numStates = 2);
  void OnInit() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  int GetNumStates() const { return mNumStates; }
  // (int)((n - 1) x value + 0.5).
  int GetSelectedIdx() const;

 protected:
  int mNumStates;
  bool mMouseDown = false;
};

// A vector push-switch that shows its value text.
class IVSwitchControl : public ISwitchControlBase, public IVectorBase {
 public:
  IVSwitchControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool valueInButton = true);
  IVSwitchControl(const IRECT& bounds, IActionFunction actionFunc, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, int numStates = 2, bool valueInButton = true);
  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;
  void OnResize() override;
  void OnInit() override;

 protected:
  void UpdateValueStr();
};

// A switch whose handle slides between its cells over 100 ms after a click.
class IVSlideSwitchControl : public IVSwitchControl {
 public:
  static constexpr int kSlideDurationMs = 100;

  IVSlideSwitchControl(const IRECT& bounds, int paramIdx = kNoParameter, const char* label = "",
                       const IVStyle& style = DEFAULT_STYLE, bool valueInButton = false,
                       EDirection direction = EDirection::Horizontal);
  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
  virtual void DrawTrack(IGraphics& g, const IRECT& bounds);
  virtual void DrawHandle(IGraphics& g, const IRECT& bounds);
  void OnResize() override;
  void OnEndAnimation() override;
  void SetDirty(bool triggerAction = true, int valIdx = kNoValIdx) override;
  const IRECT& GetHandleBounds() const { return mHandleBounds; }
  // The cell of state i across the widget.
  IRECT GetCell(int i) const;

 protected:
  void UpdateRects();
  EDirection mDirection;
  IRECT mHandleBounds;
  IRECT mStartRect;
  IRECT mEndRect;
};

// Tracks (one per channel) in a widget, each filled from a base value.
class IVTrackControlBase : public IControl, public IVectorBase {
 public:
  IVTrackControlBase(const IRECT& bounds, const char* label, const IVStyle& style, int maxNTracks = 1,
                     int totalNSteps = 0, EDirection direction = EDirection::Vertical,
                     std::initializer_list<const char*> trackNames = {}, float minTrackValue = 0.f,
                     float maxTrackValue = 1.f);
  virtual void MakeTrackRects(const IRECT& bounds);
  virtual void MakeStepRects(const IRECT& bounds, int nSteps);
  virtual void DrawTrack(IGraphics& g, const IRECT& r, int chIdx);
  virtual void DrawTrackBackground(IGraphics& g, const IRECT& r, int chIdx);
  virtual void DrawTrackHandle(IGraphics& g, const IRECT& r, int chIdx, bool aboveBaseValue);
  virtual void DrawPeak(IGraphics& g, const IRECT& r, int chIdx, bool aboveBaseValue);
  void DrawWidget(IGraphics& g) override;
  int NTracks() const { return NVals(); }
  const IRECT& GetTrackBounds(int ch) const { return mTrackBounds[static_cast<std::size_t>(ch)]; }
  int NStepRects() const { return static_cast<int>(mStepBounds.size()); }
  void SetPeakSize(float size) { mPeakSize = size; }
  float GetPeakSize() const { return mPeakSize; }
  void SetBaseValue(double v) { mBaseValue = v; }
  void SetTrackPadding(float p) { mTrackPadding = p; }

 protected:
  EDirection mDirection;
  std::vector<IRECT> mTrackBounds;
  std::vector<IRECT> mStepBounds;
  std::vector<std::string> mTrackNames;
  float mMinTrackValue;
  float mMaxTrackValue;
  float mTrackPadding = 0.f;
  float mPeakSize = 1.f;
  double mBaseValue = 0.0;
  int mNSteps;
};

// A level meter of N channels over a decibel range.
template <int MAXNC = 1>
class IVMeterControl : public IVTrackControlBase {
 public:
  enum class EResponse { Linear, Log };

  IVMeterControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE,
                 EDirection direction = EDirection::Vertical, std::initializer_list<const char*> trackNames = {},
                 int totalNSegs = 0, EResponse response = EResponse::Linear, float lowRangeDB = -72.f,
                 float highRangeDB = 12.f, std::initializer_list<int> markers = {0, -6, -12, -24, -48})
      : IVTrackControlBase(bounds, label, style, MAXNC, totalNSegs, direction, trackNames),
        mResponse(response),
        mLowRangeDB(lowRangeDB),
        mHighRangeDB(highRangeDB),
        mMarkers(markers) {}

  void Draw(IGraphics& g) override {
    DrawBackground(g, mRECT);
    DrawWidget(g);
    DrawLabel(g);
    if (mResponse == EResponse::Log) DrawMarkers(g);
    if (mStyle.drawFrame) g.DrawRect(GetColor(kFR), mWidgetBounds, &mBlend, mStyle.frameThickness);
  }
  virtual void DrawMarkers(IGraphics& g) {
    for (int db : mMarkers) {
      const float v = (static_cast<float>(db) - mLowRangeDB) / (mHighRangeDB - mLowRangeDB);
      if (v < 0.f || v > 1.f) continue;
      const IRECT& t = mWidgetBounds;
      if (mDirection == EDirection::Vertical) {
        const float y = t.B - t.H() * v;
        g.DrawLine(GetColor(kFR), t.L, y, t.R, y, &mBlend);
      } else {
        const float x = t.L + t.W() * v;
        g.DrawLine(GetColor(kFR), x, t.T, x, t.B, &mBlend);
      }
    }
  }
  void OnResize() override {
    SetTargetRECT(MakeRects(mRECT));
    MakeTrackRects(mWidgetBounds);
    MakeStepRects(mWidgetBounds, mNSteps);
    SetDirty(false);
  }
  EResponse GetResponse() const { return mResponse; }
  float GetLowRangeDB() const { return mLowRangeDB; }
  float GetHighRangeDB() const { return mHighRangeDB; }

 protected:
  EResponse mResponse;
  float mLowRangeDB;
  float mHighRangeDB;
  std::vector<int> mMarkers;
};

// A meter record as a sender delivers it: control tag, channel count, first
// channel, then a peak and an average per channel.
template <int MAXNC>
struct IPeakAvgRecord {
  std::int32_t ctrlTag = kNoTag;
  std::int32_t nChans = 1;
  std::int32_t chanOffset = 0;
  float vals[MAXNC][2] = {};
};

// A meter fed with peak/average records: the track value is the average's
// level on the dB range, clamped to 0..1; the peak's is kept unclamped.
template <int MAXNC = 1>
class IVPeakAvgMeterControl : public IVMeterControl<MAXNC> {
  using Base = IVMeterControl<MAXNC>;

 public:
  IVPeakAvgMeterControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE,
                        EDirection direction = EDirection::Vertical, std::initializer_list<const char*> trackNames = {},
                        int totalNSegs = 0, float lowRangeDB = -72.f, float highRangeDB = 12.f,
                        std::initializer_list<int> markers = {0, -6, -12, -24, -48},
                        typename Base::EResponse response = Base::EResponse::Log)
      : Base(bounds, label, style, direction, trackNames, totalNSegs, response, lowRangeDB, highRangeDB, markers) {
    mPeakValues.fill(0.f);
  }

  void OnMsgFromDelegate(int msgTag, int dataSize, const void* pData) override {
    if (this->IsDisabled() || msgTag != 0) return;
    IPeakAvgRecord<MAXNC> rec;
    const int full = static_cast<int>(sizeof(rec));
    if (pData && dataSize >= 12 + 8) {
      // Reads only what arrived, at most one record.
      std::memcpy(&rec, pData, static_cast<std::size_t>(std::min(dataSize, full)));
    }
    const double lo = static_cast<double>(std::fabs(this->mLowRangeDB));
    const double range = static_cast<double>(std::fabs(this->mHighRangeDB - this->mLowRangeDB));
    const int available = pData && dataSize >= 20 ? (std::min(dataSize, full) - 12) / 8 : 1;
    const int n = std::min<int>(rec.nChans, available);
    for (int i = 0; i < n; ++i) {
      const long ch = static_cast<long>(rec.chanOffset) + i;
      if (ch < 0 || ch >= this->NVals() || ch >= MAXNC) continue;
      const double peak = std::fabs(static_cast<double>(rec.vals[i][0]));
      const double avg = std::fabs(static_cast<double>(rec.vals[i][1]));
      double v = (8.685889638065037 * std::log(avg) + lo) / range;
      v = std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
      this->SetValue(v, static_cast<int>(ch));
      mPeakValues[static_cast<std::size_t>(ch)] = static_cast<float>((8.685889638065037 * std::log(peak) + lo) / range);
    }
    this->SetDirty(false);
  }
  float GetPeakValue(int ch) const { return mPeakValues[static_cast<std::size_t>(ch)]; }

 protected:
  std::array<float, MAXNC> mPeakValues;
};

// One line of text over a background colour; ignores the mouse.
class ITextControl : public IControl {
 public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = DEFAULT_BGCOLOR, bool setBoundsBasedOnStr = false);
  void Draw(IGraphics& g) override;
  void OnInit() override;
  // Stores the text and marks the control dirty, unless it is unchanged.
  virtual void SetStr(const char* str);
  const char* GetStr() const { return mStr.Get(); }
  void SetBoundsBasedOnStr();

 protected:
  WDL_String mStr;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};

// A text in the style's value text, with its shadow and frame.
class IVLabelControl : public ITextControl, public IVectorBase {
 public:
  IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE);
  void Draw(IGraphics& g) override;
};

// A link: its text in the hovered colour, else the clicked one once clicked;
// a click opens the target through the platform.
class IURLControl : public ITextControl {
 public:
  IURLControl(const IRECT& bounds, const char* label, const char* url, const IText& text = DEFAULT_TEXT,
              const IColor& bgColor = DEFAULT_BGCOLOR, const IColor& mouseOverColor = COLOR_WHITE,
              const IColor& clickedColor = COLOR_BLUE);
  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  const char* GetURL() const { return mURL.c_str(); }
  bool GetClicked() const { return mClicked; }

 protected:
  std::string mURL;
  IColor mOriginalColor;
  IColor mMouseOverColor;
  IColor mClickedColor;
  bool mClicked = false;
};

// A bitmap; a multi-frame bitmap shows the frame of its value.
class IBitmapControl : public IControl, public IBitmapBase {
 public:
  IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter, EBlend blend = EBlend::Default);
  IBitmapControl(const IRECT& bounds, const IBitmap& bitmap, int paramIdx = kNoParameter,
                 EBlend blend = EBlend::Default);
  void Draw(IGraphics& g) override;
  void OnRescale() override;
};

// A push button: a click sets the value to 1 and runs the action; the value
// returns to 0 when an animation on it ends.
class IButtonControlBase : public IControl {
 public:
  IButtonControlBase(const IRECT& bounds, IActionFunction actionFunc);
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override { OnMouseDown(x, y, mod); }
  void OnEndAnimation() override;
};

// A button drawn with SVG images, off and on, optionally recoloured.
class ISVGButtonControl : public IButtonControlBase {
 public:
  enum class EColorReplacement { None, Fill, Stroke };

  ISVGButtonControl(const IRECT& bounds, IActionFunction actionFunc, const ISVG& offImage, const ISVG& onImage,
                    EColorReplacement colorReplacement = EColorReplacement::None,
                    std::initializer_list<IColor> colors = {COLOR_BLACK, COLOR_BLACK, COLOR_BLACK, COLOR_BLACK});
  void Draw(IGraphics& g) override;

 protected:
  // Draws the image with the replacement colour for the state.
  void DrawSVGImage(IGraphics& g);
  ISVG mOffSVG;
  ISVG mOnSVG;
  EColorReplacement mColorReplacement;
  IColor mColors[4];  // off, on, off hovered, on hovered
};

// A square in the bottom-right corner, fixed in screen points, that resizes
// the editor (scale mode: the draw scale) when dragged; a double click
// returns to the initial size at scale 1.
class ICornerResizerControl : public IControl {
 public:
  ICornerResizerControl(const IRECT& graphicsBounds, float size, const IColor& color = COLOR_TRANSLUCENT,
                        const IColor& mouseOverColor = COLOR_BLACK, const IColor& dragColor = COLOR_BLACK);
  void Draw(IGraphics& g) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnRescale() override;
  float GetSize() const { return mSize; }

 private:
  float mSize;
  bool mDragging = false;
  IColor mColor;
  IColor mMouseOverColor;
  IColor mDragColor;
};

// The in-place text editor: typing, Backspace/Delete, cursor keys, Enter
// (writes the text back through the control) and Escape (cancels).
class ITextEntryControl : public IControl {
 public:
  ITextEntryControl();
  void Draw(IGraphics& g) override;
  bool OnKeyDown(float x, float y, const IKeyPress& key) override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void CreateTextEntry(const IRECT& bounds, const IText& text, const char* str);
  void DismissEdit();
  void CommitEdit();
  bool IsEditing() const { return mEditing; }
  const std::string& GetEditText() const { return mEditText; }
  int GetCursor() const { return mCursor; }

 private:
  std::string mEditText;
  int mCursor = 0;
  bool mEditing = false;
};

}  // namespace iplug::igraphics
