#include "kit/igraphics/platform/win/module_resource_locator.h"

namespace iplug::igraphics {

ModuleResourceLocator::ModuleResourceLocator(HMODULE module) : module_(module) {}

std::wstring ModuleResourceLocator::ResourceName(const std::string& name) {
  // Names are ASCII file names; anything else cannot name a resource here.
  std::wstring upper;
  upper.reserve(name.size());
  for (unsigned char c : name) {
    if (c == 0 || c >= 0x80) return std::wstring();
    upper.push_back(static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return upper;
}

bool ModuleResourceLocator::Load(const std::string& name, std::vector<unsigned char>& bytes) const {
  const std::wstring resource = ResourceName(name);
  // A name starting with '#' would be read as a numeric id.
  if (module_ == nullptr || resource.empty() || resource[0] == L'#') return false;
  HRSRC info = FindResourceW(module_, resource.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (info == nullptr) return false;
  const DWORD size = SizeofResource(module_, info);
  HGLOBAL loaded = LoadResource(module_, info);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr && size != 0) return false;
  const auto* first = static_cast<const unsigned char*>(data);
  bytes.assign(first, first + size);
  return true;
}

}  // namespace iplug::igraphics
