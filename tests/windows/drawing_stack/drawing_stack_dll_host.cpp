// Loads the drawing-stack probe DLL and calls it (twice: the second call
// finds cairo and FreeType already set up).
// Usage: drawing_stack_dll_host <probe.dll> <font.ttf>

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <probe.dll> <font.ttf>\n", argv[0]);
    return 2;
  }
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == nullptr) {
    std::fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  using Probe = int (*)(const char*);
  auto probe = reinterpret_cast<Probe>(reinterpret_cast<void*>(GetProcAddress(module, "DrawingStackProbe")));
  if (probe == nullptr) {
    std::fprintf(stderr, "no DrawingStackProbe in %s\n", argv[1]);
    return 1;
  }
  int result = 0;
  for (int call = 1; call <= 2; ++call) {
    const int covered = probe(argv[2]);
    std::printf("call %d: %d pixels covered\n", call, covered);
    // "Drive" at 20 px covers a few hundred pixels of the 200 x 40 surface.
    if (covered < 100 || covered > 4000) result = 1;
  }
  FreeLibrary(module);
  return result;
}
