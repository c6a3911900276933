// Draws the effect's editor offscreen in fixed states (as it opens, knobs
// moved, a switch on, the about box open; scales 1 and 2) over the bundle's
// own resources, to compare one platform's pictures with another's.
//   velkor_editor_states write <folder>
//       writes editor-<state>@<scale>x.png for every state
//   velkor_editor_states check <folder> <golden folder>
//       draws every state and compares it with the picture of the same name
//       in <folder>; the states as the editor opens also with the committed
//       editor@<scale>x.png in <golden folder>. A pixel passes when no channel
//       differs by more than the golden tolerance.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/velkor_layout.h"
#include "kit/igraphics/igraphics.h"
#include "plugin/velkor.h"
#include "plugin/velkor_config.h"
#include "tests/kit/igraphics/golden_support.h"

#ifdef _WIN32
#include <windows.h>

#include "kit/igraphics/platform/win/cairo_startup_win.h"
#include "kit/igraphics/platform/win/module_resource_locator.h"
#else
#include "kit/igraphics/folder_resource_locator.h"
#endif

namespace {

using namespace iplug::igraphics;
using namespace velkor;

struct Setting {
  int param;
  double plain;
};

struct EditorState {
  const char* name;
  std::vector<Setting> settings;
  bool openAbout;
  bool opening;  // the editor as it opens, which the committed goldens show
};

const std::vector<EditorState>& States() {
  static const std::vector<EditorState> states = {
      {"default", {}, false, true},
      {"knobs", {{kParamInput, -7.5}, {kParamDrive, 8.2}, {kParamTone, 2.5}, {kParamOutput, 9.0}}, false, false},
      {"switch", {{kParamTight, 1.0}}, false, false},
      {"about", {}, true, false},
  };
  return states;
}

// The resources as the built bundle holds them: the RCDATA table of the
// Windows module, the Resources folder of the Linux bundle.
class BundleResources {
 public:
  BundleResources() {
#ifdef _WIN32
    mModule = LoadLibraryExA(VELKOR_EDITOR_STATES_MODULE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (mModule) mLocator = std::make_shared<ModuleResourceLocator>(mModule);
#else
    mLocator = std::make_shared<FolderResourceLocator>(VELKOR_EDITOR_STATES_RESOURCES);
#endif
  }
  ~BundleResources() {
#ifdef _WIN32
    if (mModule) FreeLibrary(mModule);
#endif
  }
  BundleResources(const BundleResources&) = delete;
  BundleResources& operator=(const BundleResources&) = delete;

  const std::shared_ptr<IResourceLocator>& Locator() const { return mLocator; }

 private:
#ifdef _WIN32
  HMODULE mModule = nullptr;
#endif
  std::shared_ptr<IResourceLocator> mLocator;
};

std::string FileName(const EditorState& state, int scale) {
  return std::string("editor-") + state.name + "@" + std::to_string(scale) + "x.png";
}

// Draws one state, and writes it to `png` unless that is empty; false with
// a message when a resource was missing or the file could not be written.
bool Draw(const BundleResources& resources, const EditorState& state, int scale, kit_test::Image& out,
          std::string& error, const std::string& png = {}) {
  iplug::InstanceInfo info;
  info.startIdleTimer = false;
  auto* effect = new Velkor(info);
  for (const Setting& s : state.settings) effect->GetParam(s.param)->Set(s.plain);
  bool ok = true;
  {
    double now = 1000.0;
    IGraphics graphics(*effect, 600, 400, 60, 1.f);
    graphics.SetClock([&now] { return now; });
    graphics.SetResourceLocator(resources.Locator());
    graphics.SetScreenScale(static_cast<float>(scale));
    velkor::LayoutEditor(&graphics);
    effect->SendCurrentParamValuesFromDelegate();
    graphics.OnFrame();
    if (state.openAbout) {
      // A click on the help button, then the fade runs its course.
      const IMouseMod left(true);
      graphics.OnMouseDown(555.f, 45.f, left);
      graphics.OnMouseUp(555.f, 45.f, left);
      graphics.OnFrame();
      now += 2000.0;
      graphics.OnFrame();
      const IControl* about = graphics.GetControlWithTag(kCtrlTagAboutBox);
      if (!about || about->IsHidden()) {
        error += "the help button did not open the about box\n";
        ok = false;
      }
    }
    for (const std::string& message : graphics.ResourceMessages()) {
      error += message + "\n";
      ok = false;
    }
    out = kit_test::Capture(graphics);
    if (ok && !png.empty() && !graphics.WritePNG(png.c_str())) {
      error += "cannot write the picture\n";
      ok = false;
    }
  }
  effect->release();
  return ok;
}

int Write(const std::string& folder) {
  BundleResources resources;
  int status = 0;
  for (const EditorState& state : States())
    for (int scale : {1, 2}) {
      kit_test::Image image;
      std::string error;
      const std::string path = folder + "/" + FileName(state, scale);
      if (!Draw(resources, state, scale, image, error, path)) {
        std::fprintf(stderr, "%s: %s", path.c_str(), error.c_str());
        status = 1;
      }
    }
  return status;
}

// Prints the comparison; true when every pixel passes.
bool Compare(const kit_test::Image& drawn, const std::string& path) {
  const kit_test::Image want = kit_test::ReadPNG(path);
  if (want.w == 0) {
    std::printf("%s: missing or unreadable\n", path.c_str());
    return false;
  }
  const long bad = kit_test::CountBadPixels(drawn, want);
  if (bad < 0) {
    std::printf("%s: %d x %d, drawn %d x %d\n", path.c_str(), want.w, want.h, drawn.w, drawn.h);
    return false;
  }
  int largest = 0;
  for (std::size_t i = 0; i < want.px.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((drawn.px[i] >> shift) & 0xff) - static_cast<int>((want.px[i] >> shift) & 0xff);
      largest = std::max(largest, d < 0 ? -d : d);
    }
  std::printf("%s: %ld pixels past the tolerance of %d, largest channel difference %d\n", path.c_str(), bad,
              kit_test::kGoldenTolerance, largest);
  return bad == 0;
}

int Check(const std::string& folder, const std::string& goldens) {
  BundleResources resources;
  if (!resources.Locator()) {
    std::printf("the bundle's resources cannot be opened\n");
    return 1;
  }
  int status = 0;
  int drawnStates = 0;
  for (const EditorState& state : States())
    for (int scale : {1, 2}) {
      kit_test::Image image;
      std::string error;
      if (!Draw(resources, state, scale, image, error)) {
        std::printf("%s: %s", FileName(state, scale).c_str(), error.c_str());
        status = 1;
        continue;
      }
      ++drawnStates;
      if (!Compare(image, folder + "/" + FileName(state, scale))) status = 1;
      if (state.opening && !Compare(image, goldens + "/editor@" + std::to_string(scale) + "x.png")) status = 1;
    }
  std::printf("%d states drawn and compared\n", drawnStates);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  StartCairo();  // the static cairo's one-time set-up
#endif
  if (argc == 3 && std::strcmp(argv[1], "write") == 0) return Write(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "check") == 0) return Check(argv[2], argv[3]);
  std::fprintf(stderr, "usage: %s write <folder> | check <folder> <golden folder>\n", argv[0]);
  return 2;
}
