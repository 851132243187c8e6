# Shared by the scripts that run Windows test programs under Wine (sourced).
# Every step has a time limit; everything started here is stopped on exit.

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The tools come by absolute path from the build (cmake/test_tools.cmake).
: "${WC_WINE:?not set: run through CTest}"
: "${WC_WINESERVER:?not set: run through CTest}"
: "${WC_WINEBOOT:?not set: run through CTest}"
: "${WC_XVFB:?not set: run through CTest}"
: "${WC_OPENSSL:?not set: run through CTest}"
: "${WC_PYTHON:?not set: run through CTest}"
wine_pids=()
wine_dirs=()
wine_own_prefix=""
wine_cleanup() {
  for pid in "${wine_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for dir in "${wine_dirs[@]}"; do rm -rf "$dir"; done
  if [ -n "$wine_own_prefix" ]; then
    timeout 30 "$WC_WINESERVER" -k >/dev/null 2>&1 || true
    rm -rf "$wine_own_prefix"
  fi
}
trap wine_cleanup EXIT

# Uses the caller's WINEPREFIX (scripts/test makes one per run); without one,
# makes a throw-away prefix that goes on exit.
use_wine_prefix() {
  [ -n "${WINEPREFIX:-}" ] && return 0
  wine_own_prefix="$(mktemp -d /tmp/wc-wine-test.XXXXXX)"
  export WINEPREFIX="$wine_own_prefix"
  timeout 300 "$WC_WINEBOOT" -i >/dev/null 2>&1
}

# start_virtual_display WORK: a private 1600x900 X display; Xvfb picks a free
# number and writes it to fd 3. Sets DISPLAY.
start_virtual_display() {
  "$WC_XVFB" -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
  wine_pids+=($!)
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(head -n1 "$1/display")"
}

win() { winepath -w "$1" 2>/dev/null; }

# Test certificates, made in the current folder with openssl.
# make_authority NAME: NAME.key, NAME.pem, a CA.
make_authority() {
  "$WC_OPENSSL" req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days 2 -subj "/CN=Windcourier $1 CA" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
# make_server_cert CA NAME: NAME.key, NAME.pem for 127.0.0.1, signed by CA.
make_server_cert() {
  "$WC_OPENSSL" req -newkey rsa:2048 -nodes -keyout "$2.key" -out "$2.csr" -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > ext.cnf
  "$WC_OPENSSL" x509 -req -in "$2.csr" -CA "$1.pem" -CAkey "$1.key" -CAcreateserial -out "$2.pem" -days 2 \
    -extfile ext.cnf 2>/dev/null
}

# start_https_server SERVER_PY FOLDER CERT KEY: the loopback test server
# serving FOLDER/docs to user "alice" with password "pw d", and to "jörg"
# with "pässwörd-1" (both UTF-8); it writes its port to FOLDER/port.
start_https_server() {
  (cd "$2" && exec timeout 900 "$WC_PYTHON" "$1" "../$3" "../$4" alice "pw d" "jörg" "pässwörd-1") &
  wine_pids+=($!)
  for _ in $(seq 100); do [ -s "$2/port" ] && break; sleep 0.1; done
  [ -s "$2/port" ] || { echo "test server in $2 did not start"; exit 1; }
}

# start_dovecot CERT KEY [INTROSPECTION_URL]: the private IMAPS server of tests/support/dovecot_peer.sh
# in a fresh folder under /tmp (its unprivileged user must reach it). Sets
# dovecot_dir and dovecot_port; failing to start fails the test.
start_dovecot() {
  dovecot_dir="$(mktemp -d /tmp/wc-dovecot.XXXXXX)"
  wine_dirs+=("$dovecot_dir")
  bash "$(dirname "${BASH_SOURCE[0]}")/support/dovecot_peer.sh" "$dovecot_dir" "$1" "$2" ${3:+"$3"} &
  wine_pids+=($!)
  for _ in $(seq 150); do [ -s "$dovecot_dir/port" ] && break; sleep 0.1; done
  [ -s "$dovecot_dir/port" ] || { echo "dovecot did not start"; cat "$dovecot_dir"/log/* 2>/dev/null; exit 1; }
  dovecot_port="$(cat "$dovecot_dir/port")"
}

# start_imap_peer FOLDER CERT KEY: the scripted IMAPS peer (tests/tools/http/imap_peer.py);
# it writes its scenarios' ports to FOLDER/ports.
start_imap_peer() {
  mkdir -p "$1"
  (cd "$1" && exec timeout 900 "$WC_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/tools/http/imap_peer.py" "$2" "$3") &
  wine_pids+=($!)
  for _ in $(seq 100); do [ -s "$1/ports" ] && break; sleep 0.1; done
  [ -s "$1/ports" ] || { echo "scripted IMAP peer in $1 did not start"; exit 1; }
}

# run_on_desktop SECONDS DESKTOP LOG DRIVER ARGS...: runs DRIVER on a Wine
# virtual desktop of that name and returns its status once the desktop has
# closed, 124 when SECONDS pass first. The desktop closes with its last
# program; one still open 30 s after the driver wrote its summary to LOG is
# held by something a test left running (status 125). In both failures the
# prefix's programs are named and ended, so a second try starts clean (the
# tests that use a desktop run alone).
run_on_desktop() {
  local seconds="$1" desktop="$2" log="$3"
  shift 3
  timeout "$seconds" "$WC_WINE" explorer "/desktop=$desktop,1600x900" "$@" >/dev/null 2>&1 &
  local desktop_pid=$! summary_at=""
  for _ in $(seq $((seconds * 2))); do
    kill -0 "$desktop_pid" 2>/dev/null || break
    if [ -z "$summary_at" ] && grep -q '^\[==========\] .* ran\.' "$log" 2>/dev/null; then summary_at=$SECONDS; fi
    if [ -n "$summary_at" ] && [ $((SECONDS - summary_at)) -ge 30 ]; then
      echo "the desktop stayed open after the driver ended"
      end_prefix_programs
      wait "$desktop_pid" 2>/dev/null
      return 125
    fi
    sleep 0.5
  done
  local status=0
  wait "$desktop_pid" || status=$?
  [ "$status" -eq 124 ] && end_prefix_programs
  return "$status"
}

# Names what still runs in the prefix and ends it all.
end_prefix_programs() {
  echo "still running in the prefix:"
  prefix_programs | sed 's/^/  /'
  timeout 30 "$WC_WINESERVER" -k >/dev/null 2>&1 || true
}

# The command lines of this prefix's Windows programs other than Wine's own.
prefix_programs() {
  local dir line
  for dir in /proc/[0-9]*; do
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    line="$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline")"
    case "${line,,}" in
      *services.exe* | *winedevice.exe* | *plugplay.exe* | *svchost.exe* | *rpcss.exe* | *explorer* | \
        *start.exe* | *conhost.exe*) ;;
      *.exe* | *.dll*) echo "$line" ;;
    esac
  done
}

# finish_driver_report STATUS LOG OUT: waits for the GoogleTest summary the
# driver writes to LOG (the desktop goes away with its last program), prints
# it, turns screenshots in OUT into PNG, and succeeds only when every test passed
# (a skipped test, or a suite whose set-up failed, fails the run).
finish_driver_report() {
  local status="$1" log="$2" out="$3"
  for _ in $(seq 100); do grep -q '^\[==========\] .* ran\.' "$log" 2>/dev/null && break; sleep 0.1; done
  cat "$log" 2>/dev/null || echo "no driver report"
  if command -v convert >/dev/null; then
    for bmp in "$out"/*.bmp; do [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"; done
  fi
  echo "screenshots and measurements: $out"
  [ "$status" -eq 124 ] && { echo "driver timed out"; return 1; }
  [ "$status" -eq 125 ] && return 1
  grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log" && ! grep -q '^\[  SKIPPED \]' "$log"
}
