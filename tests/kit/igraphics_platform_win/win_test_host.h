#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pluginterfaces/gui/iplugview.h"

struct HWND__;

namespace test_host {

// A host's side of a Windows editor view for tests: a visible top-level
// parent window at the screen's top left, a message pump, input as the
// system delivers it (SendInput), pixel capture and resource counts.
class WinTestHost {
 public:
  static constexpr int kParentWidth = 800;
  static constexpr int kParentHeight = 600;

  WinTestHost();
  ~WinTestHost();
  WinTestHost(const WinTestHost&) = delete;
  WinTestHost& operator=(const WinTestHost&) = delete;

  bool Ok() const { return mParent != nullptr; }
  HWND__* Parent() const { return mParent; }
  // The one child window of the parent, null when there is none (or more).
  HWND__* Child() const;
  std::vector<HWND__*> Children() const;
  // Top-level windows of this thread besides the parent (tooltips, popups).
  std::vector<HWND__*> OtherTopLevelWindows() const;
  void DestroyParent();

  // Dispatches messages and timers for about this long.
  void PumpFor(int milliseconds);
  // Pumps until `done` holds or the limit passed; answers `done`.
  bool PumpUntil(const std::function<bool()>& done, int limitMilliseconds = 5000);

  // The window's pixels as 0x00RRGGBB, read from the screen (BitBlt from its
  // DC) or drawn on request (PrintWindow); empty when capturing failed.
  std::vector<std::uint32_t> Grab(HWND__* window, int width, int height) const;
  std::vector<std::uint32_t> Print(HWND__* window, int width, int height) const;

  // Input through the system, at client coordinates of `window`.
  void MoveTo(HWND__* window, int x, int y) const;
  void Button(bool left, bool down) const;
  void Click(HWND__* window, int x, int y) const;
  void Wheel(int clicks) const;  // positive: away from the user
  void Key(unsigned short virtualKey) const;

  // Keys the parent received (WM_KEYDOWN virtual keys and WM_CHAR units).
  const std::vector<unsigned>& ParentKeyDowns() const { return mKeyDowns; }
  const std::vector<unsigned>& ParentChars() const { return mChars; }
  void ClearReceived() {
    mKeyDowns.clear();
    mChars.clear();
  }

  // GDI and USER objects of this process (GetGuiResources; under wine,
  // which does not count them, GDI from its handle table and USER as the
  // windows of this thread), and its committed private memory.
  static long GdiObjects();
  static long UserObjects(const WinTestHost& host);
  static long PrivateBytes();
  static bool UnderWine();

  // The window procedure's part of this object.
  void Received(unsigned message, std::uintptr_t wParam);

 private:
  HWND__* mParent = nullptr;
  std::vector<unsigned> mKeyDowns;
  std::vector<unsigned> mChars;
};

// The host's frame around a view: records resize requests, answering them as
// a host would (or refusing, or never calling onSize, to stand for hosts that
// do that).
class WinTestPlugFrame : public Steinberg::IPlugFrame {
 public:
  enum class Resize { kAcceptAndSize, kAcceptWithoutSize, kRefuse };

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  Resize mResize = Resize::kAcceptAndSize;
  std::vector<Steinberg::ViewRect> mResizeRequests;
};

// Takes a view down as a host closing its editor does, and forgets it.
inline void CloseView(Steinberg::IPlugView*& view) {
  if (!view) return;
  view->removed();
  view->setFrame(nullptr);
  view->release();
  view = nullptr;
}

}  // namespace test_host
