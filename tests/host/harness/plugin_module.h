#pragma once

#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

namespace vst3_host {

// A VST3 bundle's module, opened with dlopen (LoadLibrary on Windows). Holds
// one reference to the module's factory and calls the entry and exit
// functions around its life.
class PluginModule {
 public:
  // Path of the .so inside a Linux bundle folder.
  static std::string sharedObjectPath(const std::string& bundlePath);
  // Null (with `error` set) when the file cannot be opened or lacks an export.
  static std::unique_ptr<PluginModule> load(const std::string& bundlePath, std::string& error);

  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  Steinberg::IPluginFactory* factory() const { return mFactory; }
  // The raw exports, for tests of the entry points themselves.
  bool callModuleEntry();
  bool callModuleExit();
  Steinberg::IPluginFactory* callGetPluginFactory();
  void* symbol(const char* name) const;
  // Names of the platform's entry points.
  static const char* entryName();
  static const char* exitName();

 private:
  PluginModule() = default;

  void* mHandle = nullptr;
  Steinberg::IPluginFactory* mFactory = nullptr;
#ifdef _WIN32
  bool (*mEntry)() = nullptr;  // InitDll
#else
  bool (*mEntry)(void*) = nullptr;  // ModuleEntry
#endif
  bool (*mExit)() = nullptr;
  Steinberg::IPluginFactory* (*mGetFactory)() = nullptr;
};

}  // namespace vst3_host
