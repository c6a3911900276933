/*
 * Builds the about overlay, lays out its children and fades it in and out. OnAttached creates the
 * children in a fixed order, and OnResize hands out rectangles by that same order. The help
 * action, a click and Escape all go through HideAnimated, which records the direction in mClosing
 * and starts an animation. FadeStep runs on each step of it, turns progress into the blend weight,
 * and settles what is visible once the fade is over.
 */
#include "editor/kel_about_box_control.h"

#include <algorithm>
#include <cstdio>

#include "editor/kel_style.h"

namespace velkor {

using namespace iplug::igraphics;

std::string PluginVersionText(int version) {
  char text[32];
  // Only the lower two parts are masked to 8 bits: 0x010203 gives "v1.2.3". The longest result for
  // a 32-bit int fits the buffer.
  std::snprintf(text, sizeof(text), "v%d.%d.%d", version >> 16, (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

std::string AboutVersionLine(int version, const char* arch, const char* apiName) {
  char line[100];
  // A null pointer must not reach %s, so it becomes empty text. Lines over 99 characters are cut.
  std::snprintf(line, sizeof(line), "Version %s %s %s", PluginVersionText(version).c_str(), arch ? arch : "",
                apiName ? apiName : "");
  return line;
}

KELAboutBoxControl::KELAboutBoxControl(const IRECT& bounds, const IBitmap& bitmap, const IVStyle& style, int version)
    : IContainerBase(bounds, kNoParameter, nullptr), mBackground(bitmap), mBaseStyle(style), mVersion(version) {
  mIgnoreMouse = false;
}

void KELAboutBoxControl::OnAttached() {
  if (!mChildren.empty()) return;  // children are made once
  const IText smallText(14.f, ABOUT_TEXT_COLOR, "Roboto-Regular", EAlign::Center, EVAlign::Middle, 0.f);
  const IVStyle smallStyle = mBaseStyle.WithDrawFrame(false).WithValueText(smallText);
  const IRECT none;

  // The picture covers the whole box, so it gives up the mouse to let clicks reach the box and
  // close it.
  if (IControl* picture = AddChildControl(new IBitmapControl(none, mBackground))) picture->SetIgnoreMouse(true);
  AddChildControl(new IVLabelControl(none, "KELVANE", TITLE_STYLE));
  AddChildControl(new IVLabelControl(none, "By Brenholt", smallStyle));
  AddChildControl(new IVLabelControl(none, AboutVersionLine(mVersion).c_str(), smallStyle));
  AddChildControl(new IURLControl(none, "Plug-in development: Brenholt, Quessel, ... ", kContributorsURL, smallText,
                                  COLOR_TRANSPARENT, LINK_HOVER_COLOR, LINK_CLICKED_COLOR));
  AddChildControl(
      new IURLControl(none, kSiteHost, kSiteURL, smallText, COLOR_TRANSPARENT, LINK_HOVER_COLOR, LINK_CLICKED_COLOR));
  OnResize();
}

void KELAboutBoxControl::OnResize() {
  if (mChildren.empty()) return;
  const IRECT& b = mRECT;
  const IRECT inner(b.L + 20.f, b.T + 20.f, b.R - 20.f, b.B - 20.f);
  const IRECT title(inner.L + 10.f, inner.T + 10.f, inner.R - 10.f, inner.T + 10.f + 50.f);
  // One entry per child, in the order OnAttached adds them: picture, title, credit, version, then
  // the two links. A child inserted there needs its rectangle at the same position here. The last
  // three are thin strips about the middle of the shifted title, 10 or 14 points high.
  const IRECT rects[] = {
      b,
      title,
      title.GetVShifted(title.H()),
      title.GetVShifted(70.f).GetMidVPadded(5.f),
      title.GetVShifted(90.f).GetMidVPadded(7.f),
      title.GetVShifted(110.f).GetMidVPadded(7.f),
  };
  // Keeps the loop inside both lists if their lengths ever differ.
  const int n = std::min(NChildren(), static_cast<int>(std::size(rects)));
  for (int i = 0; i < n; ++i) GetChild(i)->SetTargetAndDrawRECTs(rects[i]);
}

void KELAboutBoxControl::OnMouseDown(float x, float y, const IMouseMod& mod) {
  (void)x;
  (void)y;
  (void)mod;
  HideAnimated(true);
}

bool KELAboutBoxControl::OnKeyDown(float x, float y, const IKeyPress& key) {
  (void)x;
  (void)y;
  if (key.VK != kVK_ESCAPE) return false;
  HideAnimated(true);
  return true;
}

// When closing, mHide stays unset until FadeStep finishes, so the box itself is still drawn while
// it fades.
void KELAboutBoxControl::HideAnimated(bool hide) {
  mClosing = hide;
  if (hide)
    ForAllChildrenFunc([](IControl* c) { c->Hide(true); });
  else
    mHide = false;  // the box only; the children show when the fade ends
  SetAnimation([this](IControl*) { FadeStep(); }, mFadeTime);
  SetDirty(true);
}

void KELAboutBoxControl::FadeStep() {
  const float p = static_cast<float>(GetAnimationProgress());
  // Closing runs the weight down from 1 to 0 and opening runs it up; the clamp covers the last
  // step, where progress is past 1.
  float w = mClosing ? 1.f - p : p;
  w = std::max(w, 0.f);
  w = std::min(w, 1.f);
  mBlend = IBlend(EBlend::Default, w);
  // Progress has to pass 1, not just reach it, before the final state is set.
  if (!(p > 1.f)) return;
  OnEndAnimation();
  const bool closing = mClosing;
  ForAllChildrenFunc([closing](IControl* c) { c->Hide(closing); });
  mHide = mClosing;
  SetDirty(false);
  // The box lies over the whole editor, so the controls beneath need a redraw once it has gone.
  if (GetUI()) GetUI()->SetAllControlsDirty();
}

// The tag is looked up on each call, so the box may be attached after the action is made. The
// graphics object is held by plain pointer and must outlive the action.
IActionFunction MakeHelpAction(IGraphics& g, int aboutBoxTag) {
  IGraphics* graphics = &g;
  return [graphics, aboutBoxTag](IControl*) {
    if (auto* box = dynamic_cast<KELAboutBoxControl*>(graphics->GetControlWithTag(aboutBoxTag)))
      box->HideAnimated(false);
  };
}

}  // namespace velkor
