#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/igraphics/ibitmap.h"
#include "kit/igraphics/icontrol.h"
#include "kit/igraphics/igraphics_structs.h"
#include "kit/igraphics/resource_locator.h"
#include "kit/iplug/igeditor_delegate.h"

struct _cairo;
struct _cairo_surface;

namespace iplug::igraphics {

class ICornerResizerControl;
class ITextEntryControl;
class FontHolder;

enum class EUIResizerMode { Scale, Size };

// The editor's drawing surface and control list. It draws every control
// with cairo into an image surface of the window's pixel size (points x
// draw scale x screen scale); a platform window shows those pixels. Only
// dirty areas are redrawn.
class IGraphics : public IEditorReceiver {
 public:
  IGraphics(IGEditorDelegate& dlg, int w, int h, int fps = 60, float scale = 1.f);
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // Size and scale.
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  int FPS() const { return mFPS; }
  float GetDrawScale() const { return mDrawScale; }
  float GetScreenScale() const { return mScreenScale; }
  float GetTotalScale() const { return mDrawScale * mScreenScale; }
  int WindowWidth() const;
  int WindowHeight() const;
  IRECT GetBounds() const { return IRECT(0.f, 0.f, static_cast<float>(mWidth), static_cast<float>(mHeight)); }
  // A new screen scale: the surface is rebuilt and every control rescaled.
  void SetScreenScale(float scale);
  // A new size in points and draw scale; the surface is rebuilt.
  void Resize(int w, int h, float scale);
  IGEditorDelegate* GetDelegate() const { return &mDelegate; }

  // Resources, through the platform's locator.
  void SetResourceLocator(std::shared_ptr<const IResourceLocator> locator) { mLocator = std::move(locator); }
  bool LoadFont(const char* fontID, const char* fileName);
  bool LoadFontFromMemory(const char* fontID, std::vector<unsigned char> bytes);
  // Target scale 0 takes the screen scale rounded up. The file for the scale
  // ("Name@2x.png") is taken when present, else the next lower one.
  IBitmap LoadBitmap(const char* name, int nStates = 1, bool framesAreHorizontal = false, int targetScale = 0);
  ISVG LoadSVG(const char* name, const char* units = "px", float dpi = 72.f);
  // Decoders on bytes (used by the loaders and the fuzz targets).
  IBitmap LoadBitmapFromMemory(const char* name, const unsigned char* data, std::size_t size, int scale,
                               int nStates = 1, bool framesAreHorizontal = false);
  ISVG LoadSVGFromMemory(const char* name, const unsigned char* data, std::size_t size, const char* units = "px",
                         float dpi = 72.f);
  // Messages given for missing or malformed resources (each once, on stderr).
  const std::vector<std::string>& ResourceMessages() const { return mResourceMessages; }

  // The control list.
  IControl* AttachControl(IControl* pControl, int ctrlTag = kNoTag, const char* group = "");
  void AttachBackground(const char* fileName);
  void AttachCornerResizer(EUIResizerMode mode = EUIResizerMode::Scale, bool layoutOnResize = false,
                           const IColor& color = COLOR_TRANSLUCENT, const IColor& mouseOverColor = COLOR_BLACK,
                           const IColor& dragColor = COLOR_BLACK, float size = 20.f);
  void AttachTextEntryControl();
  IControl* GetControlWithTag(int ctrlTag) const;
  IControl* GetControl(int idx) const { return mControls[static_cast<std::size_t>(idx)].get(); }
  int NControls() const { return static_cast<int>(mControls.size()); }
  int GetControlIdx(const IControl* pControl) const;
  void RemoveAllControls();
  ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
  ITextEntryControl* GetTextEntryControl() const { return mTextEntry.get(); }
  EUIResizerMode GetResizerMode() const { return mResizerMode; }
  // Every control of the list, then the corner resizer and the text entry.
  void ForAllControlsFunc(const IControlFunction& func);
  // Only the controls of the list.
  void ForStandardControlsFunc(const IControlFunction& func);
  void ForControlWithParam(int paramIdx, const IControlFunction& func);
  void ForControlInGroup(const char* group, const IControlFunction& func);
  void SetAllControlsDirty();
  void SetAllControlsClean();

  void EnableMouseOver(bool enable) { mEnableMouseOver = enable; }
  bool MouseOverEnabled() const { return mEnableMouseOver; }
  void EnableTooltips(bool enable) { mEnableTooltips = enable; }
  bool TooltipsEnabled() const { return mEnableTooltips; }
  void EnableMultiTouch(bool enable) { mEnableMultiTouch = enable && PlatformSupportsMultiTouch(); }
  bool MultiTouchEnabled() const { return mEnableMultiTouch; }
  virtual bool PlatformSupportsMultiTouch() const { return false; }

  // Input, in points.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  bool OnMouseDblClick(float x, float y, const IMouseMod& mod);
  bool OnMouseOver(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float d);
  // A key goes to the text entry while it edits, else to the control under
  // the pointer at (x, y).
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);
  // The control that a mouse event at (x, y) reaches: the last one in the
  // list whose hit test succeeds, passing over hidden controls, controls
  // that ignore the mouse, and disabled ones unless their flag for the event
  // kind (mouse-over or other) is set.
  IControl* GetMouseControl(float x, float y, bool mouseOver = false) const;
  IControl* GetCapturedControl() const { return mMouseCapture; }
  IControl* GetMouseOverControl() const { return mMouseOver; }

  // Frames: animations run, dirty areas are collected, then drawn.
  void SetClock(std::function<double()> clockMs) { mClock = std::move(clockMs); }
  double GetTimeMs() const;
  // Runs the animation functions and collects dirty controls' areas; false
  // when nothing needs drawing.
  bool IsDirty(IRECTList& rects);
  void Draw(const IRECTList& rects);
  // One frame: IsDirty then Draw; answers the number of areas drawn.
  int OnFrame();
  // Redraws everything now.
  void DrawAll();
  // Draw calls since construction (controls drawn), for tests and benchmarks.
  unsigned long ControlDrawCount() const { return mControlDrawCount; }
  // Called with the areas of every Draw, before drawing (for tests and
  // benchmarks); an empty function removes it.
  void SetDrawObserver(std::function<void(const IRECTList&)> observer) { mDrawObserver = std::move(observer); }

  // Text entry and platform services.
  void CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx);
  void SetControlValueAfterTextEdit(const char* str);
  // Opens a web page in the system's browser: true when handed over. Only
  // http and https addresses are opened; the base records the address and
  // opens nothing (no platform).
  virtual bool OpenURL(const char* url);
  const std::string& LastOpenedURL() const { return mLastURL; }
  // An http or https address of printable characters without blanks.
  static bool IsWebURL(const char* url);
  virtual void HideMouseCursor(bool hide) { mCursorHidden = hide; }
  bool CursorHidden() const { return mCursorHidden; }
  // Corner-resizer drags.
  void OnDragResize(float x, float y);
  void EndDragResize();
  void ResetToInitialSize();

  // Drawing (in points; colours as IColor; a null blend is weight 1).
  void FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f,
                     const IBlend* pBlend = nullptr);
  void FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                     const IBlend* pBlend = nullptr);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius = 5.f, const IBlend* pBlend = nullptr,
                     float thickness = 1.f);
  void DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                     const IBlend* pBlend = nullptr, float thickness = 1.f);
  void FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr);
  void DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend = nullptr,
                  float thickness = 1.f);
  void FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr);
  void DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f);
  // Angles in degrees, 0 pointing up, growing clockwise.
  void DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend = nullptr,
               float thickness = 1.f);
  void FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend = nullptr);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend = nullptr,
                float thickness = 1.f);
  void FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                    const IBlend* pBlend = nullptr);
  // Lines every gridSizeH / gridSizeV points from the left and top edges,
  // inside the bounds, in one stroke.
  void DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV,
                const IBlend* pBlend = nullptr, float thickness = 1.f);
  // Unscaled, from the source offset (points) into the bounds.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend = nullptr);
  // Frame `frame` (from 1) of a multi-frame bitmap, unscaled.
  void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame = 1, const IBlend* pBlend = nullptr);
  // The whole image scaled to fill the bounds.
  void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* pBlend = nullptr);
  // Fitted inside the bounds, aspect kept, centred; the colours, when given,
  // replace every stroke / fill colour.
  void DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* pBlend = nullptr,
               const IColor* pStrokeColor = nullptr, const IColor* pFillColor = nullptr);
  void DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr);
  // Width of the text in points; bounds becomes the text's box aligned in
  // the given bounds.
  float MeasureText(const IText& text, const char* str, IRECT& bounds) const;

  // Paths.
  void PathClear();
  void PathMoveTo(float x, float y);
  void PathLineTo(float x, float y);
  void PathCurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  void PathClose();
  void PathCircle(float cx, float cy, float r);
  void PathEllipse(const IRECT& bounds);
  void PathArc(float cx, float cy, float r, float a1, float a2);
  void PathRect(const IRECT& bounds);
  void PathRoundRect(const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL);
  void PathFill(const IPattern& pattern, const IFillOptions& options = IFillOptions(), const IBlend* pBlend = nullptr);
  void PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options = IStrokeOptions(),
                  const IBlend* pBlend = nullptr);
  void PathTransformSave();
  void PathTransformRestore();
  void PathTransformTranslate(float x, float y);
  void PathTransformRotate(float degrees);
  void PathTransformScale(float s);

  // The pixels: premultiplied ARGB, WindowWidth x WindowHeight.
  const unsigned char* GetPixels() const;
  int GetPixelStride() const;
  bool WritePNG(const char* path) const;

  // Delegate link.
  void ReceiveControlMsg(int ctrlTag, int msgTag, int dataSize, const void* pData) override;
  void ReceiveControlValue(int ctrlTag, double normalizedValue) override;
  void ReceiveParamValue(int paramIdx, double normalizedValue) override;
  void* OpenPlatformWindow(void* pParent) override;
  int EditorWidth() const override { return mWidth; }
  int EditorHeight() const override { return mHeight; }
  float EditorDrawScale() const override { return mDrawScale; }
  void ResizeEditor(int width, int height, float drawScale) override { Resize(width, height, drawScale); }
  void SetEditorScreenScale(float scale) override { SetScreenScale(scale); }

 protected:
  void ResourceMessage(const std::string& text);

 private:
  void RebuildSurface();
  void DrawControl(IControl& c, const IRECT& area);
  void ApplyPattern(const IPattern& pattern, const IBlend* pBlend);
  void SetColor(const IColor& color, const IBlend* pBlend);
  void BeginEdit(IControl& c);
  void EndEdit(IControl& c);
  const FontHolder* FindFont(const char* id) const;
  void RunAnimation(IControl& c);

  IGEditorDelegate& mDelegate;
  int mWidth;
  int mHeight;
  int mInitialWidth;
  int mInitialHeight;
  int mFPS;
  float mDrawScale;
  float mScreenScale = 1.f;
  _cairo_surface* mSurface = nullptr;
  _cairo* mContext = nullptr;
  std::shared_ptr<const IResourceLocator> mLocator;
  std::vector<std::unique_ptr<IControl>> mControls;
  std::map<int, IControl*> mTags;
  std::unique_ptr<ICornerResizerControl> mCornerResizer;
  std::unique_ptr<ITextEntryControl> mTextEntry;
  EUIResizerMode mResizerMode = EUIResizerMode::Scale;
  bool mLayoutOnResize = false;
  bool mEnableMouseOver = false;
  bool mEnableTooltips = false;
  bool mEnableMultiTouch = false;
  bool mCursorHidden = false;
  IControl* mMouseCapture = nullptr;
  IControl* mMouseOver = nullptr;
  IControl* mInTextEntry = nullptr;
  int mTextEntryValIdx = 0;
  float mMouseX = -1.f;
  float mMouseY = -1.f;
  std::function<double()> mClock;
  std::map<std::string, std::shared_ptr<const FontHolder>> mFonts;
  std::map<std::pair<std::string, int>, std::shared_ptr<const APIBitmap>> mBitmapCache;
  std::map<std::string, ISVG> mSVGCache;
  std::set<std::string> mReported;
  std::vector<std::string> mResourceMessages;
  std::string mLastURL;
  unsigned long mControlDrawCount = 0;
  std::function<void(const IRECTList&)> mDrawObserver;
};

}  // namespace iplug::igraphics
