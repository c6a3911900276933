// Stock controls: layout areas, knob drag, switches, meters and text entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/kit/igraphics/graphics_test_support.h"

namespace kit_test {
namespace {

// A vector control that only lays itself out.
class Layout : public IControl, public IVectorBase {
 public:
  // AttachIControl takes this control as an argument, so it runs in the body, once both bases are
  // built.
  Layout(const IRECT& r, const char* label, const IVStyle& s) : IControl(r), IVectorBase(s) {
    AttachIControl(this, label);
  }
  void Draw(IGraphics&) override {}
};

// For west and east the two rectangles stay empty in the table: they depend on the measured width
// of the text, so the test works them out itself.
struct RectsCase {
  const char* name;
  EOrientation position;
  bool showValue;
  IRECT label;   // expected, for bounds (0, 0, 100, 200), label size 20, value size 10
  IRECT widget;  // with widget fraction 0.5
};

class MakeRectsTable : public ::testing::TestWithParam<RectsCase> {};

// Lays out one label position in a 100 by 200 control and checks the label, widget and value areas
// against the case. Label size 20 and value size 10 give the numbers: with a north label and a
// value, the label takes 0 to 20, the value 190 to 200, and the rest is 20 to 190.
TEST_P(MakeRectsTable, LabelValueAndWidgetAreas) {
  const RectsCase& c = GetParam();
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  IVStyle style = DEFAULT_STYLE.WithLabelOrientation(c.position)
                      .WithShowValue(c.showValue)
                      .WithWidgetFrac(0.5f)
                      .WithLabelText(IText(20.f, EVAlign::Middle))
                      .WithValueText(IText(10.f, EVAlign::Bottom));
  auto* l = static_cast<Layout*>(g->AttachControl(new Layout(IRECT(0, 0, 100, 200), "Ab", style)));
  IRECT box;
  // Measured with the style's own label text, so the west and east expectations follow the font in
  // use. The check after it stops the test when the text has next to no width, since a side label
  // would then prove nothing.
  const float w = g->MeasureText(style.labelText, "Ab", box);
  ASSERT_GT(w, 5.f);
  IRECT wantLabel = c.label;
  IRECT wantWidget = c.widget;
  // East and west labels are as wide as the text.
  if (c.position == EOrientation::West) {
    // A west label keeps the full height of 200, also beside the value. What is left starts at w
    // and loses 10 points at the bottom only when the value is shown; the fraction then shrinks it
    // about its centre.
    wantLabel = IRECT(0, 0, w, 200);
    const IRECT rest(w, 0, 100, c.showValue ? 190.f : 200.f);
    wantWidget = rest.GetScaledAboutCentre(0.5f);
  } else if (c.position == EOrientation::East) {
    // The mirror of west: the label ends at 100, and what is left ends where the label begins.
    wantLabel = IRECT(100 - w, 0, 100, 200);
    const IRECT rest(0, 0, 100 - w, c.showValue ? 190.f : 200.f);
    wantWidget = rest.GetScaledAboutCentre(0.5f);
  }
  // Without the second argument the result is the area before the widget fraction is applied, so
  // its bottom edge can be compared with the value area. The bounds read below belong to this
  // call, so it has to come first.
  const IRECT clickable = l->MakeRects(l->GetRECT());
  EXPECT_EQ(l->GetLabelBounds(), wantLabel) << c.name;
  EXPECT_EQ(l->GetWidgetBounds(), wantWidget) << c.name;
  if (c.showValue) {
    // Bottom-aligned value text: right under the widget area, inside the label.
    EXPECT_EQ(l->GetValueBounds().T, clickable.B);
    EXPECT_EQ(l->GetValueBounds().H(), 10.f);
    // A south label takes 180 to 200 and pushes the value up to 170 to 180, so the area ends at
    // 170. At the other positions the value sits at the very bottom and the area ends at 190.
    EXPECT_EQ(clickable.B, c.position == EOrientation::South ? 170.f : 190.f);
  } else {
    EXPECT_TRUE(l->GetValueBounds().Empty());
  }
  // This second call passes true and gets the scaled widget area instead of the area around it.
  EXPECT_EQ(l->MakeRects(l->GetRECT(), true), wantWidget) << "with a handle: the widget";
}

// North, traced: 20 to 190 is 170 high and 100 wide with its centre at (50, 105), so half size
// gives (25, 62.5, 75, 147.5). South without a value ends at 180, as only the label takes room.
INSTANTIATE_TEST_SUITE_P(Positions, MakeRectsTable,
                         ::testing::Values(RectsCase{"north", EOrientation::North, true, IRECT(0, 0, 100, 20),
                                                     IRECT(0, 20, 100, 190).GetScaledAboutCentre(0.5f)},
                                           RectsCase{"south", EOrientation::South, true, IRECT(0, 180, 100, 200),
                                                     IRECT(0, 0, 100, 170).GetScaledAboutCentre(0.5f)},
                                           RectsCase{"south_no_value", EOrientation::South, false,
                                                     IRECT(0, 180, 100, 200),
                                                     IRECT(0, 0, 100, 180).GetScaledAboutCentre(0.5f)},
                                           RectsCase{"west", EOrientation::West, true, IRECT(), IRECT()},
                                           RectsCase{"east", EOrientation::East, true, IRECT(), IRECT()}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty label text takes no room, whatever the style says about labels. The 30 by 200 rectangle
// shrinks by 0.8 to 24 by 160 about its centre (25, 175), which gives 13 to 37 across and 95 to
// 255 down.
TEST(MakeRects, NoLabelNoValueScalesTheWholeRect) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* l = static_cast<Layout*>(g->AttachControl(
      new Layout(IRECT(10, 75, 40, 275), "", DEFAULT_STYLE.WithShowValue(false).WithWidgetFrac(0.8f))));
  EXPECT_EQ(l->MakeRects(l->GetRECT()), IRECT(10, 75, 40, 275));
  EXPECT_EQ(l->GetWidgetBounds(), IRECT(13, 95, 37, 255));
}

// The expected value is start - dY / 100 / gearing, with a further division by 10 for a fine drag,
// limited to 0 to 1. Dragging up has a negative dY and so raises the value.
struct DragCase {
  double gearing;
  bool fine;
  float dY;
  double start;
  double expect;
};

class KnobDrag : public ::testing::TestWithParam<DragCase> {};

// Plays one press, drag and release on a knob 100 points high, then checks that the control and
// parameter 2 ended at the same normalised value.
TEST_P(KnobDrag, VerticalDragOverHeightAndGearing) {
  const DragCase& c = GetParam();
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* k = static_cast<IVKnobControl*>(
      g->AttachControl(new IVKnobControl(IRECT(0, 0, 100, 100), 2, "", DEFAULT_STYLE, false, false, -135.f, 135.f,
                                         -135.f, EDirection::Vertical, c.gearing)));
  // Gives the knob its start value as the host would, so the case does not lean on the parameter's
  // default.
  k->SetValueFromDelegate(c.start);
  // The fourth flag selects the fine drag; the first is the pressed button. The same modifiers go
  // with all three events.
  IMouseMod mod(true, false, false, c.fine);
  g->OnMouseDown(50, 50, mod);
  // The position and the delta describe the same movement, and one step covers the whole drag.
  g->OnMouseDrag(50, 50 + c.dY, 0, c.dY, mod);
  g->OnMouseUp(50, 50 + c.dY, mod);
  EXPECT_NEAR(k->GetValue(), c.expect, 1e-12);
  EXPECT_NEAR(dlg.GetParam(2)->GetNormalized(), c.expect, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Gearing, KnobDrag,
                         ::testing::Values(DragCase{4.0, false, -40.f, 0.5, 0.6},  // 40 / 100 / 4
                                           DragCase{4.0, false, 40.f, 0.5, 0.4}, DragCase{1.0, false, -25.f, 0.5, 0.75},
                                           DragCase{4.0, true, -40.f, 0.5, 0.51},   // ten times finer
                                           DragCase{1.0, false, -300.f, 0.5, 1.0},  // clamped
                                           DragCase{1.0, false, 300.f, 0.5, 0.0}));

// Clicks the knob's value text, types a new number and commits it with Return. The parameter must
// take the real value, and the host must see a single complete gesture.
TEST(KnobControl, ValuePromptGoesThroughTheTextEntry) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  // The entry control has to be attached before the click, because the prompt shows itself through
  // it.
  g->AttachTextEntryControl();
  auto* k = static_cast<IVKnobControl*>(
      g->AttachControl(new IVKnobControl(IRECT(0, 0, 100, 120), 0, "Gain", DEFAULT_STYLE, true)));
  // The value area must not be empty, or the click on its centre would land somewhere else and
  // open no prompt.
  const IRECT v = k->GetValueBounds();
  ASSERT_FALSE(v.Empty());
  g->OnMouseDown(v.MW(), v.MH(), IMouseMod(true));
  g->OnMouseUp(v.MW(), v.MH(), IMouseMod(true));
  ASSERT_TRUE(g->GetTextEntryControl()->IsEditing());
  EXPECT_EQ(g->GetTextEntryControl()->GetEditText(), "0.0");
  // The entry starts with "0.0", three characters, so three backspaces empty it before "-6.5" is
  // typed one character at a time.
  for (int i = 0; i < 3; ++i) g->OnKeyDown(0, 0, IKeyPress("", kVK_BACK));
  for (const char* ch : {"-", "6", ".", "5"}) g->OnKeyDown(0, 0, IKeyPress(ch, 0));
  // Drops whatever the click logged, so that the comparison at the end covers the commit alone.
  dlg.log.clear();
  EXPECT_TRUE(g->OnKeyDown(0, 0, IKeyPress("", kVK_RETURN)));
  EXPECT_FALSE(g->GetTextEntryControl()->IsEditing());
  EXPECT_DOUBLE_EQ(dlg.GetParam(0)->Value(), -6.5);
  // The parameter holds -6.5 in its own unit while the knob holds the normalised form, so the two
  // are compared through GetNormalized.
  EXPECT_NEAR(k->GetValue(), dlg.GetParam(0)->GetNormalized(), 1e-12);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"begin 0", "value 0", "end 0"}));
}

// Runs three prompts on one knob, each starting from the value the one before left behind: Escape
// keeps 0, a known text sets 2, an unknown text keeps 2.
TEST(TextEntry, EscapeCancelsAndNonsenseChangesNothing) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  g->AttachTextEntryControl();
  auto* k = g->AttachControl(new IVKnobControl(IRECT(0, 0, 100, 120), 3, "Mode", DEFAULT_STYLE, true));
  // Opens the prompt directly, without a click. The current value shows as "A", one character, so
  // a single backspace clears it in each round.
  k->PromptUserInput(k->GetRECT(), 0);
  ASSERT_TRUE(g->GetTextEntryControl()->IsEditing());
  EXPECT_EQ(g->GetTextEntryControl()->GetEditText(), "A");
  g->OnKeyDown(0, 0, IKeyPress("", kVK_BACK));
  g->OnKeyDown(0, 0, IKeyPress("C", 0));
  g->OnKeyDown(0, 0, IKeyPress("", kVK_ESCAPE));
  EXPECT_DOUBLE_EQ(dlg.GetParam(3)->Value(), 0.0) << "escape cancels";
  k->PromptUserInput(k->GetRECT(), 0);
  g->OnKeyDown(0, 0, IKeyPress("", kVK_BACK));
  g->OnKeyDown(0, 0, IKeyPress("C", 0));
  g->OnKeyDown(0, 0, IKeyPress("", kVK_RETURN));
  EXPECT_DOUBLE_EQ(dlg.GetParam(3)->Value(), 2.0) << "display text C";
  k->PromptUserInput(k->GetRECT(), 0);
  g->OnKeyDown(0, 0, IKeyPress("", kVK_BACK));
  // "?" matches no display text. The value stands at 2 by now, so a fall back to 0 would show up
  // as well as any other change.
  g->OnKeyDown(0, 0, IKeyPress("?", 0));
  g->OnKeyDown(0, 0, IKeyPress("", kVK_RETURN));
  EXPECT_DOUBLE_EQ(dlg.GetParam(3)->Value(), 2.0) << "a text that means nothing changes nothing";
}

// The switch is given no number of states and takes three from parameter 3. Clicks go round: from
// 0 to 1, 2, back to 0, then 1, and the fourth click shows that the wrap leaves a working switch.
TEST(SwitchControl, StatesFromTheParameterAndClickAdvances) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* s = static_cast<IVSwitchControl*>(g->AttachControl(new IVSwitchControl(IRECT(0, 0, 60, 60), 3, "Mode")));
  EXPECT_EQ(s->GetNumStates(), 3);
  const int want[] = {1, 2, 0, 1};
  for (int w : want) {
    g->OnMouseDown(30, 30, IMouseMod(true));
    g->OnMouseUp(30, 30, IMouseMod(true));
    EXPECT_EQ(s->GetSelectedIdx(), w);
    // Value() is the parameter's real value, which here equals the state's index; the normalised
    // value would not.
    EXPECT_DOUBLE_EQ(dlg.GetParam(3)->Value(), w);
  }
}

// The selected state changes with the click, but the handle travels only as frames are drawn. The
// manual clock makes each point of the 100 ms slide exact.
TEST(SlideSwitch, CellsAndTheHundredMillisecondSlide) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* s = static_cast<IVSlideSwitchControl*>(g->AttachControl(
      new IVSlideSwitchControl(IRECT(0, 0, 100, 40), 1, "", DEFAULT_STYLE.WithShowValue(false).WithShowLabel(false))));
  EXPECT_EQ(s->GetNumStates(), 2);
  const IRECT w = s->GetWidgetBounds();
  // With two states each cell is half of the widget, and the handle covers exactly one cell.
  const IRECT off(w.L, w.T, w.L + w.W() / 2, w.B), on(w.L + w.W() / 2, w.T, w.R, w.B);
  EXPECT_EQ(s->GetHandleBounds(), off);
  g->OnMouseDown(50, 20, IMouseMod(true));
  g->OnMouseUp(50, 20, IMouseMod(true));
  EXPECT_EQ(s->GetSelectedIdx(), 1);
  EXPECT_EQ(s->GetHandleBounds(), off) << "the slide starts where the handle was";
  // Times count from the click. The expected left edge is off.L plus t / 100 of the way to on.L,
  // so 25 ms gives a quarter of the distance.
  struct Step {
    double t;
    float expectL;
  };
  const Step steps[] = {{0.0, off.L},
                        {25.0, off.L + 0.25f * (on.L - off.L)},
                        {50.0, off.L + 0.5f * (on.L - off.L)},
                        {100.0, on.L},
                        {101.0, on.L}};
  double last = 0.0;
  for (const Step& st : steps) {
    // The clock moves by the difference from the step before, because the table holds absolute
    // times. The step at 101 takes it past the duration before the test asks whether the animation
    // has ended.
    clock.now += st.t - last;
    last = st.t;
    g->OnFrame();
    EXPECT_FLOAT_EQ(s->GetHandleBounds().L, st.expectL) << "at " << st.t << " ms";
  }
  EXPECT_FALSE(s->GetAnimationFunction()) << "ended after 100 ms";
  EXPECT_EQ(s->GetHandleBounds(), on);
  // No frame is drawn between this call and the check, so the handle must move within the call
  // itself.
  s->SetValueFromDelegate(0.0);
  EXPECT_EQ(s->GetHandleBounds(), off) << "a value from the host jumps";
}

// The size is the byte count passed with the message, not the size of the buffer, so a case can
// claim a record that is too short.
struct MeterCase {
  const char* name;
  float peak;
  float average;
  int size;
  double expect;
};

class MeterRecords : public ::testing::TestWithParam<MeterCase> {};

// Sends one hand-built record to the meter: three 32-bit integers, then the peak at byte 12 and
// the average at byte 16, 20 bytes in all. The meter's value must follow the average, not the
// peak.
TEST_P(MeterRecords, AverageOnTheDecibelRange) {
  const MeterCase& c = GetParam();
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* m = static_cast<IVPeakAvgMeterControl<1>*>(
      g->AttachControl(new IVPeakAvgMeterControl<1>(IRECT(0, 0, 30, 200), "", DEFAULT_STYLE, EDirection::Vertical, {},
                                                    0, -70.f, -0.01f, {}),
                       1));
  // A start value of 0.3 lets the cases that expect 0 prove that the value was really set. The
  // frame clears the dirty state, so the last check can only pass because of the message.
  m->SetValue(0.3);
  g->OnFrame();
  unsigned char rec[20];
  const std::int32_t head[3] = {1, 1, 0};
  std::memcpy(rec, head, 12);
  std::memcpy(rec + 12, &c.peak, 4);
  std::memcpy(rec + 16, &c.average, 4);
  dlg.SendControlMsgFromDelegate(1, 0, c.size, rec);
  EXPECT_NEAR(m->GetValue(), c.expect, 1e-12) << c.name;
  EXPECT_TRUE(m->IsDirty());
}

// The level is (20 log10 |average| + 70) / 69.99, limited to 0 to 1. An average of -0.1 counts as
// 0.1, so -20 dB gives 50 / 69.99, about 0.714. Full scale gives 70 / 69.99 and is cut to 1. The
// casts to float repeat the rounding of the record, which the tolerance of 1e-12 would not
// forgive. A record of 19 bytes gives 0 although its numbers say full scale.
INSTANTIATE_TEST_SUITE_P(
    Levels, MeterRecords,
    ::testing::Values(MeterCase{"silence", 0.f, 0.f, 20, 0.0}, MeterCase{"full_scale", 1.f, 1.f, 20, 1.0},
                      MeterCase{"minus_35_dB", 0.5f, static_cast<float>(std::pow(10.0, -35.0 / 20.0)), 20,
                                (8.685889638065037 *
                                     std::log(static_cast<double>(static_cast<float>(std::pow(10.0, -35.0 / 20.0)))) +
                                 70.0) /
                                    static_cast<double>(std::fabs(-0.01f - -70.f))},
                      MeterCase{"negative_average", -1.f, -0.1f, 20,
                                (8.685889638065037 * std::log(static_cast<double>(0.1f)) + 70.0) /
                                    static_cast<double>(std::fabs(-0.01f - -70.f))},
                      MeterCase{"short_record", 1.f, 1.f, 19, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends the same valid record under changing conditions. It must be ignored until both the message
// tag and the enabled state are right, so the value stays 0 until the third send.
TEST(Meter, DisabledOrOtherTagIgnoresRecordsAndPeakIsKept) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* m = static_cast<IVPeakAvgMeterControl<1>*>(
      g->AttachControl(new IVPeakAvgMeterControl<1>(IRECT(0, 0, 30, 200), "", DEFAULT_STYLE, EDirection::Vertical, {},
                                                    0, -70.f, -0.01f, {}),
                       1));
  const unsigned char* none = nullptr;
  float rec[5];
  const std::int32_t head[3] = {1, 1, 0};
  std::memcpy(rec, head, 12);
  rec[3] = 2.f;
  rec[4] = 1.f;
  dlg.SendControlMsgFromDelegate(1, 1, 20, rec);
  EXPECT_DOUBLE_EQ(m->GetValue(), 0.0) << "message tag 1";
  m->SetDisabled(true);
  dlg.SendControlMsgFromDelegate(1, 0, 20, rec);
  EXPECT_DOUBLE_EQ(m->GetValue(), 0.0) << "disabled";
  m->SetDisabled(false);
  dlg.SendControlMsgFromDelegate(1, 0, 20, rec);
  EXPECT_DOUBLE_EQ(m->GetValue(), 1.0);
  // A peak of 2 is about 6.02 dB, so the result is 76.02 / 69.99, about 1.086. The average of 1 is
  // limited to 1, but the peak may go above it.
  EXPECT_FLOAT_EQ(m->GetPeakValue(0), static_cast<float>((8.685889638065037 * std::log(2.0) + 70.0) / 69.99f))
      << "the peak is not limited";
  dlg.SendControlMsgFromDelegate(1, 0, 0, none);
  EXPECT_DOUBLE_EQ(m->GetValue(), 0.0) << "no data: the default record";
  // A count of 1000000 and an offset of -5 in a record of 20 bytes. There is no check after the
  // send: the test passes by getting through it.
  std::int32_t bad[5] = {1, 1000000, -5, 0, 0};
  dlg.SendControlMsgFromDelegate(1, 0, 20, bad);  // channels out of range: nothing read past the record
}

TEST(TextControls, SetStrMarksDirtyOnlyOnChangeAndLinksOpenTheirTarget) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* t = static_cast<ITextControl*>(g->AttachControl(new ITextControl(IRECT(0, 0, 100, 20), "a")));
  EXPECT_TRUE(t->GetIgnoreMouse());
  // The frame clears the dirty state left from attaching; without it the check after the equal
  // text would fail.
  g->OnFrame();
  t->SetStr("a");
  EXPECT_FALSE(t->IsDirty());
  t->SetStr("b");
  EXPECT_TRUE(t->IsDirty());
  auto* u = static_cast<IURLControl*>(
      g->AttachControl(new IURLControl(IRECT(0, 50, 100, 70), "site", "https://example.org/")));
  // The press alone opens the link; no release is sent.
  g->OnMouseDown(50, 60, IMouseMod(true));
  EXPECT_EQ(g->LastOpenedURL(), "https://example.org/");
  EXPECT_TRUE(u->GetClicked());
}

// Sends a click and then a double click, and the action must run once for each. The value stays at
// 1 until the button's animation ends, which the test forces.
TEST(Buttons, ClickRunsTheActionOnceAndAnimationEndResets) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  int runs = 0;
  ISVG svg = g->LoadSVG("Help.svg");
  ASSERT_TRUE(svg.IsValid());
  auto* b = g->AttachControl(new ISVGButtonControl(
      IRECT(0, 0, 20, 20), [&](IControl*) { ++runs; }, svg, svg));
  g->OnMouseDown(10, 10, IMouseMod(true));
  g->OnMouseUp(10, 10, IMouseMod(true));
  g->OnMouseDblClick(10, 10, IMouseMod(true));
  EXPECT_EQ(runs, 2) << "a double click counts as one click";
  EXPECT_DOUBLE_EQ(b->GetValue(), 1.0);
  // Puts an animation in place that ends at its first call, so one frame is enough to reach the
  // end and the reset to 0.
  b->SetAnimation([](IControl* c) { c->OnEndAnimation(); }, 0);
  g->OnFrame();
  EXPECT_DOUBLE_EQ(b->GetValue(), 0.0);
}

// A container that adds two children when attached.
class Box : public IContainerBase {
 public:
  explicit Box(const IRECT& r) : IContainerBase(r) {}
  // The children are added here and not in the constructor because they join the list of the
  // graphics object, which the box has only once it is attached.
  void OnAttached() override {
    AddChildControl(new ITextControl(IRECT(0, 0, 10, 10), "x"));
    AddChildControl(new IURLControl(IRECT(0, 10, 10, 20), "y", "u"));
  }
};

TEST(Container, ChildrenAreAttachedAndHiddenWithIt) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* box = static_cast<Box*>(g->AttachControl(new Box(IRECT(0, 0, 100, 100)), 3));
  ASSERT_EQ(box->NChildren(), 2);
  // The box and its two children share one flat list, so indices 0 to 2 below cover them all.
  EXPECT_EQ(g->NControls(), 3);
  EXPECT_EQ(box->GetChild(1)->GetParent(), box);
  box->Hide(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(g->GetControl(i)->IsHidden());
  // The point lies inside the link, which would take the mouse if it were not hidden with the box.
  EXPECT_EQ(g->GetMouseControl(5, 15), nullptr);
}

// Drags the resizer of a 200 by 100 editor and follows the scale, the window size and the
// resizer's own size, then resets the scale with a double click.
TEST(CornerResizer, ScaleModeDragAndDoubleClick) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock, 200, 100);
  g->AttachCornerResizer(EUIResizerMode::Scale, false);
  auto* r = g->GetCornerResizer();
  EXPECT_EQ(r->GetRECT(), IRECT(180, 80, 200, 100));
  int rescaled = 0;
  // Counts rescale notices through a pointer to the test's own counter.
  struct Counter : IControl {
    int* n;
    Counter(int* p) : IControl(IRECT(0, 0, 1, 1)), n(p) {}
    void Draw(IGraphics&) override {}
    void OnRescale() override { ++*n; }
  };
  g->AttachControl(new Counter(&rescaled));
  g->OnMouseDown(190, 90, IMouseMod(true));
  // 300 / 200 and 150 / 100 both give 1.5, so the two directions agree on the new scale.
  g->OnMouseDrag(300, 150, 110, 60, IMouseMod(true));
  EXPECT_FLOAT_EQ(g->GetDrawScale(), 1.5f);
  EXPECT_EQ(g->Width(), 200) << "scale mode keeps the size in points";
  g->OnMouseUp(300, 150, IMouseMod(true));
  EXPECT_EQ(rescaled, 1);
  EXPECT_EQ(g->WindowWidth(), 300);
  // The resizer keeps its size on the screen, so at scale 1.5 it is 20 / 1.5, about 13.3 points
  // wide. It now starts near (186.7, 86.7), and the double click at (195, 95) still hits it.
  EXPECT_NEAR(r->GetRECT().W(), 20.f / 1.5f, 1e-4) << "20 screen points";
  g->OnMouseDblClick(195, 95, IMouseMod(true));
  EXPECT_FLOAT_EQ(g->GetDrawScale(), 1.f);
}

}  // namespace
}  // namespace kit_test
