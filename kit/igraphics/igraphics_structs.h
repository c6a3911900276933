/*
 * Value types shared by the controls and the drawing calls: colours, text and control styles,
 * rectangles, transforms, fill patterns and input events. Styles are built by chaining With...
 * calls, which return changed copies and leave the constexpr defaults untouched, while the
 * Reduce..., Clank, Clamp and Set... calls change the object itself. Rectangles treat zero-sized
 * or inverted areas as empty, and the dirty-region list relies on that when it filters, joins and
 * merges areas between IGraphics::IsDirty and IGraphics::Draw. Range checks are few, so indexes
 * and divisors are the caller's duty.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

namespace iplug::igraphics {

// Declarations are enough here because the function types below only use pointers to controls.
class IControl;
class IGraphics;

using IActionFunction = std::function<void(IControl*)>;
using IAnimationFunction = std::function<void(IControl*)>;
using IControlFunction = std::function<void(IControl*)>;

// An action that does nothing; controls whose click only animates use it.
inline void EmptyClickActionFunc(IControl*) {}

// -1 lies outside every zero-based index, so it can stand for "none" without a separate flag.
inline constexpr int kNoParameter = -1;
inline constexpr int kNoValIdx = -1;
inline constexpr int kNoTag = -1;

// A colour: alpha, red, green and blue, each 0 to 255.
struct IColor {
  // Components are ints and the constructor stores them unchecked, so a sum may leave 0..255 until
  // Clamp is called. The default is opaque black.
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  constexpr bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  constexpr bool operator!=(const IColor& o) const { return !(*this == o); }

  // The same colour with alpha `a` (clamped to 0..255).
  constexpr IColor WithAlpha(int a) const { return IColor(std::clamp(a, 0, 255), R, G, B); }
  // The same colour with its alpha multiplied by `opacity` (0 to 1).
  IColor WithOpacity(float opacity) const {
    // Rounds to nearest instead of truncating: opacity 0.5 on alpha 255 gives 127.5, stored as
    // 128. It scales the present alpha, so repeated calls multiply.
    return IColor(static_cast<int>(std::lround(std::clamp(opacity, 0.f, 1.f) * static_cast<float>(A))), R, G, B);
  }
  // Red, green and blue each moved by `amount`, clamped to 0..255.
  constexpr IColor WithContrast(int amount) const {
    // Clamping loses information, so a shift cannot always be undone: COLOR_ORANGE (255, 127, 0)
    // moved by 50 gives (255, 177, 50), and moving that by -50 gives (205, 127, 0).
    return IColor(A, std::clamp(R + amount, 0, 255), std::clamp(G + amount, 0, 255), std::clamp(B + amount, 0, 255));
  }
  constexpr void Clamp() {
    A = std::clamp(A, 0, 255);
    R = std::clamp(R, 0, 255);
    G = std::clamp(G, 0, 255);
    B = std::clamp(B, 0, 255);
  }

  // Parses "#RRGGBB" / "#AARRGGBB"; defined by the editor that uses it.
  static IColor FromColorCodeStr(const char* text);
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
// Alpha comes first in these constants: 10 of 255 is about 4 percent black.
inline constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_BLACK_DROP_SHADOW(128, 0, 0, 0);
inline constexpr IColor COLOR_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);

// The nine defaults from here to DEFAULT_X3COLOR stand in the order of the EVColor roles and fill
// IVColorSpec::mColors.
inline constexpr IColor DEFAULT_BGCOLOR = COLOR_TRANSPARENT;
inline constexpr IColor DEFAULT_FGCOLOR = COLOR_MID_GRAY;
inline constexpr IColor DEFAULT_PRCOLOR = COLOR_LIGHT_GRAY;
inline constexpr IColor DEFAULT_FRCOLOR = COLOR_DARK_GRAY;
inline constexpr IColor DEFAULT_HLCOLOR = COLOR_TRANSLUCENT;
inline constexpr IColor DEFAULT_SHCOLOR(60, 0, 0, 0);
inline constexpr IColor DEFAULT_X1COLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_X2COLOR = COLOR_GREEN;
inline constexpr IColor DEFAULT_X3COLOR = COLOR_BLUE;
inline constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;
inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

// SourceOver is a second name for Default, with the same value, so a switch cannot have a case for
// both.
enum class EBlend { Default, Clobber, Add, XOR, SourceOver = Default };

// How a drawing call mixes with what is below: method and weight (0 to 1).
struct IBlend {
  EBlend mMethod = EBlend::Default;
  // Stored as given; BlendWeight limits it when read, so 1.5 counts as 1.
  float mWeight = 1.f;
  constexpr IBlend() = default;
  constexpr explicit IBlend(EBlend method, float weight = 1.f) : mMethod(method), mWeight(weight) {}
};

// The weight of a blend, 1 for none.
inline float BlendWeight(const IBlend* pBlend) { return pBlend ? std::clamp(pBlend->mWeight, 0.f, 1.f) : 1.f; }

enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };
enum class EDirection { Vertical, Horizontal };
// The side of a widget that its label takes.
enum class EOrientation { North, East, South, West };
enum class EFillRule { Winding, EvenOdd };
enum class EPatternType { Solid, Linear, Radial };
enum class EPatternExtend { None, Pad, Reflect, Repeat };

inline constexpr const char* DEFAULT_FONT = "Roboto-Regular";
inline constexpr float DEFAULT_TEXT_SIZE = 14.f;

// A text style: font, size in points, colours, angle and alignment.
struct IText {
  // The name is held inside the struct, not pointed to, so a copied style never depends on the
  // caller's string and IText can be a constexpr constant. It fits 63 bytes and a terminator.
  char mFont[64] = {};
  float mSize = DEFAULT_TEXT_SIZE;
  IColor mFGColor = DEFAULT_TEXT_FGCOLOR;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;
  float mAngle = 0.f;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;

  // Not explicit, so a bare size such as 14.f converts to a text style. A null font selects
  // DEFAULT_FONT here, whereas SetFont and WithFont turn null into an empty name.
  constexpr IText(float size = DEFAULT_TEXT_SIZE, const IColor& color = DEFAULT_TEXT_FGCOLOR,
                  const char* font = nullptr, EAlign align = EAlign::Center, EVAlign valign = EVAlign::Middle,
                  float angle = 0.f, const IColor& teBG = DEFAULT_TEXTENTRY_BGCOLOR,
                  const IColor& teFG = DEFAULT_TEXTENTRY_FGCOLOR)
      : mSize(size),
        mFGColor(color),
        mTextEntryBGColor(teBG),
        mTextEntryFGColor(teFG),
        mAngle(angle),
        mAlign(align),
        mVAlign(valign) {
    SetFont(font ? font : DEFAULT_FONT);
  }
  // This and the next constructor set one alignment without naming a font; the distinct enum class
  // types pick the overload.
  constexpr IText(float size, EVAlign valign, const IColor& color = DEFAULT_TEXT_FGCOLOR)
      : IText(size, color, nullptr, EAlign::Center, valign) {}
  constexpr IText(float size, EAlign align, const IColor& color = DEFAULT_TEXT_FGCOLOR)
      : IText(size, color, nullptr, align) {}

  constexpr void SetFont(const char* font) {
    int i = 0;
    // The index carries on into the second loop, which zeroes the rest. "Roboto-Regular" fills 0
    // to 13 and 14 to 63 become 0, so nothing of a longer earlier name remains. Stopping at 63
    // keeps the terminator when a name is cut.
    for (; font && font[i] && i < 63; ++i) mFont[i] = font[i];
    for (; i < 64; ++i) mFont[i] = 0;
  }
  constexpr IText WithFGColor(const IColor& c) const {
    // Each With... method works on a copy, so its result must be used; calling it alone changes
    // nothing.
    IText t = *this;
    t.mFGColor = c;
    return t;
  }
  constexpr IText WithSize(float s) const {
    IText t = *this;
    t.mSize = s;
    return t;
  }
  constexpr IText WithFont(const char* f) const {
    IText t = *this;
    t.SetFont(f);
    return t;
  }
  constexpr IText WithAlign(EAlign a) const {
    IText t = *this;
    t.mAlign = a;
    return t;
  }
  constexpr IText WithVAlign(EVAlign a) const {
    IText t = *this;
    t.mVAlign = a;
    return t;
  }
  constexpr IText WithAngle(float a) const {
    IText t = *this;
    t.mAngle = a;
    return t;
  }
};

inline constexpr IText DEFAULT_TEXT{};
// The second argument selects the EVAlign constructor, so the label sits at the top of its box
// and, in the next constant, the value at the bottom.
inline constexpr IText DEFAULT_LABEL_TEXT{19.f, EVAlign::Top};
inline constexpr IText DEFAULT_VALUE_TEXT{14.f, EVAlign::Bottom};

// Colour roles of a vector control.
enum EVColor { kBG, kFG, kON = kFG, kPR, kOFF = kPR, kFR, kHL, kSH, kX1, kX2, kX3, kNumVColors };

// Colours indexed by EVColor. kON shares its value with kFG and kOFF with kPR, so setting one of a
// pair changes the other too.
struct IVColorSpec {
  // The order must follow EVColor; a role inserted in the enum needs its default at the same place
  // here.
  IColor mColors[kNumVColors] = {DEFAULT_BGCOLOR, DEFAULT_FGCOLOR, DEFAULT_PRCOLOR, DEFAULT_FRCOLOR, DEFAULT_HLCOLOR,
                                 DEFAULT_SHCOLOR, DEFAULT_X1COLOR, DEFAULT_X2COLOR, DEFAULT_X3COLOR};
  constexpr IVColorSpec() = default;
  constexpr IVColorSpec(std::initializer_list<IColor> colors) {
    int i = 0;
    for (const IColor& c : colors) {
      // A short list overrides only the first roles: two colours replace kBG and kFG and the other
      // seven keep their defaults. Entries past the ninth are ignored.
      if (i >= kNumVColors) break;
      mColors[i++] = c;
    }
  }
  // The role is used as an index without a check; kNumVColors is the count and not a valid role.
  constexpr const IColor& GetColor(EVColor role) const { return mColors[role]; }
  constexpr void SetColor(EVColor role, const IColor& c) { mColors[role] = c; }
};

inline constexpr IVColorSpec DEFAULT_COLOR_SPEC{};

inline constexpr float DEFAULT_ROUNDNESS = 0.f;
inline constexpr float DEFAULT_FRAME_THICKNESS = 1.f;
inline constexpr float DEFAULT_SHADOW_OFFSET = 3.f;
inline constexpr float DEFAULT_WIDGET_FRAC = 1.f;
inline constexpr float DEFAULT_WIDGET_ANGLE = 0.f;

// Look of a vector control.
struct IVStyle {
  bool hideCursor = true;
  bool showLabel = true;
  bool showValue = true;
  bool drawFrame = true;
  bool drawShadows = true;
  bool emboss = false;
  // A fraction from 0 to 1, as is widgetFrac. The With... methods clamp both, but a direct
  // assignment does not.
  float roundness = DEFAULT_ROUNDNESS;
  float frameThickness = DEFAULT_FRAME_THICKNESS;
  float shadowOffset = DEFAULT_SHADOW_OFFSET;
  float widgetFrac = DEFAULT_WIDGET_FRAC;
  float angle = DEFAULT_WIDGET_ANGLE;
  IVColorSpec colorSpec = DEFAULT_COLOR_SPEC;
  IText labelText = DEFAULT_LABEL_TEXT;
  IText valueText = DEFAULT_VALUE_TEXT;
  EOrientation labelOrientation = EOrientation::North;

  constexpr IVStyle() = default;
  // Calls chain from a default, as in DEFAULT_STYLE.WithShowLabel(false).WithRoundness(0.5f), with
  // each step copying the whole style.
  constexpr IVStyle WithShowLabel(bool v = true) const {
    IVStyle s = *this;
    s.showLabel = v;
    return s;
  }
  constexpr IVStyle WithShowValue(bool v = true) const {
    IVStyle s = *this;
    s.showValue = v;
    return s;
  }
  constexpr IVStyle WithDrawFrame(bool v = true) const {
    IVStyle s = *this;
    s.drawFrame = v;
    return s;
  }
  constexpr IVStyle WithDrawShadows(bool v = true) const {
    IVStyle s = *this;
    s.drawShadows = v;
    return s;
  }
  constexpr IVStyle WithEmboss(bool v = true) const {
    IVStyle s = *this;
    s.emboss = v;
    return s;
  }
  constexpr IVStyle WithRoundness(float v) const {
    IVStyle s = *this;
    s.roundness = std::clamp(v, 0.f, 1.f);
    return s;
  }
  constexpr IVStyle WithFrameThickness(float v) const {
    IVStyle s = *this;
    s.frameThickness = v;
    return s;
  }
  constexpr IVStyle WithShadowOffset(float v) const {
    IVStyle s = *this;
    s.shadowOffset = v;
    return s;
  }
  constexpr IVStyle WithWidgetFrac(float v) const {
    IVStyle s = *this;
    s.widgetFrac = std::clamp(v, 0.f, 1.f);
    return s;
  }
  constexpr IVStyle WithAngle(float v) const {
    IVStyle s = *this;
    s.angle = v;
    return s;
  }
  // Replaces all roles at once, so it belongs before WithColor in a chain; placed after, it
  // discards the single colour set there.
  constexpr IVStyle WithColors(const IVColorSpec& spec) const {
    IVStyle s = *this;
    s.colorSpec = spec;
    return s;
  }
  constexpr IVStyle WithColor(EVColor role, const IColor& c) const {
    IVStyle s = *this;
    s.colorSpec.SetColor(role, c);
    return s;
  }
  constexpr IVStyle WithLabelText(const IText& t) const {
    IVStyle s = *this;
    s.labelText = t;
    return s;
  }
  constexpr IVStyle WithValueText(const IText& t) const {
    IVStyle s = *this;
    s.valueText = t;
    return s;
  }
  constexpr IVStyle WithLabelOrientation(EOrientation o) const {
    IVStyle s = *this;
    s.labelOrientation = o;
    return s;
  }
};

inline constexpr IVStyle DEFAULT_STYLE{};

// A rectangle in points: left, top, right, bottom.
struct IRECT {
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  // Takes a size and stores edges: (10, 20, 30, 40) becomes L 10, T 20, R 40, B 60.
  static constexpr IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }

  // Exact float comparison, so edges that came through different arithmetic may differ slightly
  // and compare unequal.
  constexpr bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  constexpr bool operator!=(const IRECT& o) const { return !(*this == o); }

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return 0.5f * (L + R); }
  constexpr float MH() const { return 0.5f * (T + B); }
  constexpr float Area() const { return W() * H(); }
  // Written as a negation so that an edge that is NaN also counts as empty, along with zero-sized
  // and inverted rectangles.
  constexpr bool Empty() const { return !(R > L && B > T); }

  // The right and bottom edges are outside, so a point on the border of two adjacent rectangles
  // belongs to one of them: (0, 0, 10, 10) holds (0, 0) but not (10, 10).
  constexpr bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  // Includes all four edges and has no empty test, so a zero-sized rectangle still contains its
  // own point.
  constexpr bool ContainsEdge(float x, float y) const { return x >= L && x <= R && y >= T && y <= B; }
  constexpr bool Contains(const IRECT& o) const {
    return !Empty() && !o.Empty() && o.L >= L && o.R <= R && o.T >= T && o.B <= B;
  }
  constexpr bool Intersects(const IRECT& o) const {
    // Strict comparisons: rectangles that only share an edge do not intersect.
    return !Empty() && !o.Empty() && o.L < R && L < o.R && o.T < B && T < o.B;
  }
  constexpr IRECT Intersect(const IRECT& o) const {
    // Disjoint inputs give the zero rectangle at the origin, so test Empty() before using its
    // position.
    if (!Intersects(o)) return IRECT();
    return IRECT(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
  }
  constexpr IRECT Union(const IRECT& o) const {
    // An empty side is skipped, not joined; otherwise a default rectangle would stretch each union
    // to the origin, and IRECTList::Bounds starts from one.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return IRECT(std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B));
  }

  // Positive padding grows each side and negative padding shrinks it.
  constexpr IRECT GetPadded(float p) const { return IRECT(L - p, T - p, R + p, B + p); }
  // Here the values are added to the edges as signed offsets, unlike the one-value form:
  // GetPadded(5) equals GetPadded(-5, -5, 5, 5).
  constexpr IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  constexpr IRECT GetHPadded(float p) const { return IRECT(L - p, T, R + p, B); }
  constexpr IRECT GetVPadded(float p) const { return IRECT(L, T - p, R, B + p); }
  // The present width is ignored and the result is 2p wide about the middle: (0, 0, 100, 20) with
  // p 10 gives (40, 0, 60, 20).
  constexpr IRECT GetMidHPadded(float p) const { return IRECT(MW() - p, T, MW() + p, B); }
  constexpr IRECT GetMidVPadded(float p) const { return IRECT(L, MH() - p, R, MH() + p); }
  constexpr IRECT GetTranslated(float x, float y) const { return IRECT(L + x, T + y, R + x, B + y); }
  constexpr IRECT GetHShifted(float x) const { return GetTranslated(x, 0.f); }
  constexpr IRECT GetVShifted(float y) const { return GetTranslated(0.f, y); }
  constexpr IRECT GetScaledAboutCentre(float s) const {
    const float x = MW(), y = MH(), hw = 0.5f * W() * s, hh = 0.5f * H() * s;
    return IRECT(x - hw, y - hh, x + hw, y + hh);
  }
  // Scales about the origin, so the position moves as well: (10, 10, 20, 20) by 2 gives (20, 20,
  // 40, 40), where GetScaledAboutCentre gives (5, 5, 25, 25).
  constexpr IRECT GetScaled(float s) const { return IRECT(L * s, T * s, R * s, B * s); }
  // The strip is not limited to this rectangle; a height above H() reaches past the bottom.
  // GetReducedFromTop with the same height is the remainder.
  constexpr IRECT GetFromTop(float h) const { return IRECT(L, T, R, T + h); }
  constexpr IRECT GetFromBottom(float h) const { return IRECT(L, B - h, R, B); }
  constexpr IRECT GetFromLeft(float w) const { return IRECT(L, T, L + w, B); }
  constexpr IRECT GetFromRight(float w) const { return IRECT(R - w, T, R, B); }
  constexpr IRECT GetReducedFromTop(float h) const { return IRECT(L, T + h, R, B); }
  constexpr IRECT GetReducedFromBottom(float h) const { return IRECT(L, T, R, B - h); }
  constexpr IRECT GetReducedFromLeft(float w) const { return IRECT(L + w, T, R, B); }
  constexpr IRECT GetReducedFromRight(float w) const { return IRECT(L, T, R - w, B); }
  // Cuts a strip from one side and answers it.
  constexpr IRECT ReduceFromTop(float h) {
    // The strip is taken before the edge moves. From (0, 0, 100, 60), a cut of 20 answers (0, 0,
    // 100, 20) and leaves (0, 20, 100, 60), so successive calls lay out rows.
    IRECT r = GetFromTop(h);
    T += h;
    return r;
  }
  constexpr IRECT ReduceFromBottom(float h) {
    IRECT r = GetFromBottom(h);
    B -= h;
    return r;
  }
  constexpr IRECT ReduceFromLeft(float w) {
    IRECT r = GetFromLeft(w);
    L += w;
    return r;
  }
  constexpr IRECT ReduceFromRight(float w) {
    IRECT r = GetFromRight(w);
    R -= w;
    return r;
  }
  // Cell `i` of `n` equal columns / rows.
  constexpr IRECT SubRectHorizontal(int n, int i) const {
    // Cells count from 0 and n must not be 0: a width of 90 with n 3 and i 1 gives 30 to 60 from
    // the left edge. An i outside 0..n-1 lands outside the rectangle.
    const float w = W() / static_cast<float>(n);
    return IRECT(L + w * static_cast<float>(i), T, L + w * static_cast<float>(i) + w, B);
  }
  constexpr IRECT SubRectVertical(int n, int i) const {
    const float h = H() / static_cast<float>(n);
    return IRECT(L, T + h * static_cast<float>(i), R, T + h * static_cast<float>(i) + h);
  }
  // A w x h rectangle centred on this one's centre.
  constexpr IRECT GetCentredInside(float w, float h) const {
    return IRECT(MW() - 0.5f * w, MH() - 0.5f * h, MW() + 0.5f * w, MH() + 0.5f * h);
  }
  // Outward to whole numbers after scaling by `scale`, and back.
  IRECT GetPixelAligned(float scale) const {
    // Near edges round down and far edges up, so partly covered pixels are included. At scale 2, L
    // 10.3 becomes 10 and R 20.2 becomes 20.5. The scale must not be 0.
    return IRECT(std::floor(L * scale) / scale, std::floor(T * scale) / scale, std::ceil(R * scale) / scale,
                 std::ceil(B * scale) / scale);
  }
  // Clips in place. Unlike Intersect, a disjoint pair leaves an inverted rectangle, which Empty()
  // reports: L 0, R 10 clipped to 20..30 becomes L 20, R 10.
  constexpr void Clank(const IRECT& within) {
    L = std::max(L, within.L);
    T = std::max(T, within.T);
    R = std::min(R, within.R);
    B = std::min(B, within.B);
  }
};

// A list of rectangles (dirty regions).
class IRECTList {
 public:
  void Add(const IRECT& r) {
    // Empty areas are dropped here, so a caller may add a control's area unchecked and Size()
    // counts real areas only.
    if (!r.Empty()) mRects.push_back(r);
  }
  int Size() const { return static_cast<int>(mRects.size()); }
  // The index is unchecked, and the reference may dangle after Add, Clear or Optimize.
  const IRECT& Get(int i) const { return mRects[static_cast<std::size_t>(i)]; }
  void Clear() { mRects.clear(); }
  IRECT Bounds() const {
    IRECT u;
    for (const IRECT& r : mRects) u = u.Union(r);
    return u;
  }
  // Merges overlapping rectangles until none overlap.
  void Optimize() {
    // The search restarts after each merge because the larger union may now meet a rectangle
    // already passed. With (0,0,10,10), (20,0,30,10) and (5,5,25,8), the first and third join to
    // (0,0,25,10), which then takes in the second. Each merge removes one entry, so the loop ends.
    bool merged = true;
    while (merged) {
      merged = false;
      for (std::size_t i = 0; i < mRects.size() && !merged; ++i)
        for (std::size_t j = i + 1; j < mRects.size() && !merged; ++j)
          if (mRects[i].Intersects(mRects[j])) {
            // The union is stored before the erase, and since j is above i the erase leaves entry
            // i in place. The union can cover area that neither rectangle had.
            mRects[i] = mRects[i].Union(mRects[j]);
            mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(j));
            merged = true;
          }
    }
  }
  auto begin() const { return mRects.begin(); }
  auto end() const { return mRects.end(); }

 private:
  std::vector<IRECT> mRects;
};

// An affine transform (x' = xx x + xy y + tx, y' = yx x + yy y + ty).
struct IMatrix {
  // Starts as the identity. The order goes by columns, as in cairo's matrix, so the constructor's
  // second argument is yx and not xy.
  double mXX = 1.0, mYX = 0.0, mXY = 0.0, mYY = 1.0, mTX = 0.0, mTY = 0.0;
  constexpr IMatrix() = default;
  constexpr IMatrix(double xx, double yx, double xy, double yy, double tx, double ty)
      : mXX(xx), mYX(yx), mXY(xy), mYY(yy), mTX(tx), mTY(ty) {}
  constexpr IMatrix& Translate(double x, double y) {
    // The offset passes through the existing scale, so it acts before the transform already held:
    // Scale(2, 2) then Translate(3, 0) gives mTX 6, while the reverse order gives 3.
    mTX += mXX * x + mXY * y;
    mTY += mYX * x + mYY * y;
    return *this;
  }
  constexpr IMatrix& Scale(double x, double y) {
    // Only the linear part changes; mTX and mTY stay, since the input is scaled before the
    // existing transform applies.
    mXX *= x;
    mYX *= x;
    mXY *= y;
    mYY *= y;
    return *this;
  }
};

struct IColorStop {
  IColor mColor;
  float mOffset = 0.f;
};

// What a path is filled or stroked with: a colour or a gradient. The
// transform maps drawing coordinates into the pattern's own space (a linear
// gradient runs from x 0 to 1 there; a radial one is the unit circle).
struct IPattern {
  EPatternType mType = EPatternType::Solid;
  EPatternExtend mExtend = EPatternExtend::Pad;
  std::vector<IColorStop> mStops;
  IMatrix mTransform;

  // A solid colour is kept as a single stop at offset 0, which is where GetStop0Color finds it.
  // The implicit conversion lets a plain colour be passed to PathFill or PathStroke.
  IPattern(const IColor& color) : mType(EPatternType::Solid), mStops{{color, 0.f}} {}  // NOLINT: implicit on purpose
  explicit IPattern(EPatternType type) : mType(type) {}

  // Stops keep the order of the calls; nothing sorts them or checks the offset.
  void AddStop(const IColor& color, float offset) { mStops.push_back({color, offset}); }
  int NStops() const { return static_cast<int>(mStops.size()); }
  const IColor& GetStop0Color() const {
    // Static, so the returned reference stays valid when the pattern has no stops.
    static const IColor none = COLOR_TRANSPARENT;
    return mStops.empty() ? none : mStops[0].mColor;
  }

  static IPattern CreateLinearGradient(float x1, float y1, float x2, float y2,
                                       std::initializer_list<IColorStop> stops = {});
  static IPattern CreateRadialGradient(float x, float y, float r, std::initializer_list<IColorStop> stops = {});
};

struct IFillOptions {
  EFillRule mFillRule = EFillRule::Winding;
  bool mPreserve = false;
  constexpr IFillOptions() = default;
  constexpr IFillOptions(EFillRule rule, bool preserve) : mFillRule(rule), mPreserve(preserve) {}
};

struct IStrokeOptions {
  bool mPreserve = false;
};

// Mouse buttons and modifier keys of a mouse event.
struct IMouseMod {
  bool L = false, R = false, S = false, C = false, A = false;
  constexpr IMouseMod() = default;
  // Also converts from a bare bool: IMouseMod(true) sets L and leaves the rest false.
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a) {}
};

// A key event: its text, virtual key code and modifiers.
struct IKeyPress {
  // Room for one UTF-8 character of up to four bytes and its terminator.
  char utf8[5] = {};
  int VK = 0;
  bool S = false, C = false, A = false;
  IKeyPress() = default;
  IKeyPress(const char* text, int vk, bool s = false, bool c = false, bool a = false) : VK(vk), S(s), C(c), A(a) {
    // Copies at most four bytes, so the fifth keeps its initial zero and the text stays
    // terminated. Null text leaves it empty.
    if (text) std::strncpy(utf8, text, 4);
  }
};

// Virtual key codes the kit acts on.
inline constexpr int kVK_BACK = 0x08;
// These values match the Windows virtual-key codes; a window on another platform has to translate
// its own key codes to them.
inline constexpr int kVK_TAB = 0x09;
inline constexpr int kVK_RETURN = 0x0D;
inline constexpr int kVK_ESCAPE = 0x1B;
inline constexpr int kVK_LEFT = 0x25;
inline constexpr int kVK_RIGHT = 0x27;
inline constexpr int kVK_HOME = 0x24;
inline constexpr int kVK_END = 0x23;
inline constexpr int kVK_DELETE = 0x2E;

}  // namespace iplug::igraphics
