// The Windows editor's hand-over of web addresses to the shell.
#include <gtest/gtest.h>

#include "kit/igraphics/igraphics_win.h"

namespace {

using namespace iplug::igraphics;

// Only web addresses reach the shell; anything else is refused before it.
TEST(WinOpenURL, OnlyWebAddressesAreHandedToTheShell) {
  IGEditorDelegate dlg{0};
  IGraphicsWin g(dlg, 100, 100);
  for (const char* refused :
       {"file:///C:/Windows/win.ini", "cmd.exe", "javascript:alert(1)", "", "https://example.org/a b"}) {
    EXPECT_FALSE(g.OpenURL(refused)) << refused;
    EXPECT_EQ(g.LastOpenedURL(), refused);
  }
}

}  // namespace
