#pragma once

#include <memory>
#include <string>

namespace iplug::igraphics {

// A decoded image as the drawing backend holds it (defined in the backend).
class APIBitmap;
// A parsed vector image (defined in the backend).
class SVGHolder;

// A handle to a loaded image: its frames, orientation and the scale its
// pixels were made for. Width and height are in points, of the whole image.
// An empty handle (no image) draws nothing.
class IBitmap {
 public:
  IBitmap() = default;
  IBitmap(std::shared_ptr<const APIBitmap> bitmap, int nFrames, bool framesAreHorizontal, const char* name);

  // Size in points (pixels divided by the image's scale).
  int W() const { return mW; }
  int H() const { return mH; }
  // Size of one frame in points.
  int FW() const { return mFramesAreHorizontal ? mW / mN : mW; }
  int FH() const { return mFramesAreHorizontal ? mH : mH / mN; }
  int N() const { return mN; }
  bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
  // The scale the pixels were made for (2 for an "@2x" file).
  int GetScale() const;
  const char* GetResourceName() const { return mResourceName.c_str(); }
  bool IsValid() const { return mBitmap != nullptr; }
  const APIBitmap* GetAPIBitmap() const { return mBitmap.get(); }

 private:
  std::shared_ptr<const APIBitmap> mBitmap;
  int mW = 0;
  int mH = 0;
  int mN = 1;
  bool mFramesAreHorizontal = false;
  std::string mResourceName;
};

// A handle to a parsed SVG image; drawn as paths, sharp at every scale.
class ISVG {
 public:
  ISVG() = default;
  explicit ISVG(std::shared_ptr<const SVGHolder> holder) : mHolder(std::move(holder)) {}
  float W() const;
  float H() const;
  bool IsValid() const { return mHolder != nullptr; }
  const SVGHolder* GetHolder() const { return mHolder.get(); }

 private:
  std::shared_ptr<const SVGHolder> mHolder;
};

}  // namespace iplug::igraphics
