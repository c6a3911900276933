/*
 * Draws a plug-in editor with cairo into an in-memory image surface and routes mouse, key and
 * delegate traffic to its controls. Input handlers pick a control by hit test and bracket its
 * changes with begin and end notices to the delegate. A frame runs the animations, gathers the
 * rectangles of dirty controls, then clears and redraws those areas from the bottom control up.
 * Drawing calls share one context whose state and current path persist between calls, so they set
 * the state they need and mostly start a new path. The surface is rebuilt whenever size or scale
 * changes.
 */
#include "kit/igraphics/igraphics.h"

#include <nanosvg/nanosvg.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "kit/igraphics/icontrols.h"
#include "kit/igraphics/igraphics_backend.h"

namespace iplug::igraphics {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Turns clockwise degrees from twelve o'clock into cairo's radians, which start at three o'clock
// and also run clockwise because y points down. For example 0 becomes -pi/2 (up) and 90 becomes 0
// (right).
double ToRadians(float degreesFromUp) { return (static_cast<double>(degreesFromUp) - 90.0) * kPi / 180.0; }

// A null blend means plain "over" compositing. Clobber maps to SOURCE, which replaces the covered
// pixels, alpha included, instead of mixing with them.
cairo_operator_t Operator(const IBlend* pBlend) {
  if (!pBlend) return CAIRO_OPERATOR_OVER;
  switch (pBlend->mMethod) {
    case EBlend::Clobber:
      return CAIRO_OPERATOR_SOURCE;
    case EBlend::Add:
      return CAIRO_OPERATOR_ADD;
    case EBlend::XOR:
      return CAIRO_OPERATOR_XOR;
    default:
      return CAIRO_OPERATOR_OVER;
  }
}

// Replaces the path with a rounded rectangle.
void RoundRectPath(cairo_t* cr, const IRECT& r, float tl, float tr, float br, float bl) {
  const double maxR = 0.5 * std::min(r.W(), r.H());
  // Limits a radius to half the shorter side so that opposite corners cannot overlap: on a 100 x
  // 20 rectangle a radius of 15 becomes 10. The inner max keeps the upper limit from going below
  // 0, since std::clamp needs ordered limits.
  auto c = [maxR](float v) { return std::clamp(static_cast<double>(v), 0.0, std::max(0.0, maxR)); };
  const double a = c(tl), b = c(tr), d = c(br), e = c(bl);
  // Starts a sub-path without a current point, so no line joins the first arc to earlier geometry.
  // Sub-paths already there stay in the path, so a caller that wants this shape alone calls
  // cairo_new_path first.
  cairo_new_sub_path(cr);
  // The arcs go clockwise from the top right corner, and cairo_arc draws the straight edges itself
  // by joining the current point to the start of the next arc.
  cairo_arc(cr, r.R - b, r.T + b, b, -kPi / 2, 0);
  cairo_arc(cr, r.R - d, r.B - d, d, 0, kPi / 2);
  cairo_arc(cr, r.L + e, r.B - e, e, kPi / 2, kPi);
  cairo_arc(cr, r.L + a, r.T + a, a, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Builds the options once and keeps them for the life of the process. With hinting and metric
// rounding off, text advances are not snapped to whole pixels, so a layout keeps its proportions
// when the scale changes.
cairo_font_options_t* TextOptions() {
  static cairo_font_options_t* options = [] {
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    return o;
  }();
  return options;
}
// One font face per distinct font file for the whole process. cairo keeps
// recently used scaled fonts (and so their faces and font bytes) alive after
// their last user, so a face made afresh by every editor that opens would
// pile up; editors share them instead. An editor has a few fonts: past
// kMaxSharedFonts distinct files a face is its loader's alone, so loading
// ever new files cannot grow the table without bound.
constexpr std::size_t kMaxSharedFonts = 8;

std::shared_ptr<const FontHolder> SharedFontFace(std::vector<unsigned char> bytes, const char** reason) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const FontHolder>> faces;
  // The file's whole content is the key, so equal fonts loaded under different names share a face.
  // The copy must be taken before bytes is moved into LoadFontFace.
  std::string key(bytes.begin(), bytes.end());
  // The lock is held across the load as well, so two editors opening the same font at once cannot
  // both miss the table and create two faces.
  std::lock_guard<std::mutex> lock(mutex);
  auto found = faces.find(key);
  if (found != faces.end()) return found->second;
  cairo_font_face_t* face = LoadFontFace(std::move(bytes), reason);
  // A failure is not stored, so the same bytes are tried again on the next call. The callers
  // append reason to a string, so it has to be set whenever null is returned.
  if (!face) return nullptr;
  auto holder = std::make_shared<const FontHolder>(face);
  if (faces.size() < kMaxSharedFonts) faces.emplace(std::move(key), holder);
  return holder;
}

}  // namespace

// Sizes are raised to at least 1 and a scale that is not positive becomes 1. The initial size is
// copied from mWidth and mHeight, so those members must be declared before it. The delegate is
// attached last, when the surface and context already exist.
IGraphics::IGraphics(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : mDelegate(dlg),
      mWidth(std::max(1, w)),
      mHeight(std::max(1, h)),
      mInitialWidth(mWidth),
      mInitialHeight(mHeight),
      mFPS(fps),
      mDrawScale(scale > 0.f ? scale : 1.f) {
  RebuildSurface();
  mDelegate.AttachGraphics(this, this);
}

// Unlinks from the delegate first, then destroys the controls while the context still exists, and
// releases the cairo objects at the end.
IGraphics::~IGraphics() {
  mDelegate.DetachGraphics(this);
  mControls.clear();
  mCornerResizer.reset();
  mTextEntry.reset();
  if (mContext) cairo_destroy(mContext);
  if (mSurface) cairo_surface_destroy(mSurface);
}

// Rounds up so that a fractional last pixel still has room: 333 points at a total scale of 1.5 are
// 499.5 pixels, giving a surface 500 wide.
int IGraphics::WindowWidth() const { return static_cast<int>(std::ceil(mWidth * GetTotalScale())); }
int IGraphics::WindowHeight() const { return static_cast<int>(std::ceil(mHeight * GetTotalScale())); }

// Replaces surface and context, so pixels, clip and context settings are lost. The scale and font
// options are therefore applied again, and the controls are marked dirty because the new surface
// is blank. Pointers from GetPixels are dead after this.
void IGraphics::RebuildSurface() {
  if (mContext) cairo_destroy(mContext);
  if (mSurface) cairo_surface_destroy(mSurface);
  mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WindowWidth(), WindowHeight());
  mContext = cairo_create(mSurface);
  cairo_scale(mContext, GetTotalScale(), GetTotalScale());
  cairo_set_font_options(mContext, TextOptions());
  SetAllControlsDirty();
}

void IGraphics::SetScreenScale(float scale) {
  // Written as a negated comparison so that NaN is refused together with zero and negative scales.
  if (!(scale > 0.f) || scale == mScreenScale) return;
  mScreenScale = scale;
  RebuildSurface();
  // Runs after the rebuild, so a control that asks for the scale or measures text in OnRescale
  // already gets the new context.
  ForAllControlsFunc([](IControl* c) { c->OnRescale(); });
  SetAllControlsDirty();
}

// Only the corner resizer is told of the new scale here, as its size is fixed in screen points.
// The other controls hear of it in EndDragResize, which keeps their rescaling work out of the
// steps of a drag.
void IGraphics::Resize(int w, int h, float scale) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (!(scale > 0.f)) scale = 1.f;
  if (w == mWidth && h == mHeight && scale == mDrawScale) return;
  mWidth = w;
  mHeight = h;
  mDrawScale = scale;
  RebuildSurface();
  if (mCornerResizer) mCornerResizer->OnRescale();
  SetAllControlsDirty();
}

// Resources

void IGraphics::ResourceMessage(const std::string& text) {
  // Each distinct text is reported once. Drawing code can hit the same missing font on every
  // frame, and without this set the message list would keep growing.
  if (!mReported.insert(text).second) return;
  mResourceMessages.push_back(text);
  std::fprintf(stderr, "IGraphics: %s\n", text.c_str());
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName) {
  const std::string id = fontID ? fontID : "";
  const std::string file = fileName ? fileName : "";
  // An ID that is already in use counts as success and keeps its font, even if the file name
  // differs. LoadFontFromMemory instead replaces the font under its ID.
  if (mFonts.count(id)) return true;
  std::vector<unsigned char> bytes;
  if (!mLocator || !mLocator->Load(file, bytes)) {
    ResourceMessage("font \"" + file + "\" not found");
    return false;
  }
  const char* reason = nullptr;
  auto font = SharedFontFace(std::move(bytes), &reason);
  if (!font) {
    ResourceMessage("font \"" + file + "\" cannot be loaded: " + reason);
    return false;
  }
  mFonts[id] = std::move(font);
  return true;
}

bool IGraphics::LoadFontFromMemory(const char* fontID, std::vector<unsigned char> bytes) {
  const std::string id = fontID ? fontID : "";
  const char* reason = nullptr;
  auto font = SharedFontFace(std::move(bytes), &reason);
  if (!font) {
    ResourceMessage("font \"" + id + "\" cannot be loaded: " + reason);
    return false;
  }
  mFonts[id] = std::move(font);
  return true;
}

// The pointer is borrowed from mFonts, so it should be used at once and not kept across a later
// font load. A null ID looks up the empty name.
const FontHolder* IGraphics::FindFont(const char* id) const {
  auto it = mFonts.find(id ? id : "");
  return it == mFonts.end() ? nullptr : it->second.get();
}

// Returns the bitmap for a scale of 1 to 3, falling back to lower-resolution files. The pixels are
// cached by file and target scale, while the frame count and direction come from the call, so one
// cached image can serve different frame layouts.
IBitmap IGraphics::LoadBitmap(const char* name, int nStates, bool framesAreHorizontal, int targetScale) {
  const std::string file = name ? name : "";
  // A request without a scale follows the screen, rounded up: at a screen scale of 1.5 the 2x
  // image is looked for, so it is shrunk, not enlarged.
  if (targetScale <= 0) targetScale = static_cast<int>(std::ceil(mScreenScale));
  targetScale = std::clamp(targetScale, 1, 3);
  const auto key = std::make_pair(file, targetScale);
  auto it = mBitmapCache.find(key);
  if (it == mBitmapCache.end()) {
    std::shared_ptr<const APIBitmap> found;
    bool located = false;
    for (int s = targetScale; s >= 1 && !located; --s) {
      std::string candidate = file;
      if (s > 1) {
        const std::size_t dot = file.rfind('.');
        const std::string suffix = "@" + std::to_string(s) + "x";
        candidate = dot == std::string::npos ? file + suffix : file.substr(0, dot) + suffix + file.substr(dot);
      }
      std::vector<unsigned char> bytes;
      if (!mLocator || !mLocator->Load(candidate, bytes)) continue;
      located = true;
      const char* reason = nullptr;
      // The scale of the file that was found is passed on, not the requested one, so a fallback
      // image keeps its size in points.
      APIBitmap* api = DecodeImage(bytes.data(), bytes.size(), s, &reason);
      if (api)
        found.reset(api);
      else
        ResourceMessage("bitmap \"" + candidate + "\" cannot be decoded: " + reason);
    }
    if (!located) ResourceMessage("bitmap \"" + file + "\" not found");
    // Failures are cached too, as a null pointer, so a missing or broken bitmap costs one search
    // per key and gives an invalid IBitmap from then on.
    it = mBitmapCache.emplace(key, found).first;
  }
  if (!it->second) return IBitmap(nullptr, nStates, framesAreHorizontal, file.c_str());
  return IBitmap(it->second, nStates, framesAreHorizontal, file.c_str());
}

ISVG IGraphics::LoadSVG(const char* name, const char* units, float dpi) {
  const std::string file = name ? name : "";
  auto it = mSVGCache.find(file);
  if (it != mSVGCache.end()) return it->second;
  std::vector<unsigned char> bytes;
  if (!mLocator || !mLocator->Load(file, bytes)) {
    ResourceMessage("SVG \"" + file + "\" not found");
    return ISVG();
  }
  ISVG svg = LoadSVGFromMemory(file.c_str(), bytes.data(), bytes.size(), units, dpi);
  // Only a valid image is stored. Unlike a bitmap, an SVG that failed to load is looked for again
  // on the next call.
  if (svg.IsValid()) mSVGCache[file] = svg;
  return svg;
}

IBitmap IGraphics::LoadBitmapFromMemory(const char* name, const unsigned char* data, std::size_t size, int scale,
                                        int nStates, bool framesAreHorizontal) {
  const char* reason = nullptr;
  APIBitmap* api = DecodeImage(data, size, scale, &reason);
  if (!api) {
    ResourceMessage(std::string("bitmap \"") + (name ? name : "") + "\" cannot be decoded: " + reason);
    return IBitmap();
  }
  return IBitmap(std::shared_ptr<const APIBitmap>(api), nStates, framesAreHorizontal, name);
}

ISVG IGraphics::LoadSVGFromMemory(const char* name, const unsigned char* data, std::size_t size, const char* units,
                                  float dpi) {
  const char* reason = nullptr;
  NSVGimage* image = ParseSVG(data, size, units, dpi, &reason);
  if (!image) {
    ResourceMessage(std::string("SVG \"") + (name ? name : "") + "\" cannot be parsed: " + reason);
    return ISVG();
  }
  return ISVG(std::make_shared<SVGHolder>(image));
}

// Control list

IControl* IGraphics::AttachControl(IControl* pControl, int ctrlTag, const char* group) {
  if (!pControl) return nullptr;
  if (ctrlTag > kNoTag && mTags.count(ctrlTag)) {
    delete pControl;  // the tag is taken: the control is refused
    return nullptr;
  }
  pControl->SetTag(ctrlTag);
  pControl->SetGroup(group);
  // Delegate and graphics are set before OnResize and OnAttached, so those handlers can already
  // use both.
  pControl->SetDelegate(mDelegate);
  pControl->SetGraphics(this);
  mControls.emplace_back(pControl);
  if (ctrlTag > kNoTag) mTags[ctrlTag] = pControl;
  pControl->OnResize();
  pControl->OnAttached();
  pControl->SetDirty(false);
  return pControl;
}

// Puts the bitmap at the front of the list, so it is drawn beneath the other controls and
// hit-tested after them. Controls attached earlier move up by one index.
void IGraphics::AttachBackground(const char* fileName) {
  IBitmap bitmap = LoadBitmap(fileName, 1, false);
  auto* control = new IBitmapControl(0.f, 0.f, bitmap, kNoParameter, EBlend::Default);
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  mControls.insert(mControls.begin(), std::unique_ptr<IControl>(control));
  control->OnResize();
  control->OnAttached();
  control->SetDirty(false);
}

// The resizer lives outside mControls: it has no index, is drawn above the ordinary controls and
// survives RemoveAllControls. The final OnRescale lets it adapt to the current scale before its
// first frame.
void IGraphics::AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor, float size) {
  mResizerMode = mode;
  mLayoutOnResize = layoutOnResize;
  mCornerResizer = std::make_unique<ICornerResizerControl>(GetBounds(), size, color, mouseOverColor, dragColor);
  mCornerResizer->SetDelegate(mDelegate);
  mCornerResizer->SetGraphics(this);
  mCornerResizer->OnRescale();
}

void IGraphics::AttachTextEntryControl() {
  mTextEntry = std::make_unique<ITextEntryControl>();
  mTextEntry->SetDelegate(mDelegate);
  mTextEntry->SetGraphics(this);
}

IControl* IGraphics::GetControlWithTag(int ctrlTag) const {
  auto it = mTags.find(ctrlTag);
  return it == mTags.end() ? nullptr : it->second;
}

int IGraphics::GetControlIdx(const IControl* pControl) const {
  for (int i = 0; i < NControls(); ++i)
    if (GetControl(i) == pControl) return i;
  return -1;
}

// Clears the borrowed pointers and the tag map before the controls are destroyed, since they would
// dangle otherwise. The corner resizer and the text entry stay.
void IGraphics::RemoveAllControls() {
  mMouseCapture = mMouseOver = mInTextEntry = nullptr;
  mTags.clear();
  mControls.clear();
}

// Visits the ordinary controls from bottom to top, then the resizer, then the text entry, which is
// also the order of drawing.
void IGraphics::ForAllControlsFunc(const IControlFunction& func) {
  ForStandardControlsFunc(func);
  if (mCornerResizer) func(mCornerResizer.get());
  if (mTextEntry) func(mTextEntry.get());
}

void IGraphics::ForStandardControlsFunc(const IControlFunction& func) {
  // By index: a function may attach controls.
  for (std::size_t i = 0; i < mControls.size(); ++i) func(mControls[i].get());
}

void IGraphics::ForControlWithParam(int paramIdx, const IControlFunction& func) {
  ForStandardControlsFunc([&](IControl* c) {
    if (c->LinkedToParam(paramIdx) != kNoValIdx) func(c);
  });
}

void IGraphics::ForControlInGroup(const char* group, const IControlFunction& func) {
  const std::string g = group ? group : "";
  ForStandardControlsFunc([&](IControl* c) {
    if (g == c->GetGroup()) func(c);
  });
}

void IGraphics::SetAllControlsDirty() {
  ForAllControlsFunc([](IControl* c) { c->SetDirty(false); });
}

void IGraphics::SetAllControlsClean() {
  ForAllControlsFunc([](IControl* c) { c->SetClean(); });
}

// Input

IControl* IGraphics::GetMouseControl(float x, float y, bool mouseOver) const {
  if (mMouseCapture && !mouseOver) return mMouseCapture;
  if (mTextEntry && mTextEntry->IsEditing() && mTextEntry->IsHit(x, y)) return mTextEntry.get();
  if (mCornerResizer && !mCornerResizer->IsHidden() && mCornerResizer->IsHit(x, y)) return mCornerResizer.get();
  for (auto it = mControls.rbegin(); it != mControls.rend(); ++it) {
    IControl* c = it->get();
    if (c->IsHidden() || c->GetIgnoreMouse()) continue;
    if (c->IsDisabled() && !(mouseOver ? c->GetMouseOverWhenDisabled() : c->GetMouseEventsWhenDisabled())) continue;
    if (c->IsHit(x, y)) return c;
  }
  return nullptr;
}

// Announces the start of a gesture for every parameter the control is linked to, even if only one
// of its values will change. Each call needs a matching EndEdit.
void IGraphics::BeginEdit(IControl& c) {
  for (int i = 0; i < c.NVals(); ++i)
    if (c.GetParamIdx(i) > kNoParameter) mDelegate.BeginInformHostOfParamChangeFromUI(c.GetParamIdx(i));
}

void IGraphics::EndEdit(IControl& c) {
  for (int i = 0; i < c.NVals(); ++i)
    if (c.GetParamIdx(i) > kNoParameter) mDelegate.EndInformHostOfParamChangeFromUI(c.GetParamIdx(i));
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
  mMouseX = x;
  mMouseY = y;
  // A click outside the open text editor commits its text first, before the click can act on
  // another control.
  if (mTextEntry && mTextEntry->IsEditing() && !mTextEntry->IsHit(x, y)) mTextEntry->CommitEdit();
  // Must be reset before the hit test, because GetMouseControl would otherwise return the old
  // capture without looking at the position.
  mMouseCapture = nullptr;
  IControl* c = GetMouseControl(x, y, false);
  if (!c) return;
  mMouseCapture = c;
  // The edit begun here stays open until OnMouseUp, so the delegate sees a whole drag as one
  // gesture and not as many small ones.
  BeginEdit(*c);
  c->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
  mMouseX = x;
  mMouseY = y;
  IControl* c = mMouseCapture;
  // The capture is dropped before the handler runs, so hit tests made from inside it go by
  // position again.
  mMouseCapture = nullptr;
  if (!c) return;
  c->OnMouseUp(x, y, mod);
  EndEdit(*c);
  HideMouseCursor(false);
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
  mMouseX = x;
  mMouseY = y;
  // Events without movement are dropped, and a drag that did not start on a control reaches none.
  if (mMouseCapture && (dX != 0.f || dY != 0.f)) mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

// Opens and closes its own edit and leaves the capture as it is. The result tells the caller
// whether a control was there to take the click.
bool IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  IControl* c = GetMouseControl(x, y, false);
  if (!c) return false;
  BeginEdit(*c);
  c->OnMouseDblClick(x, y, mod);
  EndEdit(*c);
  return true;
}

bool IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod) {
  mMouseX = x;
  mMouseY = y;
  if (!mEnableMouseOver) return false;
  IControl* c = GetMouseControl(x, y, true);
  // The old control gets OnMouseOut once, when the pointer moves to another control or to empty
  // space, and before the new one gets OnMouseOver. OnMouseOver itself repeats with each move on
  // the same control.
  if (mMouseOver && mMouseOver != c) mMouseOver->OnMouseOut();
  mMouseOver = c;
  if (c) c->OnMouseOver(x, y, mod);
  return c != nullptr;
}

void IGraphics::OnMouseOut() {
  mMouseX = mMouseY = -1.f;
  if (mMouseOver) mMouseOver->OnMouseOut();
  mMouseOver = nullptr;
}

void IGraphics::OnMouseWheel(float x, float y, const IMouseMod& mod, float d) {
  IControl* c = GetMouseControl(x, y, false);
  if (!c) return;
  BeginEdit(*c);
  c->OnMouseWheel(x, y, mod, d);
  EndEdit(*c);
}

bool IGraphics::OnKeyDown(float x, float y, const IKeyPress& key) {
  if (mTextEntry && mTextEntry->IsEditing()) return mTextEntry->OnKeyDown(x, y, key);
  IControl* c = GetMouseControl(x, y, false);
  return c ? c->OnKeyDown(x, y, key) : false;
}

bool IGraphics::OnKeyUp(float x, float y, const IKeyPress& key) {
  // While the text editor is open, key releases are reported as handled so that the host does not
  // act on keys typed into it.
  if (mTextEntry && mTextEntry->IsEditing()) return true;
  IControl* c = GetMouseControl(x, y, false);
  return c ? c->OnKeyUp(x, y, key) : false;
}

// Frames

double IGraphics::GetTimeMs() const {
  // An injected clock replaces the system one, which lets animations run on controlled time. The
  // steady clock counts from an arbitrary point, so only differences between two readings mean
  // anything.
  if (mClock) return mClock();
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void IGraphics::RunAnimation(IControl& c) {
  if (c.GetAnimationFunction()) {
    IAnimationFunction f = c.GetAnimationFunction();  // the function may clear itself
    f(&c);
  }
}

bool IGraphics::IsDirty(IRECTList& rects) {
  rects.Clear();
  // Animations run before the dirty check, so what they change is drawn in this same frame. This
  // query therefore has side effects and moves the animations on with each call.
  ForAllControlsFunc([this](IControl* c) { RunAnimation(*c); });
  ForAllControlsFunc([&rects](IControl* c) {
    if (c->IsDirty()) rects.Add(c->GetRECT());
  });
  rects.Optimize();
  return rects.Size() > 0;
}

void IGraphics::DrawControl(IControl& c, const IRECT& area) {
  // A control is drawn in full if it touches the area at all; the clip set in Draw keeps its
  // output inside.
  if (c.IsHidden() || !c.GetRECT().Intersects(area)) return;
  cairo_save(mContext);
  // cairo_save does not cover the path, so it is cleared by hand. Together with the restore below
  // this keeps one control's path, clip, transform and colour from leaking into the next.
  cairo_new_path(mContext);
  c.Draw(*this);
  cairo_restore(mContext);
  ++mControlDrawCount;
}

void IGraphics::Draw(const IRECTList& rects) {
  if (mDrawObserver) mDrawObserver(rects);
  const float scale = GetTotalScale();
  for (const IRECT& r : rects) {
    // Growing the rectangle to whole pixels avoids a clip edge that covers a pixel partly and
    // would leave a seam between old and new content.
    IRECT area = r.GetPixelAligned(scale).Intersect(GetBounds());
    if (area.Empty()) continue;
    cairo_save(mContext);
    cairo_rectangle(mContext, area.L, area.T, area.W(), area.H());
    cairo_clip(mContext);
    // Wipes the area to transparent first. Without it translucent controls would be blended over
    // their own earlier image and get denser with each redraw.
    cairo_set_operator(mContext, CAIRO_OPERATOR_CLEAR);
    cairo_paint(mContext);
    cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
    for (auto& c : mControls) DrawControl(*c, area);
    if (mCornerResizer) DrawControl(*mCornerResizer, area);
    if (mTextEntry && mTextEntry->IsEditing()) DrawControl(*mTextEntry, area);
    cairo_restore(mContext);
  }
  cairo_surface_flush(mSurface);
  // Marks all controls clean, including those outside the rectangles, so the caller must pass
  // rectangles that cover each dirty control or its change stays unseen.
  SetAllControlsClean();
}

int IGraphics::OnFrame() {
  IRECTList rects;
  if (!IsDirty(rects)) return 0;
  Draw(rects);
  return rects.Size();
}

// Repaints the whole surface without running the animations or asking which controls are dirty.
void IGraphics::DrawAll() {
  IRECTList rects;
  rects.Add(GetBounds());
  Draw(rects);
}

// Text entry and platform services

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str,
                                int valIdx) {
  if (!mTextEntry) return;
  mInTextEntry = &control;
  mTextEntryValIdx = valIdx;
  mTextEntry->CreateTextEntry(bounds, text, str);
}

void IGraphics::SetControlValueAfterTextEdit(const char* str) {
  IControl* c = mInTextEntry;
  // Cleared before the callback, so a text entry that the callback opens is not forgotten when it
  // returns.
  mInTextEntry = nullptr;
  if (!c) return;
  BeginEdit(*c);
  c->OnTextEntryCompletion(str, mTextEntryValIdx);
  EndEdit(*c);
}

// Only records the address, with null stored as empty text, and returns false because nothing was
// opened.
bool IGraphics::OpenURL(const char* url) {
  mLastURL = url ? url : "";
  return false;
}

bool IGraphics::IsWebURL(const char* url) {
  if (!url) return false;
  auto startsWith = [&](const char* scheme) {
    std::size_t i = 0;
    for (; scheme[i]; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return url[i] != '\0';
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (const char* c = url; *c; ++c)
    if (static_cast<unsigned char>(*c) <= 0x20 || static_cast<unsigned char>(*c) == 0x7f) return false;
  return true;
}

// With a width of 400 at scale 1, dragging the corner to x = 600 gives scale 1.5. The pointer then
// lies at x = 400 in the new points, which again gives 400 x 1.5 / 400 = 1.5, so the size holds
// still under a resting mouse.
void IGraphics::OnDragResize(float x, float y) {
  if (mResizerMode != EUIResizerMode::Scale) return;
  // x, y are points at the current scale; the new scale puts the corner there.
  const float sx = x * mDrawScale / static_cast<float>(mWidth);
  const float sy = y * mDrawScale / static_cast<float>(mHeight);
  // The axis that asks for more decides, which keeps the aspect ratio, and the scale stays within
  // 0.5 to 4. The size in points does not change.
  Resize(mWidth, mHeight, std::clamp(std::max(sx, sy), 0.5f, 4.f));
}

// Gives all controls the OnRescale call that Resize leaves out while the drag is going on.
void IGraphics::EndDragResize() {
  ForAllControlsFunc([](IControl* c) { c->OnRescale(); });
  SetAllControlsDirty();
}

void IGraphics::ResetToInitialSize() {
  Resize(mInitialWidth, mInitialHeight, 1.f);
  EndDragResize();
}

// Delegate link

void IGraphics::ReceiveControlMsg(int ctrlTag, int msgTag, int dataSize, const void* pData) {
  if (IControl* c = GetControlWithTag(ctrlTag)) c->OnMsgFromDelegate(msgTag, dataSize, pData);
}

void IGraphics::ReceiveControlValue(int ctrlTag, double normalizedValue) {
  if (IControl* c = GetControlWithTag(ctrlTag)) c->SetValueFromDelegate(normalizedValue, 0);
}

// Updates each control linked to the parameter, so two controls on one parameter stay in step. The
// value goes to the slot that is linked, which need not be the first one in a control with several
// values.
void IGraphics::ReceiveParamValue(int paramIdx, double normalizedValue) {
  ForControlWithParam(paramIdx,
                      [&](IControl* c) { c->SetValueFromDelegate(normalizedValue, c->LinkedToParam(paramIdx)); });
}

void* IGraphics::OpenPlatformWindow(void* pParent) {
  (void)pParent;
  return this;
}

// Pixels

const unsigned char* IGraphics::GetPixels() const {
  // cairo may hold back drawing, so the surface must be flushed before its memory is read
  // directly. Rows are GetPixelStride() bytes apart, and colours are premultiplied by alpha.
  cairo_surface_flush(mSurface);
  return cairo_image_surface_get_data(mSurface);
}

int IGraphics::GetPixelStride() const { return cairo_image_surface_get_stride(mSurface); }

bool IGraphics::WritePNG(const char* path) const {
  cairo_surface_flush(mSurface);
  return cairo_surface_write_to_png(mSurface, path) == CAIRO_STATUS_SUCCESS;
}

// Drawing

void IGraphics::SetColor(const IColor& color, const IBlend* pBlend) {
  cairo_set_operator(mContext, Operator(pBlend));
  cairo_set_source_rgba(mContext, color.R / 255.0, color.G / 255.0, color.B / 255.0,
                        color.A / 255.0 * BlendWeight(pBlend));
}

void IGraphics::ApplyPattern(const IPattern& pattern, const IBlend* pBlend) {
  cairo_set_operator(mContext, Operator(pBlend));
  const double w = BlendWeight(pBlend);
  if (pattern.mType == EPatternType::Solid) {
    SetColor(pattern.GetStop0Color(), pBlend);
    return;
  }
  // The gradient is built in unit space, from 0 to 1 along x or out to radius 1. The pattern's
  // transform does the placing.
  cairo_pattern_t* p = pattern.mType == EPatternType::Linear ? cairo_pattern_create_linear(0, 0, 1, 0)
                                                             : cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  for (const IColorStop& s : pattern.mStops)
    cairo_pattern_add_color_stop_rgba(p, s.mOffset, s.mColor.R / 255.0, s.mColor.G / 255.0, s.mColor.B / 255.0,
                                      s.mColor.A / 255.0 * w);
  cairo_matrix_t m;
  const IMatrix& t = pattern.mTransform;
  cairo_matrix_init(&m, t.mXX, t.mYX, t.mXY, t.mYY, t.mTX, t.mTY);
  // Inverts only to test the matrix. A singular one would put the pattern, and through it the
  // context, into an error state that stops later drawing. cairo's pattern matrix maps user space
  // to pattern space, as mTransform does, so the uninverted values are loaded again.
  if (cairo_matrix_invert(&m) == CAIRO_STATUS_SUCCESS) {
    cairo_matrix_init(&m, t.mXX, t.mYX, t.mXY, t.mYY, t.mTX, t.mTY);
    cairo_pattern_set_matrix(p, &m);
  }
  switch (pattern.mExtend) {
    case EPatternExtend::None:
      cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
      break;
    case EPatternExtend::Pad:
      cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
      break;
    case EPatternExtend::Reflect:
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
      break;
    case EPatternExtend::Repeat:
      cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
      break;
  }
  cairo_set_source(mContext, p);
  // The context holds its own reference to the source, so dropping this one avoids a leak.
  cairo_pattern_destroy(p);
}

IPattern IPattern::CreateLinearGradient(float x1, float y1, float x2, float y2,
                                        std::initializer_list<IColorStop> stops) {
  IPattern p(EPatternType::Linear);
  const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
  // Maps the start point to x = 0 and the end point to x = 1. From (10, 0) to (30, 0), dx is 20
  // and len2 is 400, so x becomes 0.05x - 0.5 and the midpoint 20 lands on 0.5. Coinciding points
  // would divide by zero, so they leave the transform at its default.
  if (len2 > 0.0)
    p.mTransform =
        IMatrix(dx / len2, -dy / len2, dy / len2, dx / len2, -(x1 * dx + y1 * dy) / len2, (x1 * dy - y1 * dx) / len2);
  for (const IColorStop& s : stops) p.mStops.push_back(s);
  return p;
}

IPattern IPattern::CreateRadialGradient(float x, float y, float r, std::initializer_list<IColorStop> stops) {
  IPattern p(EPatternType::Radial);
  // Maps the circle to the unit circle: with centre (100, 100) and radius 50 the scale is 0.02 and
  // the offset -2, so the point (150, 100) lands on (1, 0).
  if (r > 0.f) {
    const double s = 1.0 / r;
    p.mTransform = IMatrix(s, 0.0, 0.0, s, -s * x, -s * y);
  }
  for (const IColorStop& st : stops) p.mStops.push_back(st);
  return p;
}

void IGraphics::FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend) {
  if (color.A == 0 || bounds.Empty()) return;
  cairo_new_path(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

// The stroke is centred on the rectangle's edge, so half the thickness falls outside bounds. A
// control that must stay inside its own rectangle has to inset it first.
void IGraphics::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness) {
  if (color.A == 0) return;
  cairo_new_path(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float r, const IBlend* pBlend) {
  FillRoundRect(color, bounds, r, r, r, r, pBlend);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend) {
  if (color.A == 0 || bounds.Empty()) return;
  cairo_new_path(mContext);
  RoundRectPath(mContext, bounds, cRTL, cRTR, cRBR, cRBL);
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float r, const IBlend* pBlend,
                              float thickness) {
  DrawRoundRect(color, bounds, r, r, r, r, pBlend, thickness);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBR, float cRBL,
                              const IBlend* pBlend, float thickness) {
  if (color.A == 0 || bounds.Empty()) return;
  cairo_new_path(mContext);
  RoundRectPath(mContext, bounds, cRTL, cRTR, cRBR, cRBL);
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend) {
  if (color.A == 0 || !(r > 0.f)) return;
  cairo_new_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend, float thickness) {
  if (color.A == 0 || !(r > 0.f)) return;
  cairo_new_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend) {
  if (color.A == 0 || bounds.Empty()) return;
  cairo_new_path(mContext);
  PathEllipse(bounds);
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness) {
  if (color.A == 0 || bounds.Empty()) return;
  cairo_new_path(mContext);
  PathEllipse(bounds);
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend,
                        float thickness) {
  // The order of the angles matters because cairo_arc adds full turns to the end angle until it
  // passes the start. A range from 10 to -10 would come out as a 340 degree arc, not as nothing.
  if (color.A == 0 || !(r > 0.f) || !(a2 > a1)) return;
  cairo_new_path(mContext);
  cairo_arc(mContext, cx, cy, r, ToRadians(a1), ToRadians(a2));
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend) {
  if (color.A == 0 || !(r > 0.f) || !(a2 > a1)) return;
  cairo_new_path(mContext);
  // Starting at the centre makes the filled shape a pie slice; without it the fill would be cut
  // off along the chord.
  cairo_move_to(mContext, cx, cy);
  cairo_arc(mContext, cx, cy, r, ToRadians(a1), ToRadians(a2));
  cairo_close_path(mContext);
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend,
                         float thickness) {
  if (color.A == 0) return;
  cairo_new_path(mContext);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

void IGraphics::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                             const IBlend* pBlend) {
  if (color.A == 0) return;
  cairo_new_path(mContext);
  cairo_move_to(mContext, x1, y1);
  cairo_line_to(mContext, x2, y2);
  cairo_line_to(mContext, x3, y3);
  cairo_close_path(mContext);
  SetColor(color, pBlend);
  cairo_fill(mContext);
}

// Draws the inner lines of a grid, leaving out the edges of bounds. A cell size that is zero,
// negative or not finite turns off the lines of that direction only.
void IGraphics::DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV,
                         const IBlend* pBlend, float thickness) {
  if (color.A == 0 || bounds.Empty()) return;
  if (!std::isfinite(bounds.L) || !std::isfinite(bounds.T) || !std::isfinite(bounds.R) || !std::isfinite(bounds.B))
    return;
  // Lines at from + k x size (k = 1, 2, ...) below `to`, counted by index so
  // that a size lost in the rounding of large coordinates cannot stall the
  // loop; only those on the surface, and at most kMaxGridLines of them.
  constexpr int kMaxGridLines = 1 << 16;
  const auto lines = [](float from, float to, float size, float surface, const auto& emit) {
    if (!(size > 0.f) || !std::isfinite(size)) return;
    // Skips straight to the first line on the surface: with from = -100 and size = 30 it is k = 4,
    // at -100 + 120 = 20. The max keeps k at 1 or more, so no line falls on the starting edge.
    const double first = std::max(1.0, std::ceil((0.0 - static_cast<double>(from)) / static_cast<double>(size)));
    // Converting a double beyond the int range is undefined, so such a start is given up; the
    // negated test also catches NaN.
    if (!(first < static_cast<double>(std::numeric_limits<int>::max()))) return;
    for (int k = static_cast<int>(first), n = 0; n < kMaxGridLines; ++k, ++n) {
      const float v = from + static_cast<float>(k) * size;
      if (!(v < to) || v > surface) break;
      emit(v);
    }
  };
  cairo_new_path(mContext);
  lines(bounds.L, bounds.R, gridSizeH, static_cast<float>(mWidth), [&](float x) {
    cairo_move_to(mContext, x, bounds.T);
    cairo_line_to(mContext, x, bounds.B);
  });
  lines(bounds.T, bounds.B, gridSizeV, static_cast<float>(mHeight), [&](float y) {
    cairo_move_to(mContext, bounds.L, y);
    cairo_line_to(mContext, bounds.R, y);
  });
  SetColor(color, pBlend);
  cairo_set_line_width(mContext, thickness);
  cairo_stroke(mContext);
}

// Draws at natural size, with the source offset in points. The clip is set before the translation,
// while bounds is still in the caller's coordinates, and hides the neighbouring frames of a strip.
void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int srcX, int srcY, const IBlend* pBlend) {
  const APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api || bounds.Empty()) return;
  const double s = api->Scale();
  cairo_save(mContext);
  cairo_new_path(mContext);
  cairo_rectangle(mContext, bounds.L, bounds.T, bounds.W(), bounds.H());
  cairo_clip(mContext);
  cairo_translate(mContext, bounds.L - srcX, bounds.T - srcY);
  // Turns image pixels into points, so a 2x bitmap 80 pixels wide covers 40 points.
  cairo_scale(mContext, 1.0 / s, 1.0 / s);
  cairo_set_operator(mContext, Operator(pBlend));
  cairo_set_source_surface(mContext, api->Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(mContext, BlendWeight(pBlend));
  cairo_restore(mContext);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame, const IBlend* pBlend) {
  if (!bitmap.IsValid()) return;
  // Frames count from 1 and are clamped, so frame 0 shows the first and one past the end shows the
  // last. The bitmap must have at least one frame for the clamp limits to be in order.
  const int f = std::clamp(frame, 1, bitmap.N()) - 1;
  const int srcX = bitmap.GetFramesAreHorizontal() ? f * bitmap.FW() : 0;
  const int srcY = bitmap.GetFramesAreHorizontal() ? 0 : f * bitmap.FH();
  DrawBitmap(bitmap, bounds, srcX, srcY, pBlend);
}

// Stretches the whole image to bounds without keeping its aspect ratio and without picking a
// frame.
void IGraphics::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& bounds, const IBlend* pBlend) {
  const APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api || bounds.Empty()) return;
  cairo_save(mContext);
  cairo_new_path(mContext);
  cairo_translate(mContext, bounds.L, bounds.T);
  cairo_scale(mContext, bounds.W() / api->PixelWidth(), bounds.H() / api->PixelHeight());
  cairo_rectangle(mContext, 0, 0, api->PixelWidth(), api->PixelHeight());
  cairo_clip(mContext);
  cairo_set_operator(mContext, Operator(pBlend));
  cairo_set_source_surface(mContext, api->Surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_GOOD);
  // Repeats the border pixels beyond the image, so that filtering does not mix the edges with
  // transparency and leave a faint rim.
  cairo_pattern_set_extend(cairo_get_source(mContext), CAIRO_EXTEND_PAD);
  cairo_paint_with_alpha(mContext, BlendWeight(pBlend));
  cairo_restore(mContext);
}

namespace {
void SetSVGPaint(cairo_t* cr, const NSVGpaint& paint, float opacity, const IColor* replacement) {
  // nanosvg packs a colour with red in the lowest byte and alpha in the highest, so 0xff0000ff is
  // opaque red.
  auto rgba = [](unsigned c, double* out) {
    out[0] = (c & 0xff) / 255.0;
    out[1] = ((c >> 8) & 0xff) / 255.0;
    out[2] = ((c >> 16) & 0xff) / 255.0;
    out[3] = ((c >> 24) & 0xff) / 255.0;
  };
  // A replacement colour wins over gradients as well as flat colours, but the shape's opacity
  // still applies.
  if (replacement) {
    cairo_set_source_rgba(cr, replacement->R / 255.0, replacement->G / 255.0, replacement->B / 255.0,
                          replacement->A / 255.0 * opacity);
    return;
  }
  double c[4];
  if (paint.type == NSVG_PAINT_COLOR) {
    rgba(paint.color, c);
    cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3] * opacity);
    return;
  }
  const NSVGgradient* g = paint.gradient;
  if (!g) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    return;
  }
  // nanosvg's linear gradients run along y in unit space, unlike those of ApplyPattern, which run
  // along x. Its xform already maps user space to that space, so it serves as the pattern matrix
  // directly.
  cairo_pattern_t* p = paint.type == NSVG_PAINT_LINEAR_GRADIENT ? cairo_pattern_create_linear(0, 0, 0, 1)
                                                                : cairo_pattern_create_radial(g->fx, g->fy, 0, 0, 0, 1);
  for (int i = 0; i < g->nstops; ++i) {
    rgba(g->stops[i].color, c);
    cairo_pattern_add_color_stop_rgba(p, g->stops[i].offset, c[0], c[1], c[2], c[3] * opacity);
  }
  cairo_matrix_t m;
  cairo_matrix_init(&m, g->xform[0], g->xform[1], g->xform[2], g->xform[3], g->xform[4], g->xform[5]);
  cairo_matrix_t check = m;
  if (cairo_matrix_invert(&check) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_extend(p, g->spread == NSVG_SPREAD_REFLECT  ? CAIRO_EXTEND_REFLECT
                              : g->spread == NSVG_SPREAD_REPEAT ? CAIRO_EXTEND_REPEAT
                                                                : CAIRO_EXTEND_PAD);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}
}  // namespace

void IGraphics::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* pBlend, const IColor* pStrokeColor,
                        const IColor* pFillColor) {
  const SVGHolder* holder = svg.GetHolder();
  if (!holder || bounds.Empty()) return;
  const NSVGimage* image = holder->Image();
  // One scale for both axes keeps the aspect ratio: an image of 100 x 50 in a box of 200 x 200
  // gets min(2, 4) = 2 and is centred with 50 points free above and below.
  const double scale = std::min(bounds.W() / image->width, bounds.H() / image->height);
  if (!(scale > 0.0) || !std::isfinite(scale)) return;
  const float weight = BlendWeight(pBlend);
  cairo_save(mContext);
  cairo_translate(mContext, bounds.MW() - 0.5 * image->width * scale, bounds.MH() - 0.5 * image->height * scale);
  cairo_scale(mContext, scale, scale);
  cairo_set_operator(mContext, Operator(pBlend));
  for (const NSVGshape* shape = image->shapes; shape; shape = shape->next) {
    if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
    cairo_new_path(mContext);
    // All outlines of a shape go into one cairo path, because holes appear only when the fill rule
    // sees the inner and outer outlines together.
    for (const NSVGpath* path = shape->paths; path; path = path->next) {
      if (path->npts < 1) continue;
      cairo_move_to(mContext, path->pts[0], path->pts[1]);
      // The points are one start followed by three per Bezier curve: with 7 points i takes 1 and
      // 4. The bound also leaves out an incomplete group at the end.
      for (int i = 1; i + 2 < path->npts; i += 3) {
        const float* p = &path->pts[i * 2];
        cairo_curve_to(mContext, p[0], p[1], p[2], p[3], p[4], p[5]);
      }
      if (path->closed) cairo_close_path(mContext);
    }
    const float opacity = shape->opacity * weight;
    if (shape->fill.type != NSVG_PAINT_NONE) {
      cairo_set_fill_rule(
          mContext, shape->fillRule == NSVG_FILLRULE_EVENODD ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      SetSVGPaint(mContext, shape->fill, opacity, pFillColor);
      // Keeps the path for the stroke that follows, so the stroke is painted over the fill's edge.
      cairo_fill_preserve(mContext);
    }
    if (shape->stroke.type != NSVG_PAINT_NONE && shape->strokeWidth > 0.f) {
      cairo_set_line_width(mContext, shape->strokeWidth);
      cairo_set_line_join(mContext, shape->strokeLineJoin == NSVG_JOIN_ROUND   ? CAIRO_LINE_JOIN_ROUND
                                    : shape->strokeLineJoin == NSVG_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                                               : CAIRO_LINE_JOIN_MITER);
      cairo_set_line_cap(mContext, shape->strokeLineCap == NSVG_CAP_ROUND    ? CAIRO_LINE_CAP_ROUND
                                   : shape->strokeLineCap == NSVG_CAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                                             : CAIRO_LINE_CAP_BUTT);
      cairo_set_miter_limit(mContext, shape->miterLimit);
      const int nDash = std::clamp<int>(shape->strokeDashCount, 0, 8);
      double dashes[8];
      bool dashOk = nDash > 0;
      for (int i = 0; i < nDash; ++i) {
        dashes[i] = shape->strokeDashArray[i];
        // cairo answers a negative dash with an error that disables the context, so one bad entry,
        // NaN included, makes the line solid.
        if (!(dashes[i] >= 0.0)) dashOk = false;
      }
      cairo_set_dash(mContext, dashes, dashOk ? nDash : 0, shape->strokeDashOffset);
      SetSVGPaint(mContext, shape->stroke, opacity, pStrokeColor);
      cairo_stroke_preserve(mContext);
    }
    cairo_new_path(mContext);
  }
  cairo_restore(mContext);
  cairo_new_path(mContext);
}

// On entry bounds is the box to align in; on return it is the box of the text. Text 40 wide
// centred in a box from 0 to 100 gives 30 to 70. Empty text or an unknown font gives an empty box
// at the top left corner. Rotation is not taken into account.
float IGraphics::MeasureText(const IText& text, const char* str, IRECT& bounds) const {
  const FontHolder* font = FindFont(text.mFont);
  if (!font || !str || !*str) {
    bounds = IRECT(bounds.L, bounds.T, bounds.L, bounds.T);
    return 0.f;
  }
  cairo_save(mContext);
  cairo_set_font_face(mContext, font->Face());
  cairo_set_font_size(mContext, text.mSize);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(mContext, str, &te);
  cairo_font_extents(mContext, &fe);
  cairo_restore(mContext);
  // Uses the advance, not the inked width, so trailing spaces count and the result agrees with the
  // alignment in DrawText.
  const float w = static_cast<float>(te.x_advance);
  const float h = static_cast<float>(fe.ascent + fe.descent);
  float x = bounds.L, y = bounds.T;
  if (text.mAlign == EAlign::Center) x = bounds.MW() - 0.5f * w;
  if (text.mAlign == EAlign::Far) x = bounds.R - w;
  if (text.mVAlign == EVAlign::Middle) y = bounds.MH() - 0.5f * h;
  if (text.mVAlign == EVAlign::Bottom) y = bounds.B - h;
  bounds = IRECT(x, y, x + w, y + h);
  return w;
}

// Draws one line aligned in bounds without clipping it there. A font that is not loaded is
// reported and the text left out.
void IGraphics::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend) {
  if (!str || !*str || text.mFGColor.A == 0) return;
  const FontHolder* font = FindFont(text.mFont);
  if (!font) {
    ResourceMessage(std::string("font \"") + text.mFont + "\" is not loaded");
    return;
  }
  cairo_save(mContext);
  cairo_set_font_face(mContext, font->Face());
  cairo_set_font_size(mContext, text.mSize);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(mContext, str, &te);
  cairo_font_extents(mContext, &fe);
  const double w = te.x_advance;
  double x = bounds.L, y = bounds.T + fe.ascent;
  if (text.mAlign == EAlign::Center) x = bounds.MW() - 0.5 * w;
  if (text.mAlign == EAlign::Far) x = bounds.R - w;
  // y is the baseline, not the top. With ascent 12, descent 4 and a centre at 50 it is 54, so the
  // line spans 42 to 58 and is centred on 50.
  if (text.mVAlign == EVAlign::Middle) y = bounds.MH() + 0.5 * (fe.ascent - fe.descent);
  if (text.mVAlign == EVAlign::Bottom) y = bounds.B - fe.descent;
  if (text.mAngle != 0.f) {
    // Moves the origin to the centre of bounds, so the text turns about the box it was aligned in
    // and not about the editor's corner. Positive angles turn clockwise.
    cairo_translate(mContext, bounds.MW(), bounds.MH());
    cairo_rotate(mContext, text.mAngle * kPi / 180.0);
    cairo_translate(mContext, -bounds.MW(), -bounds.MH());
  }
  SetColor(text.mFGColor, pBlend);
  cairo_move_to(mContext, x, y);
  cairo_show_text(mContext, str);
  // cairo_show_text leaves a current point behind, and cairo_restore would not remove it.
  cairo_new_path(mContext);
  cairo_restore(mContext);
}

// Paths

void IGraphics::PathClear() { cairo_new_path(mContext); }
void IGraphics::PathMoveTo(float x, float y) { cairo_move_to(mContext, x, y); }
void IGraphics::PathLineTo(float x, float y) { cairo_line_to(mContext, x, y); }
void IGraphics::PathCurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  cairo_curve_to(mContext, x1, y1, x2, y2, x3, y3);
}
void IGraphics::PathClose() { cairo_close_path(mContext); }
void IGraphics::PathCircle(float cx, float cy, float r) {
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(mContext);
}
// Builds a unit circle under a stretched transform. The path outlives cairo_restore but the
// stretch does not, so a later stroke has the same width all round.
void IGraphics::PathEllipse(const IRECT& bounds) {
  if (bounds.Empty()) return;
  cairo_save(mContext);
  cairo_translate(mContext, bounds.MW(), bounds.MH());
  cairo_scale(mContext, 0.5 * bounds.W(), 0.5 * bounds.H());
  cairo_new_sub_path(mContext);
  cairo_arc(mContext, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(mContext);
  cairo_restore(mContext);
}
// Continues the current sub-path: if there is a current point, a straight line joins it to the
// start of the arc. PathCircle avoids this by opening a new sub-path.
void IGraphics::PathArc(float cx, float cy, float r, float a1, float a2) {
  cairo_arc(mContext, cx, cy, r, ToRadians(a1), ToRadians(a2));
}
void IGraphics::PathRect(const IRECT& b) { cairo_rectangle(mContext, b.L, b.T, b.W(), b.H()); }
void IGraphics::PathRoundRect(const IRECT& b, float tl, float tr, float br, float bl) {
  RoundRectPath(mContext, b, tl, tr, br, bl);
}

// Uses up the path unless mPreserve is set, so filling and then stroking one outline needs it set
// on the first call.
void IGraphics::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend) {
  cairo_set_fill_rule(mContext,
                      options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  ApplyPattern(pattern, pBlend);
  if (options.mPreserve)
    cairo_fill_preserve(mContext);
  else
    cairo_fill(mContext);
}

void IGraphics::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                           const IBlend* pBlend) {
  ApplyPattern(pattern, pBlend);
  cairo_set_line_width(mContext, thickness);
  if (options.mPreserve)
    cairo_stroke_preserve(mContext);
  else
    cairo_stroke(mContext);
}

// Saves the whole drawing state, clip and source included, but not the path. Each save needs its
// restore within the same Draw, or the save and restore around the control no longer pair up.
void IGraphics::PathTransformSave() { cairo_save(mContext); }
void IGraphics::PathTransformRestore() { cairo_restore(mContext); }
void IGraphics::PathTransformTranslate(float x, float y) { cairo_translate(mContext, x, y); }
void IGraphics::PathTransformRotate(float degrees) { cairo_rotate(mContext, degrees * kPi / 180.0); }
// Affects points added afterwards, and also the line width if still in force when the path is
// stroked.
void IGraphics::PathTransformScale(float s) { cairo_scale(mContext, s, s); }

}  // namespace iplug::igraphics
