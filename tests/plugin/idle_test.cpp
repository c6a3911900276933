/*
 * Covers the effect's work outside the audio callback: emptying the meter queues on idle, taking
 * colour messages and creating the graphics object. Processing fills the two senders and OnIdle
 * empties them even when no editor is there to receive the records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "kit/igraphics/igraphics.h"

#include "tests/plugin/velkor_test_support.h"

using velkor_test::Instance;

namespace {

TEST(VelkorIdle, IdleDrainsBothMetersAndKeepsTheNoticeFlagWithoutAnEditor) {
  Instance inst;
  inst.Setup(48000.0, 512);
  auto in = velkor_test::TestSignal(2, 512, 48000.0);
  std::vector<std::vector<double>> out(2, std::vector<double>(512));
  // Records have to be waiting first, or the zero counts after OnIdle would prove nothing.
  for (int i = 0; i < 4; ++i) inst.Process(in, out, 512);
  EXPECT_GT(inst.effect().InputSender().NumWaiting(), 0);
  EXPECT_GT(inst.effect().OutputSender().NumWaiting(), 0);
  ASSERT_EQ(inst.effect().GetUI(), nullptr);
  inst.effect().OnIdle();
  EXPECT_EQ(inst.effect().InputSender().NumWaiting(), 0);
  EXPECT_EQ(inst.effect().OutputSender().NumWaiting(), 0);
  EXPECT_TRUE(inst.effect().NoticeCheckPending());
  EXPECT_EQ(inst.effect().DeliveredControlMessages(), 0u) << "no editor, nothing delivered";
}

TEST(VelkorIdle, EditorOpeningRaisesTheNoticeFlag) {
  Instance inst;
  inst.effect().OnUIOpen();
  EXPECT_TRUE(inst.effect().NoticeCheckPending());
}

TEST(VelkorIdle, ColourMessagesAreStoredOtherTagsRefused) {
  Instance inst;
  Velkor& v = inst.effect();
  const char text[] = "#3366CC";
  // sizeof counts the terminator, so the payload is 8 bytes for 7 characters.
  EXPECT_TRUE(v.OnMessage(1, -1, sizeof(text), text));
  EXPECT_STREQ(v.ColorCodeText(), "#3366CC");
  // An empty payload is accepted with a null pointer and clears the stored text.
  EXPECT_TRUE(v.OnMessage(1, 7, 0, nullptr));
  EXPECT_STREQ(v.ColorCodeText(), "");
  const char unterminated[4] = {'#', 'A', 'B', 'C'};
  EXPECT_TRUE(v.OnMessage(1, -1, 4, unterminated));
  EXPECT_STREQ(v.ColorCodeText(), "#ABC") << "never read past the payload";
  for (int tag : {0, 2, -1}) EXPECT_FALSE(v.OnMessage(tag, -1, sizeof(text), text));
  // The refused messages carried the longer text, so this shows that a refusal leaves the stored
  // one alone.
  EXPECT_STREQ(v.ColorCodeText(), "#ABC");
}

TEST(VelkorIdle, EveryEditorSizeIsSupported) {
  Instance inst;
  for (auto [w, h] : {std::pair{600, 400}, std::pair{300, 200}, std::pair{5000, 1}, std::pair{0, 0}})
    EXPECT_TRUE(inst.effect().OnHostRequestingSupportedViewConfiguration(w, h));
  EXPECT_TRUE(static_cast<bool>(inst.effect().mMakeGraphicsFunc));
  EXPECT_TRUE(static_cast<bool>(inst.effect().mLayoutFunc));
  // The factory function returns an owning raw pointer. Destroying the object must also detach it
  // from the effect, or GetUI would keep a dangling pointer.
  std::unique_ptr<iplug::igraphics::IGraphics> graphics(inst.effect().mMakeGraphicsFunc());
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(inst.effect().GetUI(), graphics.get()) << "the graphics object attaches itself";
  EXPECT_EQ(graphics->Width(), 600);
  EXPECT_EQ(graphics->Height(), 400);
  EXPECT_EQ(graphics->FPS(), 60);
  EXPECT_EQ(graphics->GetDrawScale(), 1.f);
  graphics.reset();
  EXPECT_EQ(inst.effect().GetUI(), nullptr);
}

}  // namespace
