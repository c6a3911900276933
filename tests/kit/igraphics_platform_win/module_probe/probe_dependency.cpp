// A DLL that is not part of Windows.
extern "C" __declspec(dllexport) int ProbeDependencyValue() { return 1; }
