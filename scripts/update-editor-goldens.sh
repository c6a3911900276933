#!/usr/bin/env bash
# Redraws the pictures of the editor's own controls into tests/fixtures/editor/
# and writes a contact sheet of them (default build/editor-contact-sheet.png).
# Look at the sheet, at 1x and 2x, before committing new goldens.
#
# Usage: scripts/update-editor-goldens.sh [build folder] [sheet.png]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
sheet=${2:-$dir/editor-contact-sheet.png}
cmake --build "$dir" --target velkor_editor_tests
bash scripts/fetch-fonts.sh "$dir/tests/editor/fonts" >/dev/null
tests=$dir/tests/editor/velkor_editor_tests
mkdir -p tests/fixtures/editor
EDITOR_UPDATE_GOLDENS=1 "$tests" --gtest_filter='Controls/EditorPictures.*:Scales/EditorLayoutPicture.*' >/dev/null
EDITOR_CONTACT_SHEET="$sheet" "$tests" --gtest_filter='EditorPictureStates.ContactSheet'
echo "goldens in tests/fixtures/editor/, contact sheet in $sheet"
