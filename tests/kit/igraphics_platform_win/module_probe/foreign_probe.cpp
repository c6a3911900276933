// A module in the VST3 layout that imports a DLL of its own, which the module
// check must refuse.

extern "C" __declspec(dllimport) int ProbeDependencyValue();

extern "C" __declspec(dllexport) bool InitDll() { return ProbeDependencyValue() == 1; }
extern "C" __declspec(dllexport) bool ExitDll() { return true; }
extern "C" __declspec(dllexport) void* GetPluginFactory() { return nullptr; }
