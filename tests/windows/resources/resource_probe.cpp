// A DLL that holds only resources (and one function, so it has code to load).
extern "C" __declspec(dllexport) int ResourceProbe() { return 1; }
