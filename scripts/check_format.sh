#!/usr/bin/env bash
# Fails when a tracked C++ file is not as clang-format (with the repository's .clang-format)
# would write it; the lines that differ are printed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cd "$top"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror ||
  { echo "Файли не за .clang-format (див. вище). / Files not as .clang-format writes them (see above)." >&2; exit 1; }
