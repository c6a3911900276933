/*
 * Acts as the host on its own X connection: it maps a parent window, lists and reads what appears
 * inside it, and injects pointer and key input through XTest. XSync after a request makes the
 * server process it before the caller goes on; QueueClickAt leaves that out, and Sync completes
 * it. The display stays null when no server answers, and the other methods use it as it is, so
 * callers have to ask Ok first.
 */
#include "tests/kit/igraphics_platform/x11_test_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <fstream>

namespace test_host {

X11TestDisplay::X11TestDisplay() {
  mDisplay = XOpenDisplay(nullptr);
  if (!mDisplay) return;
  const int screen = DefaultScreen(mDisplay);
  mParent = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0, kParentWidth, kParentHeight, 0,
                                BlackPixel(mDisplay, screen), BlackPixel(mDisplay, screen));
  XSelectInput(mDisplay, mParent, KeyPressMask);
  XMapWindow(mDisplay, mParent);
  // XSetInputFocus fails with an error on a window that is not viewable, so the mapping has to be
  // processed first.
  XSync(mDisplay, False);
  XSetInputFocus(mDisplay, mParent, RevertToParent, CurrentTime);
  XSync(mDisplay, False);
}

X11TestDisplay::~X11TestDisplay() {
  if (!mDisplay) return;
  // DestroyParent sets mParent to 0, which keeps the window from being destroyed twice.
  if (mParent) XDestroyWindow(mDisplay, mParent);
  XCloseDisplay(mDisplay);
}

void X11TestDisplay::DestroyParent() {
  XDestroyWindow(mDisplay, mParent);
  XSync(mDisplay, False);
  mParent = 0;
}

std::vector<Window> X11TestDisplay::Children() const {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  // Without children the list is null and the count 0: the result is then empty and there is
  // nothing to free.
  if (XQueryTree(mDisplay, mParent, &root, &parent, &children, &count)) {
    result.assign(children, children + count);
    if (children) XFree(children);
  }
  return result;
}

// Pixel (x, y) lands at index y * width + x, so (5, 2) of a grab 600 wide is at 1205. Empty when
// XGetImage gives no image.
std::vector<std::uint32_t> X11TestDisplay::Grab(Window window, int width, int height) const {
  std::vector<std::uint32_t> pixels;
  XSync(mDisplay, False);
  XImage* image = XGetImage(mDisplay, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffu;
  XDestroyImage(image);
  return pixels;
}

void X11TestDisplay::Geometry(Window window, int& width, int& height) const {
  Window root = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, border = 0, depth = 0;
  XSync(mDisplay, False);
  XGetGeometry(mDisplay, window, &root, &x, &y, &w, &h, &border, &depth);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

void X11TestDisplay::MoveTo(Window window, int x, int y, unsigned long delayMs) {
  const int screen = DefaultScreen(mDisplay);
  int rootX = 0, rootY = 0;
  Window child = 0;
  // XTest takes root coordinates: (10, 20) in a window at (100, 50) of the root becomes (110, 70).
  XTranslateCoordinates(mDisplay, window, RootWindow(mDisplay, screen), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(mDisplay, screen, rootX, rootY, delayMs);
  XSync(mDisplay, False);
}

void X11TestDisplay::Button(unsigned button, bool press, unsigned long delayMs) {
  XTestFakeButtonEvent(mDisplay, button, press ? True : False, delayMs);
  XSync(mDisplay, False);
}

void X11TestDisplay::Click(unsigned button, unsigned long delayMs) {
  // The delay comes before the press; the release follows it with none.
  XTestFakeButtonEvent(mDisplay, button, True, delayMs);
  XTestFakeButtonEvent(mDisplay, button, False, 0);
  XSync(mDisplay, False);
}

void X11TestDisplay::QueueClickAt(Window window, int x, int y, unsigned button, unsigned long delayMs) {
  const int screen = DefaultScreen(mDisplay);
  int rootX = 0, rootY = 0;
  Window child = 0;
  // Only this translation waits for a reply. The three events after it stay in Xlib's buffer until
  // something flushes it, such as Sync or the translation of the next call.
  XTranslateCoordinates(mDisplay, window, RootWindow(mDisplay, screen), x, y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(mDisplay, screen, rootX, rootY, delayMs);
  XTestFakeButtonEvent(mDisplay, button, True, 0);
  XTestFakeButtonEvent(mDisplay, button, False, 0);
}

void X11TestDisplay::Sync() const { XSync(mDisplay, False); }

void X11TestDisplay::Key(unsigned long keysym) {
  // XTest works with key codes, and no modifier is pressed here, so the keysym of a capital letter
  // types the small one.
  const KeyCode code = XKeysymToKeycode(mDisplay, keysym);
  XTestFakeKeyEvent(mDisplay, code, True, 0);
  XTestFakeKeyEvent(mDisplay, code, False, 0);
  XSync(mDisplay, False);
}

// Adds up the counts of every client, this connection included: two clients with 3 and 5 windows
// and one graphics context each give 2 clients and 10 resources. Zeros when the query fails.
X11TestDisplay::ServerResources X11TestDisplay::CountResources() const {
  ServerResources result;
  int count = 0;
  XResClient* clients = nullptr;
  if (!XResQueryClients(mDisplay, &count, &clients)) return result;
  result.clients = count;
  for (int i = 0; i < count; ++i) {
    int types = 0;
    XResType* perType = nullptr;
    if (XResQueryClientResources(mDisplay, clients[i].resource_base, &types, &perType)) {
      for (int t = 0; t < types; ++t) result.resources += perType[t].count;
      XFree(perType);
    }
  }
  XFree(clients);
  return result;
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  // Both fields count pages, so 2500 resident pages of 4096 bytes give 10240000. The values stay 0
  // when the file cannot be read.
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace test_host
