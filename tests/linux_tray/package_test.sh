#!/usr/bin/env bash
# The Debian package as a user gets it: cpack makes it from the build, its
# contents and dependencies are what a Debian 12 user installs (apt would
# accept it), and the program unpacked from it (dpkg-deb -x, no root, no
# system change) starts on the private desktop (run_on_desktop.sh) and finds
# its pack and its tray.
#   package_test.sh BUILD_DIR DESKTOP_DIR
set -euo pipefail
build="$1" desktop="$2"
work="$desktop/package"
source "$(dirname "$0")/windows.sh"
fail() { echo "FAIL [package]: $*"; exit 1; }
program_pid=""
cleanup() {
  [ -n "$program_pid" ] || return 0
  kill "$program_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$program_pid" 2>/dev/null || true
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work/out"
(cd "$build" && timeout 300 cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -n3 "$work/cpack.log")"
deb=$(ls "$work/out"/windcourier_*_amd64.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "cpack made no windcourier_*_amd64.deb"

# What the user gets, file by file.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(
  /usr/bin/windcourier
  /usr/lib/windcourier/http.dll
  /usr/share/windcourier/textures_pack.db
  /usr/share/windcourier/textures_pack.pl
  /usr/share/windcourier/notify.wav
  /usr/share/applications/windcourier.desktop
  /usr/share/man/man1/windcourier.1.gz
  /usr/share/doc/windcourier/README.md
  /usr/share/doc/windcourier/copyright
  /usr/share/doc/windcourier/changelog.Debian.gz
  /usr/share/doc/windcourier/examples/windcourier.ini
)
for size in 16 22 24 32 48 64 128 256; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/windcourier.png"); done
for f in "${expected[@]}"; do grep -qx "$f" "$work/contents" || fail "the package lacks $f"; done
# Nothing outside /usr, and nothing of the build (tests, the simulator, the pack tool).
grep -v '^/usr/' "$work/contents" | grep -vx '/' | grep . && fail "the package puts files outside /usr"
grep -E 'sim|pack$|test' "$work/contents" | grep -v textures_pack && fail "the package carries build tools"

# Its dependencies: the libraries it links, Qt's X11 plugin, and each known to apt.
depends=$(dpkg-deb --field "$deb" Depends)
for p in qt6-qpa-plugins libqt6widgets6 libcanberra0 libsodium23 libcurl4 libosmesa6 libx11-6; do
  [[ "$depends" == *"$p"* ]] || fail "Depends lacks $p: $depends"
done
timeout 120 apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt would not install it: $(tail -n3 "$work/apt.log")"

# Unpacked into a scratch root, the program starts from there; asked for
# its version or help, it answers and ends without a bird.
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb --field "$deb" Version)
answer=$(timeout 20 "$work/root/usr/bin/windcourier" --version) || fail "--version did not end well"
[ "$answer" = "Windcourier $version" ] || fail "--version said '$answer', the package is $version"
answer=$(XDG_DATA_HOME="$work/data" timeout 20 "$work/root/usr/bin/windcourier" --help) || fail "--help did not end well"
[[ "$answer" == *"$work/data/windcourier"* ]] || fail "--help does not name the working folder: $answer"
zcat "$work/root/usr/share/doc/windcourier/changelog.Debian.gz" | head -n1 | grep -qF "windcourier ($version)" ||
  fail "the changelog does not name version $version"
mkdir -p "$work/data" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  "$work/root/usr/bin/windcourier" >"$work/program.log" 2>&1 &
program_pid=$!

# Its bird, shaped around drawn pixels (an empty shape would mean no pack
# was found): "Window shape extents:  WxH+X+Y" gives a real size then.
shaped_bird() {
  local w
  w=$(bird_of "$program_pid") || return 1
  xwininfo -shape -id "$w" | grep -q "Window shape extents: *[1-9][0-9]*x[1-9]"
}
until_ok 40 shaped_bird || fail "the unpacked program showed no bird: $(tail -n3 "$work/program.log")"
until_ok 20 tray_icon || fail "the unpacked program put no icon into the tray"
kill -0 "$program_pid" || fail "the unpacked program ended"
echo "ok [package]"
