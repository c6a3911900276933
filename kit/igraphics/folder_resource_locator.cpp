/*
 * Loads named resources as bytes, either from files in one folder or from a list in memory. Both
 * report a missing name with false and an empty result.
 */
#include "kit/igraphics/folder_resource_locator.h"

#include <fstream>
#include <iterator>

namespace iplug::igraphics {

bool FolderResourceLocator::Load(const std::string& name, std::vector<unsigned char>& bytes) const {
  bytes.clear();
  // Refuses "img/a.png", and also a harmless-looking "a..b", since two dots are rejected anywhere
  // in the name.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return false;
  std::ifstream file(mFolder + "/" + name, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(); a read error does.
  return !file.bad();
}

void MemoryResourceLocator::Add(const std::string& name, std::vector<unsigned char> bytes) {
  // Replacing in place keeps each name unique, so Load can stop at the first match.
  for (auto& item : mItems) {
    if (item.first == name) {
      item.second = std::move(bytes);
      return;
    }
  }
  mItems.emplace_back(name, std::move(bytes));
}

bool MemoryResourceLocator::Load(const std::string& name, std::vector<unsigned char>& bytes) const {
  for (const auto& item : mItems) {
    if (item.first == name) {
      bytes = item.second;
      return true;
    }
  }
  bytes.clear();
  return false;
}

}  // namespace iplug::igraphics
