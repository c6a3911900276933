/*
 * Builds what the editor tests share: a delegate with six parameters, a graphics object that reads
 * from the artwork and font folders, and a raw meter record. The graphics object works on the
 * delegate and clock passed in, so the caller must keep both alive as long as it.
 */
#include "tests/editor/editor_test_support.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "kit/igraphics/folder_resource_locator.h"

namespace editor_test {

namespace {
// Looks in each folder in turn.
class FoldersLocator final : public IResourceLocator {
 public:
  explicit FoldersLocator(std::vector<std::string> folders) {
    for (auto& f : folders) mFolders.emplace_back(std::move(f));
  }
  bool Load(const std::string& name, std::vector<unsigned char>& bytes) const override {
    // The first folder that can load the name wins, so artwork goes before fonts.
    for (const FolderResourceLocator& f : mFolders)
      if (f.Load(name, bytes)) return true;
    return false;
  }

 private:
  std::vector<FolderResourceLocator> mFolders;
};
}  // namespace

// The indexes matter to the tests: Drive must stay 2 in the logged edits, and Tone's 5 of 0 to 10
// must give a knob value of 0.5.
EffectDelegate::EffectDelegate() : IGEditorDelegate(6) {
  GetParam(0)->InitDouble("Input", 0.0, -20.0, 20.0, 0.1, "dB");
  GetParam(1)->InitDouble("Tone", 5.0, 0.0, 10.0, 0.1);
  GetParam(2)->InitDouble("Drive", 1.0, 0.0, 10.0, 0.1);
  GetParam(3)->InitBool("Tight", false, "", IParam::kFlagsNone, "", "off", "on");
  GetParam(4)->InitBool("Clipping", false, "", IParam::kFlagsNone, "", "off", "on");
  GetParam(5)->InitDouble("Output", 5.0, 0.0, 10.0, 0.1);
}

std::string ArtworkDir() { return EDITOR_ARTWORK_DIR; }
std::string FontDir() { return EDITOR_FONT_DIR; }

std::shared_ptr<IResourceLocator> MakeEditorLocator() {
  return std::make_shared<FoldersLocator>(std::vector<std::string>{ArtworkDir(), FontDir()});
}

std::unique_ptr<RecordingGraphics> MakeEditorGraphics(EffectDelegate& dlg, ManualClock& clock, int w, int h) {
  auto g = std::make_unique<RecordingGraphics>(dlg, w, h, 60, 1.f);
  g->SetResourceLocator(MakeEditorLocator());
  // Captured by reference, so raising now in a test moves the time this object sees.
  g->SetClock([&clock] { return clock.now; });
  g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g->LoadFont("Michroma-Regular", "Michroma-Regular.ttf");
  g->EnableMouseOver(true);
  return g;
}

std::vector<unsigned char> MeterRecord(int tag, float peak, float average) {
  const std::int32_t head[3] = {tag, 1, 0};
  const float vals[2] = {peak, average};
  // Three 4-byte integers fill bytes 0 to 11 and two floats bytes 12 to 19, in the machine's own
  // byte order.
  std::vector<unsigned char> bytes(20);
  std::memcpy(bytes.data(), head, 12);
  std::memcpy(bytes.data() + 12, vals, 8);
  return bytes;
}

}  // namespace editor_test
