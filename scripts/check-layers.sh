#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own. The layers, from the
# bottom: platform/ (the system and the serial library), core/ (module services and shared
# state), search/ (the main and search windows), panels/ and tools/ (may include anything below
# them). sim/ (the simulator) may include core/ and platform/. core/main.cpp is the program's
# entry point and puts the layers together, so it may include any of them.
#   scripts/check-layers.sh [SOURCE_ROOT]      (the repository by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

allowed_for() {
  case "$1" in
    platform) echo "platform" ;;
    core) echo "core platform" ;;
    sim) echo "sim core platform" ;;
    search) echo "search core platform" ;;
    panels | tools) echo "panels tools search core platform" ;;
    *) echo "" ;;
  esac
}

status=0
for layer in platform core sim search panels tools; do
  [ -d "$layer" ] || continue
  allowed=$(allowed_for "$layer")
  while IFS= read -r -d '' file; do
    [ "$file" = "core/main.cpp" ] && continue
    # Project includes only: #include "layer/..." with a known top folder.
    while IFS=: read -r line target; do
      top=${target%%/*}
      case "$top" in platform | core | sim | search | panels | tools) ;; *) continue ;; esac
      case " $allowed " in
        *" $top "*) ;;
        *)
          echo "$file:$line: $layer/ must not include $target" >&2
          status=1
          ;;
      esac
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" |
      sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' \) -print0)
done
if [ "$status" -ne 0 ]; then
  echo "Upward includes found: a layer may include only the layers below it." >&2
fi
exit "$status"
