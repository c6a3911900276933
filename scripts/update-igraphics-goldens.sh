#!/usr/bin/env bash
# Redraws the kit's control pictures into tests/fixtures/igraphics/ and
# writes a contact sheet of them (default build/igraphics-contact-sheet.png).
# Look at the sheet before committing new goldens.
#
# Usage: scripts/update-igraphics-goldens.sh [build folder] [sheet.png]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
sheet=${2:-$dir/igraphics-contact-sheet.png}
cmake --build "$dir" --target kit_igraphics_tests
tests=$dir/tests/kit/igraphics/kit_igraphics_tests
KIT_UPDATE_GOLDENS=1 "$tests" --gtest_filter='Controls/Pictures.*' >/dev/null
KIT_CONTACT_SHEET="$sheet" "$tests" --gtest_filter='PictureComparison.ContactSheet'
echo "goldens in tests/fixtures/igraphics/, contact sheet in $sheet"
