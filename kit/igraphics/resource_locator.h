#pragma once

#include <string>
#include <vector>

namespace iplug::igraphics {

// Where the editor's resources come from: a folder on Linux, the module's
// own resources on Windows.
class IResourceLocator {
 public:
  virtual ~IResourceLocator() = default;
  // Fills bytes with the named resource ("Knob@2x.png"); false when missing.
  virtual bool Load(const std::string& name, std::vector<unsigned char>& bytes) const = 0;
};

}  // namespace iplug::igraphics
