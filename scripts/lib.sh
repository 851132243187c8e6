# Shared by scripts/run and scripts/test: repository root, job count, and
# configure-and-build of one preset.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"

step() { printf '\n== %s\n' "$*"; }

# build_preset NAME: configure (once) and build one CMake preset.
build_preset() {
  local preset="$1"
  step "build $preset"
  cmake --preset "$preset" -S "$ROOT" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
}

# A throw-away Wine prefix for this run, booted once and shut down on exit.
start_wine() {
  export WINEPREFIX
  WINEPREFIX="$(mktemp -d /tmp/wc-wine.XXXXXX)"
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  step "wine prefix $WINEPREFIX"
  timeout 300 wineboot -i >/dev/null 2>&1
  trap stop_wine EXIT
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  WINEPREFIX=""
}
