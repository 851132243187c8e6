#!/bin/sh
# A stand-in for http.dll for demonstrations and simulations: installed as
# "http.dll" in the program's folder, it answers "http.dll -q ADDRESS" by
# copying feeds/<last path segment of ADDRESS> (e.g. feeds/atom,
# feeds/site.php) to the working directory, as the real downloader would
# leave the fetched document. No network; credentials on standard input are
# read and dropped. A missing feeds/ file is a failed fetch (no result file)
# that exits as a server's "not found" would (src/downloader/exit_codes.h: 5,
# an HTTP status other than 200); an address without a plain file name exits
# 9.
name="${2##*/}"
cat >/dev/null
case "$name" in
  ""|.|..|*/*) exit 9 ;;
esac
[ -f "feeds/$name" ] || exit 5
cp "feeds/$name" "$name.part" && mv "$name.part" "$name"
