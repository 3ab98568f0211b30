#!/bin/sh
# Makes, from the Linux side, a pair of installations whose old ghosts have names Windows does not
# give back exactly through Wine: a colon, and a byte that is no UTF-8 (shown as U+FFFD), beside a
# plain one: MakeLinuxNames.sh FOLDER.
set -eu
rm -rf "$1"
mkdir -p "$1/torvel-1.8/ghosts" "$1/torvel-1.9/system"
printf 'plain 1\r\n' > "$1/torvel-1.8/ghosts/plain.grec"
printf 'colon 2\r\n' > "$1/torvel-1.8/ghosts/a:b.grec"
printf 'boo' > "$1/torvel-1.8/ghosts/$(printf 'bad\377').boo_01"
: > "$1/torvel-1.9/system/readme.txt"
