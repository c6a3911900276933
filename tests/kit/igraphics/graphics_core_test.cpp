// The graphics object: hit testing, tags, dirty areas, animations, bitmaps
// and resources, and the delegate link.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <string>
#include <limits>

#include "tests/kit/igraphics/graphics_test_support.h"

#ifdef __linux__
#include <unistd.h>

#include "kit/igraphics/igraphics_linux.h"
#endif

namespace kit_test {
namespace {

// A plain control that counts what reaches it.
class Probe : public IControl {
 public:
  explicit Probe(const IRECT& r, int param = kNoParameter) : IControl(r, param) {}
  // Fills its own area, so the pixel tests can tell where it was drawn.
  void Draw(IGraphics& g) override {
    ++draws;
    g.FillRect(COLOR_RED, mRECT);
  }
  void OnMouseDown(float, float, const IMouseMod&) override { ++downs; }
  bool OnKeyDown(float, float, const IKeyPress& k) override {
    lastKey = k.VK;
    return true;
  }
  void OnMsgFromDelegate(int msgTag, int dataSize, const void*) override {
    lastMsg = msgTag;
    lastSize = dataSize;
  }
  int draws = 0;
  int downs = 0;
  int lastKey = 0;
  // Starts at -1 because 0 is a valid message tag and a valid size.
  int lastMsg = -1;
  int lastSize = -1;
};

// The five flags are applied to the top control only; the bottom one stays plain and catches what
// the top one lets through.
struct HitCase {
  const char* name;
  bool topHidden, topDisabled, topIgnores, topOverWhenDisabled, topEventsWhenDisabled;
  int expectClick;  // index of the control a click reaches (-1: none)
  int expectOver;   // index of the control a mouse-over reaches
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

// The bottom control covers 0 to 100 and the top one 50 to 150, so (75, 75) is in both, (25, 25)
// only in the bottom one and (160, 10) in neither. The last argument of GetMouseControl asks about
// a mouse-over instead of a click.
TEST_P(HitTest, LastControlFirstWithTheRules) {
  const HitCase& c = GetParam();
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* bottom = g->AttachControl(new Probe(IRECT(0, 0, 100, 100)));
  auto* top = g->AttachControl(new Probe(IRECT(50, 50, 150, 150)));
  top->Hide(c.topHidden);
  top->SetDisabled(c.topDisabled);
  top->SetIgnoreMouse(c.topIgnores);
  top->SetMouseOverWhenDisabled(c.topOverWhenDisabled);
  top->SetMouseEventsWhenDisabled(c.topEventsWhenDisabled);
  IControl* controls[] = {bottom, top};
  auto idx = [&](IControl* p) { return p == bottom ? 0 : p == top ? 1 : -1; };
  (void)controls;
  EXPECT_EQ(idx(g->GetMouseControl(75, 75, false)), c.expectClick) << c.name;
  EXPECT_EQ(idx(g->GetMouseControl(75, 75, true)), c.expectOver) << c.name;
  EXPECT_EQ(idx(g->GetMouseControl(25, 25, false)), 0) << "outside the top control";
  EXPECT_EQ(g->GetMouseControl(160, 10, false), nullptr);
}

// A disabled control is passed over, but each of the two flags lets its own kind of event back in:
// events for clicks, mouse-over for hovering. Being hidden or ignoring the mouse wins over both
// flags.
INSTANTIATE_TEST_SUITE_P(Rules, HitTest,
                         ::testing::Values(HitCase{"plain", false, false, false, false, false, 1, 1},
                                           HitCase{"hidden", true, false, false, false, false, 0, 0},
                                           HitCase{"ignores mouse", false, false, true, false, false, 0, 0},
                                           HitCase{"disabled", false, true, false, false, false, 0, 0},
                                           HitCase{"disabled, mouse-over flag", false, true, false, true, false, 0, 1},
                                           HitCase{"disabled, events flag", false, true, false, false, true, 1, 0},
                                           HitCase{"disabled, both flags", false, true, false, true, true, 1, 1},
                                           HitCase{"disabled, both flags, ignores mouse", false, true, true, true, true,
                                                   0, 0},
                                           HitCase{"hidden, both flags", true, true, false, true, true, 0, 0}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "ignores
                           // mouse" becomes "ignores_mouse". The cast matters because isalnum is
                           // undefined for negative values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(GraphicsControls, TakenTagIsRefusedAndLookupFindsTheFirst) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  IControl* a = g->AttachControl(new Probe(IRECT(0, 0, 10, 10)), 3);
  // The refused control must not enter the list either: the count of 3 at the end is the first
  // control and the two without a tag.
  EXPECT_EQ(g->AttachControl(new Probe(IRECT(0, 0, 10, 10)), 3), nullptr);
  // kNoTag is exempt from the rule that a tag is used once, so it may be given to several
  // controls.
  IControl* untagged1 = g->AttachControl(new Probe(IRECT(0, 0, 10, 10)), kNoTag);
  IControl* untagged2 = g->AttachControl(new Probe(IRECT(0, 0, 10, 10)), kNoTag);
  EXPECT_NE(untagged1, nullptr);
  EXPECT_NE(untagged2, nullptr);
  EXPECT_EQ(g->GetControlWithTag(3), a);
  EXPECT_EQ(g->GetControlWithTag(4), nullptr);
  EXPECT_EQ(g->NControls(), 3);
}

// Attaches a background after another control and adds both special controls, then compares the
// list with the two ways of visiting controls.
TEST(GraphicsControls, BackgroundGoesFirstAndSpecialControlsStayOutsideTheList) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  g->AttachControl(new Probe(IRECT(0, 0, 10, 10)));
  g->AttachBackground("Knob.png");
  g->AttachCornerResizer();
  g->AttachTextEntryControl();
  ASSERT_EQ(g->NControls(), 2);
  // The background was attached second and still has index 0, so it is drawn beneath the rest.
  auto* bg = dynamic_cast<IBitmapControl*>(g->GetControl(0));
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->GetRECT(), IRECT(0, 0, 40, 40)) << "bounds from the bitmap's size";
  int all = 0, standard = 0;
  g->ForAllControlsFunc([&](IControl*) { ++all; });
  g->ForStandardControlsFunc([&](IControl*) { ++standard; });
  // Two from the list plus the corner resizer and the text entry; the standard visit leaves those
  // two out.
  EXPECT_EQ(all, 4);
  EXPECT_EQ(standard, 2);
}

// The position passed with the key decides who gets it, without a click first. The result tells
// whether a control handled the key, so a point over no control gives false.
TEST(GraphicsControls, KeyGoesToTheControlUnderThePointer) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* left = static_cast<Probe*>(g->AttachControl(new Probe(IRECT(0, 0, 50, 50))));
  auto* right = static_cast<Probe*>(g->AttachControl(new Probe(IRECT(50, 0, 100, 50))));
  EXPECT_TRUE(g->OnKeyDown(60, 10, IKeyPress("", kVK_ESCAPE)));
  EXPECT_EQ(right->lastKey, kVK_ESCAPE);
  EXPECT_EQ(left->lastKey, 0);
  EXPECT_FALSE(g->OnKeyDown(150, 10, IKeyPress("a", 'A'))) << "no control there";
}

TEST(GraphicsControls, MouseOverAndOutMarkControlsDirty) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* a = g->AttachControl(new Probe(IRECT(0, 0, 50, 50)));
  auto* b = g->AttachControl(new Probe(IRECT(50, 0, 100, 50)));
  // Clears the dirty state from attaching, so that a later dirty control is the work of the mouse.
  g->OnFrame();
  g->OnMouseOver(10, 10, IMouseMod());
  EXPECT_TRUE(a->GetMouseIsOver());
  // Moving to another control ends the first one's mouse-over without a separate mouse-out, and
  // marks the first one dirty so it is drawn without its highlight.
  g->OnMouseOver(60, 10, IMouseMod());
  EXPECT_FALSE(a->GetMouseIsOver());
  EXPECT_TRUE(b->GetMouseIsOver());
  EXPECT_TRUE(a->IsDirty());
  g->OnMouseOut();
  EXPECT_FALSE(b->GetMouseIsOver());
  g->EnableMouseOver(false);
  g->OnMouseOver(10, 10, IMouseMod());
  EXPECT_FALSE(a->GetMouseIsOver()) << "mouse-over off";
}

// Follows two controls far apart through a first frame, an idle frame, a redraw of one area and a
// hide. The draw counters show who was drawn, and the pixels show what is left.
TEST(GraphicsFrames, OnlyDirtyAreasAreDrawnAndACleanFrameDrawsNothing) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* a = static_cast<Probe*>(g->AttachControl(new Probe(IRECT(0, 0, 20, 20))));
  auto* b = static_cast<Probe*>(g->AttachControl(new Probe(IRECT(100, 100, 120, 120))));
  // OnFrame returns how many areas it drew, and 0 when there was nothing to do.
  EXPECT_GT(g->OnFrame(), 0);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);
  // A copy, because GetPixels points into the live buffer and a comparison with itself would prove
  // nothing.
  const std::vector<unsigned char> before(g->GetPixels(), g->GetPixels() + g->GetPixelStride() * g->WindowHeight());
  EXPECT_EQ(g->OnFrame(), 0) << "nothing dirty";
  EXPECT_EQ(a->draws + b->draws, 2);
  EXPECT_EQ(before, std::vector<unsigned char>(g->GetPixels(), g->GetPixels() + before.size()));

  b->SetDirty(false);
  IRECTList rects;
  ASSERT_TRUE(g->IsDirty(rects));
  ASSERT_EQ(rects.Size(), 1);
  EXPECT_EQ(rects.Get(0), b->GetRECT());
  // Draws the given areas directly, without a frame. Only b overlaps them, so only its counter
  // moves.
  g->Draw(rects);
  EXPECT_EQ(a->draws, 1) << "outside the dirty area";
  EXPECT_EQ(b->draws, 2);
  a->Hide(true);
  // One area, not two: b is not drawn again after the direct draw above. The hidden control gets
  // no Draw call, but its old area still has to be cleared.
  EXPECT_EQ(g->OnFrame(), 1) << "hiding redraws the area without it";
  EXPECT_EQ(a->draws, 1);
  const unsigned char* px = g->GetPixels();
  // The pixel at (5, 5), 4 bytes per pixel; the fourth byte is alpha, so 0 means that nothing of
  // the red fill is left.
  EXPECT_EQ(px[g->GetPixelStride() * 5 + 4 * 5 + 3], 0) << "its area is cleared";
}

// The animation function reads its own progress and must end itself; the graphics object just
// calls it once per frame. The end action has to run exactly once.
TEST(GraphicsFrames, AnimationProgressAndEnd) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* c = g->AttachControl(new Probe(IRECT(0, 0, 10, 10)));
  std::vector<double> seen;
  int ended = 0;
  c->SetAnimationEndActionFunction([&](IControl*) { ++ended; });
  c->SetAnimation(
      [&](IControl* ctl) {
        const double p = ctl->GetAnimationProgress();
        seen.push_back(p);
        if (p > 1.0) ctl->OnEndAnimation();
      },
      200);
  // Times since the start for a duration of 200 ms. At 200 the progress is exactly 1 and the
  // function goes on; at 201 it passes 1 and ends. The frame at 300 must not call it again, which
  // leaves five calls.
  const double steps[] = {0.0, 50.0, 100.0, 200.0, 201.0, 300.0};
  double last = 0.0;
  for (double t : steps) {
    clock.now += t - last;
    last = t;
    g->OnFrame();
  }
  ASSERT_EQ(seen.size(), 5u) << "the function stops after the end";
  EXPECT_DOUBLE_EQ(seen[0], 0.0);
  EXPECT_DOUBLE_EQ(seen[1], 0.25);
  EXPECT_DOUBLE_EQ(seen[2], 0.5);
  EXPECT_DOUBLE_EQ(seen[3], 1.0);
  EXPECT_GT(seen[4], 1.0);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(c->GetAnimationFunction());
}

// With no duration, a progress of time divided by duration would have no value at the start. The
// first frame must leave the animation running, and one millisecond later it must be over.
TEST(GraphicsFrames, ZeroDurationEndsAtTheFirstFrameAfterAnyTime) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* c = g->AttachControl(new Probe(IRECT(0, 0, 10, 10)));
  c->SetAnimation(
      [](IControl* ctl) {
        if (ctl->GetAnimationProgress() > 1.0) ctl->OnEndAnimation();
      },
      0);
  g->OnFrame();
  EXPECT_TRUE(c->GetAnimationFunction()) << "no time has passed";
  clock.now += 1.0;
  g->OnFrame();
  EXPECT_FALSE(c->GetAnimationFunction());
}

struct ScaleCase {
  float screenScale;
  int expectScale;
  int expectPixelWidth;
};

class BitmapVariant : public ::testing::TestWithParam<ScaleCase> {};

// The screen scale has to be set before the load, since the target scale 0 is resolved at that
// moment. At 1.5 the @2x picture is chosen, yet the size stays 40 points.
TEST_P(BitmapVariant, TargetScaleZeroTakesTheScreenScaleRoundedUp) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  g->SetScreenScale(GetParam().screenScale);
  IBitmap b = g->LoadBitmap("Knob.png", 1, false, 0);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetScale(), GetParam().expectScale);
  EXPECT_EQ(b.W(), 40) << "points, whatever the file";
  EXPECT_EQ(b.H(), 40);
  EXPECT_STREQ(b.GetResourceName(), "Knob.png");
}

INSTANTIATE_TEST_SUITE_P(Scales, BitmapVariant,
                         ::testing::Values(ScaleCase{1.f, 1, 40}, ScaleCase{1.5f, 2, 80}, ScaleCase{2.f, 2, 80},
                                           ScaleCase{3.f, 3, 120}));

// Asks for the same picture at different scales. Identity of the underlying bitmap shows when the
// cache was used.
TEST(GraphicsResources, MissingVariantFallsBackAndTheCacheKeepsOneImagePerScale) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  IBitmap h3 = g->LoadBitmap("Handle.png", 1, false, 3);
  EXPECT_EQ(h3.GetScale(), 2) << "no @3x file: the @2x one";
  // The same request gives the same bitmap object, although the scale asked for is not the one
  // found.
  IBitmap again = g->LoadBitmap("Handle.png", 1, false, 3);
  EXPECT_EQ(again.GetAPIBitmap(), h3.GetAPIBitmap());
  IBitmap h1 = g->LoadBitmap("Handle.png", 1, false, 1);
  EXPECT_NE(h1.GetAPIBitmap(), h3.GetAPIBitmap());
  // Three frames in one picture: FH is the height of a single frame.
  IBitmap frames = g->LoadBitmap("Strip.png", 3, false, 1);
  EXPECT_EQ(frames.N(), 3);
  EXPECT_EQ(frames.FH(), 20);
  // Falling back to another scale is no failure and leaves no message.
  EXPECT_TRUE(g->ResourceMessages().empty());
}

// Seven loads fail but only six messages are expected, because the second try for the same missing
// bitmap adds none. The messages come in the order of the first failures.
TEST(GraphicsResources, MissingAndMalformedGiveEmptyHandlesAndOneMessageEach) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  EXPECT_FALSE(g->LoadBitmap("Nothing.png").IsValid());
  EXPECT_FALSE(g->LoadBitmap("Nothing.png").IsValid());
  EXPECT_FALSE(g->LoadBitmap("Broken.png").IsValid());
  EXPECT_FALSE(g->LoadSVG("Broken.svg").IsValid());
  EXPECT_FALSE(g->LoadSVG("Nothing.svg").IsValid());
  EXPECT_FALSE(g->LoadFont("Broken", "Broken.ttf"));
  EXPECT_FALSE(g->LoadFont("Nothing", "Nothing.ttf"));
  const auto& m = g->ResourceMessages();
  ASSERT_EQ(m.size(), 6u);
  const char* names[] = {"Nothing.png", "Broken.png", "Broken.svg", "Nothing.svg", "Broken.ttf", "Nothing.ttf"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(m[i].find(names[i]), std::string::npos) << m[i];

  // Drawing empty handles draws nothing.
  g->DrawBitmap(IBitmap(), IRECT(0, 0, 50, 50), 1);
  g->DrawFittedBitmap(IBitmap(), IRECT(0, 0, 50, 50));
  g->DrawSVG(ISVG(), IRECT(0, 0, 50, 50));
  const unsigned char* px = g->GetPixels();
  // No frame has been drawn in this test, so the first 50 rows are still zero and any byte set
  // must come from the three calls above.
  for (int i = 0; i < g->GetPixelStride() * 50; ++i) ASSERT_EQ(px[i], 0);
}

// A refused file is expected to give an empty handle, so its width and height are 0.
struct DecodeCase {
  const char* file;
  bool valid;
  int w, h;
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, PngAndJpegDecodeTruncatedFilesDoNot) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  // The files come from the fuzzing corpus; the check below separates a missing file from one that
  // is refused.
  const std::vector<unsigned char> bytes = ReadFile(std::string(KIT_FUZZ_CORPUS_DIR) + "/image/" + GetParam().file);
  ASSERT_FALSE(bytes.empty());
  // Scale 1 makes the size in points equal to the size in pixels, so W and H can be compared with
  // the picture.
  IBitmap b = g->LoadBitmapFromMemory(GetParam().file, bytes.data(), bytes.size(), 1);
  EXPECT_EQ(b.IsValid(), GetParam().valid);
  EXPECT_EQ(b.W(), GetParam().w);
  EXPECT_EQ(b.H(), GetParam().h);
  EXPECT_EQ(g->ResourceMessages().size(), GetParam().valid ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, Decoding,
                         ::testing::Values(DecodeCase{"rgba8x6.png", true, 8, 6}, DecodeCase{"gray8x6.png", true, 8, 6},
                                           DecodeCase{"rgb8x6.jpg", true, 8, 6}, DecodeCase{"gray8x6.jpg", true, 8, 6},
                                           DecodeCase{"truncated.png", false, 0, 0},
                                           DecodeCase{"truncated.jpg", false, 0, 0},
                                           DecodeCase{"text.bin", false, 0, 0},
                                           DecodeCase{"jpeg-huffman-overflow", false, 0, 0},
                                           DecodeCase{"jpeg-huffman-short-segment", false, 0, 0},
                                           DecodeCase{"jpeg-huffman-after-scan", false, 0, 0},
                                           DecodeCase{"jpeg-undefined-huffman-table", false, 0, 0}));

// A scan that uses a Huffman table the file never defined: the decoder must
// not read whatever the heap held before, so every attempt answers alike.
TEST(Decoding, AnUndefinedHuffmanTableGivesOneAnswerWhateverTheHeapHeld) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  const std::vector<unsigned char> bytes =
      ReadFile(std::string(KIT_FUZZ_CORPUS_DIR) + "/image/jpeg-undefined-huffman-table");
  ASSERT_FALSE(bytes.empty());
  std::vector<std::string> answers;
  // Each round first fills the free heap blocks with another byte value, so a decoder that read
  // memory it never set would be likely to answer differently from round to round.
  for (const unsigned char fill : {0x00, 0xff, 0xab, 0x5a, 0x13, 0xc7}) {
    // Leave blocks of the decoder's sizes behind, filled with `fill`.
    std::vector<void*> blocks;
    // From 1024 to 98304 bytes in steps of 512, which is 191 blocks. They are all held until the
    // last one is filled; freeing each at once could hand the same memory out again and again.
    for (std::size_t size = 1024; size <= 96 * 1024; size += 512) {
      void* p = std::malloc(size);
      std::memset(p, fill, size);
      blocks.push_back(p);
    }
    for (void* p : blocks) std::free(p);
    IBitmap b = g->LoadBitmapFromMemory("undefined-table.jpg", bytes.data(), bytes.size(), 1);
    std::string answer = b.IsValid() ? "decoded " + std::to_string(b.W()) + "x" + std::to_string(b.H()) : "refused";
    // The latest message is part of the answer, so a different reason for refusing counts as a
    // difference too.
    if (!g->ResourceMessages().empty()) answer += ": " + g->ResourceMessages().back();
    answers.push_back(answer);
  }
  for (const std::string& a : answers) EXPECT_EQ(a, answers.front());
  // rfind with position 0 tests whether the text starts with "refused"; it returns 0 only then.
  EXPECT_EQ(answers.front().rfind("refused", 0), 0u) << answers.front();
}

TEST(GraphicsResources, FolderLocatorReadsFilesAndRefusesPaths) {
  FolderResourceLocator loc("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(loc.Load("Roboto-Regular.ttf", bytes));
  EXPECT_GT(bytes.size(), 1000u);
  // This path leads to the same file that has just been loaded, so it is the path in the name that
  // is refused and not a missing file.
  EXPECT_FALSE(loc.Load("../RobotoTTF/Roboto-Regular.ttf", bytes));
  EXPECT_FALSE(loc.Load("missing.png", bytes));
  // The buffer held the font from the first load, so this shows that a failed load empties it.
  EXPECT_TRUE(bytes.empty());
}

// Font faces are shared across editors, but loading ever new font files
// (each a few hundred bytes apart here) keeps only a few of them.
TEST(GraphicsResources, ManyDistinctFontFilesDoNotAccumulate) {
  // The second number in statm is the count of resident pages, taken here as 4096 bytes each. When
  // the file cannot be opened or read, the result is 0.
  auto residentBytes = [] {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return resident * 4096L;
  };
  const std::vector<unsigned char> font = ReadFile(TestFontPath());
  ASSERT_GT(font.size(), 100000u);
  RecordingDelegate dlg;
  // Appends the four bytes of n to the font, so each n gives different contents that still load as
  // a font. The graphics object lives only for the one load, so whatever stays in memory is held
  // outside it.
  auto load = [&](int n) {
    std::vector<unsigned char> variant = font;
    variant.insert(variant.end(), reinterpret_cast<unsigned char*>(&n), reinterpret_cast<unsigned char*>(&n) + 4);
    IGraphics g(dlg, 10, 10);
    EXPECT_TRUE(g.LoadFontFromMemory("F", std::move(variant)));
  };
  // Twenty loads before the first measurement let shared storage fill up, so that its normal size
  // is not counted as growth.
  for (int n = 0; n < 20; ++n) load(n);
  const long before = residentBytes();
  for (int n = 20; n < 420; ++n) load(n);
  const long growth = residentBytes() - before;
#ifndef __SANITIZE_ADDRESS__
  // The font is over 100000 bytes, so keeping all 400 copies would take at least 40 million bytes,
  // about twice the limit of 20 MiB. The check is left out under AddressSanitizer, which holds
  // freed memory back.
  EXPECT_LT(growth, 20L << 20) << "400 more font files kept " << growth << " bytes";
#endif
}

// Takes a delegate through the life of its window: open, layout, messages and values from the
// host, close. The probe's parameter runs from 0 to 10, so 7.5 must arrive as 0.75.
TEST(GraphicsDelegate, OpenLayoutMessagesValuesAndClose) {
  RecordingDelegate dlg;
  ManualClock clock;
  Probe* probe = nullptr;
  // The function returns a raw pointer that the delegate takes over, so the unique_ptr has to let
  // go of it; otherwise the object would be gone on return.
  dlg.mMakeGraphicsFunc = [&]() -> IGraphics* { return MakeGraphics(dlg, clock).release(); };
  dlg.mLayoutFunc = [&](IGraphics* g) {
    probe = static_cast<Probe*>(g->AttachControl(new Probe(IRECT(0, 0, 9, 9), 2), 7));
  };
  EXPECT_NE(dlg.OpenWindow(nullptr), nullptr);
  ASSERT_NE(dlg.GetUI(), nullptr);
  ASSERT_NE(probe, nullptr);
  EXPECT_DOUBLE_EQ(probe->GetValue(), 0.5) << "from the parameter at attach";

  const int payload[5] = {7, 1, 0, 0, 0};
  dlg.SendControlMsgFromDelegate(7, 0, sizeof payload, payload);
  EXPECT_EQ(probe->lastMsg, 0);
  EXPECT_EQ(probe->lastSize, 20);
  // The probe has tag 7. Its last message must still be 0, as a message to tag 8 would have left 3
  // there.
  dlg.SendControlMsgFromDelegate(8, 3, 0, nullptr);
  EXPECT_EQ(probe->lastMsg, 0) << "no control with that tag";

  dlg.GetParam(2)->Set(7.5);
  // Setting the parameter alone does not reach the control in this test; this call sends the
  // current values to the controls.
  dlg.SendCurrentParamValuesFromDelegate();
  EXPECT_DOUBLE_EQ(probe->GetValue(), 0.75);
  // The false marks 2.5 as a real value, so the control gets 0.25.
  dlg.SendParameterValueFromDelegate(2, 2.5, false);
  EXPECT_DOUBLE_EQ(probe->GetValue(), 0.25);
  // Addressed by control tag and not by parameter, with the value already normalised.
  dlg.SendControlValueFromDelegate(7, 1.0);
  EXPECT_DOUBLE_EQ(probe->GetValue(), 1.0);

  dlg.CloseWindow();
  EXPECT_EQ(dlg.GetUI(), nullptr);
  // The window is closed, so the probe is not read again from here on; the test only needs the
  // call to return.
  dlg.SendControlMsgFromDelegate(7, 0, 0, nullptr);  // nothing to reach: no crash
}

// Press, two drags and release must give one begin, one value for each drag and one end, so that
// the host can record the gesture as a unit.
TEST(GraphicsDelegate, OneBeginValueEndPerGesture) {
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock);
  auto* knob = g->AttachControl(new IVKnobControl(IRECT(0, 0, 80, 100), 2, "Tone"));
  g->OnMouseDown(40, 50, IMouseMod(true));
  g->OnMouseDrag(40, 45, 0, -5, IMouseMod(true));
  g->OnMouseDrag(40, 40, 0, -5, IMouseMod(true));
  g->OnMouseUp(40, 40, IMouseMod(true));
  const std::vector<std::string> want = {"begin 2", "value 2", "value 2", "end 2"};
  EXPECT_EQ(dlg.log, want);
  EXPECT_GT(knob->GetValue(), 0.5);
  EXPECT_NEAR(dlg.GetParam(2)->GetNormalized(), knob->GetValue(), 1e-9);
  dlg.log.clear();
  // The double click carries a whole gesture of its own, with its own begin and end.
  g->OnMouseDblClick(40, 50, IMouseMod(true));
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"begin 2", "value 2", "end 2"}));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.5) << "double click returns to the default";
}

}  // namespace
}  // namespace kit_test

namespace kit_test {
namespace {

// Changes a knob and a meter, lets a frame redraw just their areas, then redraws everything and
// compares the bytes. A difference would mean that the partial redraw cut off an edge or blended
// one twice.
TEST(GraphicsFrames, PartialRedrawGivesTheSamePixelsAsAFullOne) {
  for (float scale : {1.f, 1.5f, 2.f}) {
    RecordingDelegate dlg;
    ManualClock clock;
    auto g = MakeGraphics(dlg, clock, 200, 150);
    g->SetScreenScale(scale);
    g->AttachControl(new ITextControl(g->GetBounds(), "", DEFAULT_TEXT, IColor(255, 40, 40, 40)));
    // The bounds are fractions on purpose: at scale 1.5 the left edge 10.3 falls at pixel 15.45,
    // so an area that is not rounded outwards would leave part of an edge behind. The label
    // attached below overlaps the meter and has to be redrawn with it.
    auto* knob = g->AttachControl(new IVKnobControl(IRECT(10.3f, 10.6f, 90.2f, 110.1f), 2, "Tone"));
    auto* meter = g->AttachControl(new IVPeakAvgMeterControl<1>(IRECT(120.5f, 10, 140.5f, 140), ""), 1);
    g->AttachControl(new IVLabelControl(IRECT(100, 110, 200, 150), "Label"));
    g->OnFrame();
    knob->SetValueFromDelegate(0.8);
    meter->SetValue(0.4);
    meter->SetDirty(false);
    EXPECT_EQ(g->OnFrame(), 2) << "two areas";
    const int n = g->GetPixelStride() * g->WindowHeight();
    // Copied before the full redraw, which writes into the same buffer.
    const std::vector<unsigned char> partial(g->GetPixels(), g->GetPixels() + n);
    g->DrawAll();
    const std::vector<unsigned char> full(g->GetPixels(), g->GetPixels() + n);
    EXPECT_TRUE(partial == full) << "scale " << scale;
  }
}

// Coordinates where the cell size is lost in the rounding, or infinite
// bounds, still end the grid; a normal grid is unchanged.
TEST(GraphicsDrawing, GridEndsForAnyBounds) {
  // The control itself always covers 0 to 100, so it is drawn in every case; only the grid it asks
  // for gets the extreme bounds.
  struct Grid : IControl {
    IRECT r;
    float size;
    Grid(const IRECT& bounds, float s) : IControl(IRECT(0, 0, 100, 100)), r(bounds), size(s) {}
    void Draw(IGraphics& g) override { g.DrawGrid(COLOR_BLACK, r, size, size); }
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Near 1e9 neighbouring floats are 64 apart, so adding a cell size of 2 gives the same number
  // again, and a loop that steps by adding would never end. Infinite bounds have no end to reach
  // at all.
  const IRECT cases[] = {
      IRECT(0, 0, 100, 100),       IRECT(1e9f, 1e9f, 1.1e9f, 1.1e9f),
      IRECT(-1e9f, -1e9f, 50, 50), IRECT(-inf, -inf, 100, 100),
      IRECT(0, 0, inf, inf),       IRECT(-1e30f, -1e30f, 1e30f, 1e30f),
  };
  for (float size : {2.f, 1e-20f}) {
    for (const IRECT& r : cases) {
      RecordingDelegate dlg;
      ManualClock clock;
      auto g = MakeGraphics(dlg, clock, 100, 100);
      g->AttachControl(new Grid(r, size));
      // There is no check here: the case passes when the call returns.
      g->DrawAll();
    }
  }
  // Lines at 10, 20, ... 90 of a 100-point grid: pixels on a line are dark.
  RecordingDelegate dlg;
  ManualClock clock;
  auto g = MakeGraphics(dlg, clock, 100, 100);
  // The half-point offset puts the line at 10.5, so a line one point wide covers pixel 10
  // completely and gives full alpha; on a whole coordinate it would be spread over two pixels.
  g->AttachControl(new Grid(IRECT(0.5f, 0.5f, 100.5f, 100.5f), 10.f));
  g->DrawAll();
  const auto alpha = [&](int x, int y) { return g->GetPixels()[y * g->GetPixelStride() + x * 4 + 3]; };
  EXPECT_EQ(alpha(10, 5), 255);
  EXPECT_EQ(alpha(90, 5), 255);
  EXPECT_EQ(alpha(5, 50), 255);
  EXPECT_EQ(alpha(5, 5), 0);
  EXPECT_EQ(alpha(15, 15), 0);
}

}  // namespace
}  // namespace kit_test

namespace {

using namespace kit_test;

// Records the order of the editor's opening steps.
class LifecycleDelegate : public kit_test::RecordingDelegate {
 public:
  // The hooks write to the same log as the delegate's other calls, so one comparison checks the
  // order of all steps.
  void OnUIOpen() override { log.push_back("open hook"); }
  void OnUIClose() override { log.push_back("close hook"); }
};

// Opens the editor once in two steps, closes it at another scale and opens it again in one call.
// The log shows the order, and the layout entry records which size and scales were already in
// place when the layout ran.
TEST(GraphicsDelegate, OpeningRunsItsStepsInOrderAndRemembersTheScaleAtClose) {
  LifecycleDelegate dlg;
  ManualClock clock;
  int made = 0;
  dlg.mMakeGraphicsFunc = [&]() -> IGraphics* {
    ++made;
    dlg.log.push_back("make");
    return MakeGraphics(dlg, clock).release();
  };
  dlg.mLayoutFunc = [&](IGraphics* g) {
    // to_string gives six decimals, so the first four characters turn 1.500000 into "1.50".
    dlg.log.push_back("layout " + std::to_string(g->Width()) + "x" + std::to_string(g->Height()) + "@" +
                      std::to_string(g->GetDrawScale()).substr(0, 4) + " screen " +
                      std::to_string(g->GetScreenScale()).substr(0, 4));
  };
  ASSERT_NE(dlg.PrepareGraphics(), nullptr);
  EXPECT_EQ(dlg.PrepareGraphics(), dlg.GetUI()) << "a second call makes nothing";
  EXPECT_EQ(made, 1);
  // The second half of opening: the screen scale of 2 is set before the layout runs, and the hook
  // comes last.
  dlg.CompleteOpen(nullptr, 2.f);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"make", "layout 200x150@1.00 screen 2.00", "open hook"}));

  // Changes the draw scale while the editor is open, so that closing has something other than the
  // default to remember.
  dlg.GetUI()->Resize(200, 150, 1.5f);
  dlg.log.clear();
  dlg.CloseWindow();
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"close hook"}));
  EXPECT_EQ(dlg.GetUI(), nullptr);
  EXPECT_EQ(dlg.GetRememberedSize().width, 200);
  EXPECT_EQ(dlg.GetRememberedSize().scale, 1.5f);

  dlg.log.clear();
  // Does both halves in one call. The draw scale of 1.5 comes back, but the screen scale is 1.00
  // again: it belongs to the window and is not remembered.
  EXPECT_NE(dlg.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"make", "layout 200x150@1.50 screen 1.00", "open hook"}))
      << "the new graphics object has the remembered scale before the layout runs";
  dlg.CloseWindow();
}

TEST(GraphicsURL, OnlyWebAddressesCountAsWebAddresses) {
  struct Case {
    const char* url;
    bool web;
  };
  for (const Case& c :
       {Case{"https://example.org/a?b=c", true}, Case{"HTTP://example.org", true}, Case{"http://", false},
        Case{"https:", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
        Case{"-help", false}, Case{"", false}, Case{"https://example.org/a b", false},
        Case{"https://example.org/\n--x", false}, Case{"https://example.org/\x7f", false}})
    EXPECT_EQ(IGraphics::IsWebURL(c.url), c.web) << c.url;
  EXPECT_FALSE(IGraphics::IsWebURL(nullptr));
}

#ifdef __linux__
// The Linux editor hands a web address to xdg-open as its one argument; a
// stand-in xdg-open on PATH writes down what it was given.
TEST(GraphicsURL, LinuxStartsXdgOpenWithTheAddressAlone) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder;
  // leftovers under the same name are removed first.
  const fs::path dir = fs::temp_directory_path() / ("kit-xdg-open-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path log = dir / "args";
  {
    // The inner block closes the file before it is run, so the script is complete on disk.
    std::ofstream script(dir / "xdg-open");
    // Writes one argument per line to a temporary file and then renames it. The test waits for the
    // final name, so it cannot read a file that is half written.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << (dir / "args.tmp").string() << "\nmv "
           << (dir / "args.tmp").string() << " " << log.string() << "\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder comes first, so its xdg-open is found before an installed one. The old PATH stays
  // behind it because the script itself needs mv.
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  RecordingDelegate dlg;
  IGraphicsLinux g(dlg, 100, 100);
  const auto argsSeen = [&] {
    // The program runs on its own after OpenURL returns, so the test polls for the file, at most
    // 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !fs::exists(log); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  };
  EXPECT_FALSE(g.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(g.OpenURL("https://example.org/\n--version"));
  EXPECT_FALSE(fs::exists(log)) << "nothing started for a refused address";
  // The characters ?, & and ' mean something to a shell. That they arrive unchanged, on a single
  // line, shows that the address was passed as one argument and not through a command line.
  EXPECT_TRUE(g.OpenURL("https://example.org/a?b=c&d='e'"));
  EXPECT_EQ(argsSeen(), "https://example.org/a?b=c&d='e'\n");
  EXPECT_EQ(g.LastOpenedURL(), "https://example.org/a?b=c&d='e'");

  // The environment belongs to the whole test process, so PATH is put back for the tests that
  // follow.
  setenv("PATH", oldPath.c_str(), 1);
  fs::remove_all(dir);
}
#endif

}  // namespace
