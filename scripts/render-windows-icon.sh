#!/usr/bin/env bash
# Renders the icon's drawing, res/korvane.svg, to Windows icon 128, res/korvane.ico: 48, 32 and 16
# pixels, each in 16 colours, 256 colours and 24-bit colour. The .ico is committed, so the build
# needs neither tool.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages librsvg2-bin imagemagick python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 48 32 16; do
  rsvg-convert --width "$size" --height "$size" --background-color white \
    --output "$work/$size.png" res/korvane.svg
  convert "$work/$size.png" -alpha off -dither None -colors 16 -type Palette -depth 4 -compress None \
    "BMP3:$work/$size-16.bmp"
  convert "$work/$size.png" -alpha off -dither None -colors 256 -type Palette -depth 8 -compress None \
    "BMP3:$work/$size-256.bmp"
  convert "$work/$size.png" -alpha off -type TrueColor -compress None "BMP3:$work/$size-24.bmp"
  images+=("$work/$size-16.bmp" "$work/$size-256.bmp" "$work/$size-24.bmp")
done
# ImageMagick writes true colour as 32-bit, so the icon is put together here: each image is its
# bitmap without the file header, twice as high for the AND mask that follows it (all opaque).
python3 - res/korvane.ico "${images[@]}" << 'PYTHON'
import struct, sys

entries, blobs = [], []
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    dib = bytearray(data[14:])
    width, height = struct.unpack_from("<ii", dib, 4)
    bits = struct.unpack_from("<H", dib, 14)[0]
    struct.pack_into("<i", dib, 8, height * 2)
    mask = bytes(((width + 31) // 32) * 4 * height)
    struct.pack_into("<I", dib, 20, 0)  # the image size, which uncompressed bitmaps may leave out
    blob = bytes(dib) + mask
    entries.append((width, height, 16 if bits == 4 else 0, bits, len(blob)))
    blobs.append(bytes(blob))
offset = 6 + 16 * len(entries)
out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
for (width, height, colours, bits, size) in entries:
    out += struct.pack("<BBBBHHII", width, height, colours, 0, 1, bits, size, offset)
    offset += size
for blob in blobs:
    out += blob
open(sys.argv[1], "wb").write(out)
PYTHON
echo "Rendered res/korvane.ico"
