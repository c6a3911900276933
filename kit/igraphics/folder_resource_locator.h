#pragma once

#include <string>
#include <vector>

#include "kit/igraphics/resource_locator.h"

namespace iplug::igraphics {

// Resources as files in one folder; names with a path separator or ".."
// are refused.
class FolderResourceLocator final : public IResourceLocator {
 public:
  explicit FolderResourceLocator(std::string folder) : mFolder(std::move(folder)) {}
  bool Load(const std::string& name, std::vector<unsigned char>& bytes) const override;
  const std::string& Folder() const { return mFolder; }

 private:
  std::string mFolder;
};

// Resources held in memory, by name (tests and generated content).
class MemoryResourceLocator final : public IResourceLocator {
 public:
  void Add(const std::string& name, std::vector<unsigned char> bytes);
  bool Load(const std::string& name, std::vector<unsigned char>& bytes) const override;

 private:
  std::vector<std::pair<std::string, std::vector<unsigned char>>> mItems;
};

}  // namespace iplug::igraphics
