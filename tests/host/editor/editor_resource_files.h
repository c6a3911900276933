// The files the editor loads by name, as the bundle (Linux) or the module's
// resource table (Windows) must hold them.
#pragma once

namespace editor_resources {

inline constexpr const char* kLoadedByName[] = {
    "Background.jpg",        "Background@2x.jpg",      "Background@3x.jpg",        "Lines.png",
    "Lines@2x.png",          "Lines@3x.png",           "KnobBackground.png",       "KnobBackground@2x.png",
    "KnobBackground@3x.png", "SlideSwitchHandle.png",  "SlideSwitchHandle@2x.png", "SlideSwitchHandle@3x.png",
    "MeterBackground.png",   "MeterBackground@2x.png", "MeterBackground@3x.png",   "Help.svg",
    "Roboto-Regular.ttf",    "Michroma-Regular.ttf",
};

// Kept beside the fonts in the Linux bundle.
inline constexpr const char* kFontLicences[] = {"Roboto-LICENSE.txt", "Michroma-LICENSE.txt"};

}  // namespace editor_resources
