#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from its SVG drawing. Run it after
# changing data/icons/hicolor/scalable/apps/*.svg and commit the PNGs, so that
# building needs no SVG renderer. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
icons="$top/data/icons/hicolor"
for svg in "$icons"/scalable/apps/*.svg; do
  name="$(basename "$svg" .svg)"
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$icons/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/${size}x${size}/apps/$name.png"
  done
done
