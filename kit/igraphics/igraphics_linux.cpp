/*
 * Ties the drawing surface to Linux: resources come from the bundle of the loaded module, located
 * through the address of this code, and web links go to xdg-open. The constructor installs the
 * locator, so it is in place before a caller can load a bitmap, font or SVG.
 */
#include "kit/igraphics/igraphics_linux.h"

#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <memory>
#include <thread>

#include "kit/igraphics/folder_resource_locator.h"

namespace iplug::igraphics {
namespace {

std::string Parent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

IGraphicsLinux::IGraphicsLinux(IGEditorDelegate& dlg, int w, int h, int fps, float scale)
    : IGraphics(dlg, w, h, fps, scale) {
  const std::string folder = ModuleResourceFolder();
  if (folder.empty()) ResourceMessage("the module's own file cannot be found: no resource folder");
  SetResourceLocator(std::make_shared<FolderResourceLocator>(folder.empty() ? std::string("/nonexistent") : folder));
}

bool IGraphicsLinux::OpenURL(const char* url) {
  IGraphics::OpenURL(url);
  if (!IsWebURL(url)) return false;
  char program[] = "xdg-open";
  std::string address(url);
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns an error number, so 0 means only that the process
  // started, not that a page opened.
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands over to the browser and ends: collect it off this thread.
  std::thread([pid] {
    // Without this wait the ended child would stay a zombie while the host runs.
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

std::string IGraphicsLinux::ResourceFolderForModule(const std::string& modulePath) {
  if (modulePath.empty()) return {};
  // <bundle>/Contents/<arch>-linux/<name>.so -> <bundle>/Contents/Resources
  return Parent(Parent(modulePath)) + "/Resources";
}

std::string IGraphicsLinux::ModuleResourceFolder() {
  Dl_info info{};
  // dladdr reports the file mapped at this function's address, so a plug-in finds its own .so and
  // not the host's executable.
  if (!dladdr(reinterpret_cast<void*>(&IGraphicsLinux::ModuleResourceFolder), &info) || !info.dli_fname ||
      !info.dli_fname[0])
    return {};
  return ResourceFolderForModule(info.dli_fname);
}

}  // namespace iplug::igraphics
