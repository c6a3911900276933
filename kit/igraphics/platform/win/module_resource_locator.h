#pragma once

#include "kit/igraphics/resource_locator.h"

#include <windows.h>

#include <string>
#include <vector>

namespace iplug::igraphics {

// Loads resources from a module's own resource table: the resource named by
// the upper-cased file name ("Knob@2x.png" -> "KNOB@2X.PNG"), of type RCDATA,
// as a generated .rc file declares them.
class ModuleResourceLocator final : public IResourceLocator {
 public:
  // `module` is the handle the module was loaded with (for a plug-in, the
  // one its InitDll keeps); null finds nothing.
  explicit ModuleResourceLocator(HMODULE module);

  bool Load(const std::string& name, std::vector<unsigned char>& bytes) const override;

  // The resource name a file name is looked up by.
  static std::wstring ResourceName(const std::string& name);

 private:
  HMODULE module_;
};

}  // namespace iplug::igraphics
