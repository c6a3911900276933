// The SVG parser's implementation, in a file of its own.
#define NANOSVG_IMPLEMENTATION
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nanosvg/nanosvg.h>
