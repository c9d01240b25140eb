#!/usr/bin/env bash
# Fails when a source includes a header of a higher folder than its own. The folders from the
# bottom up, one layer a line; folders on one line are peers and include none of each other.
# A file belongs to the longest folder of the list its path starts with; tests/, bench/ and
# fuzz/ stand above everything and are not checked. New files count before they are added.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

layers='
platform
platform/system
platform/db
platform/sheet platform/script
platform/widgets
platform/report
platform/report/designer
helpers
data
data/import
reference estimates reporting
app
'

cd "$top"
# grep fails on a batch of files with no include at all; that is no finding.
{ git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' ':!tests/' ':!bench/' ':!fuzz/' |
  xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true; } |
  awk -v layers="$layers" '
    BEGIN {
      n = split(layers, lines, "\n"); rank = 0
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        m = split(lines[i], names, " ")
        for (j = 1; j <= m; j++) level[names[j]] = rank
        rank++
      }
    }
    # The longest listed folder that holds the path, or "" for one outside the list.
    function layer(path,    dir) {
      dir = path
      while (sub(/\/[^\/]*$/, "", dir)) if (dir in level) return dir
      return ""
    }
    {
      split($0, parts, ":"); file = parts[1]; line = parts[2]
      header = $0; sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      from = layer(file); to = layer(header)
      if (from == "" || to == "" || to == from) next
      if (level[to] >= level[from]) {
        printf "%s:%s: %s (%s) includes %s (%s), which is not below it\n", file, line, file, from, header, to
        bad++
      }
    }
    END { exit bad > 0 }
  ' || { echo "Включення всупереч шарам (див. scripts/check_includes.sh). / Includes against the layers (see scripts/check_includes.sh)." >&2; exit 1; }
