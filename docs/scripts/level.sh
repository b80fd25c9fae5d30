#!/usr/bin/env bash
# docs/level.png: a small level as the QBasic text of tsl map draws it (on the checker's model of
# SCREEN 13) beside Tiled's own picture of the map (tmxrasterizer), made by the test that holds
# the two equal.
set -euo pipefail
build=$(cd "$1" && pwd)
docs=$(cd "$(dirname "$0")/.." && pwd)
TESSELO_LEVEL_PICTURE="$docs/level.png" "$build/tsl_tests" --gtest_filter='TiledTest.TheGuidesLevel' \
  --gtest_brief=1 >/dev/null
