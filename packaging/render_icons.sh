#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (needs rsvg-convert from
# librsvg2-bin). The PNGs are committed, so a build never needs this.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/icons" && pwd)
for s in 16 24 32 48 64 128 256; do
    mkdir -p "$here/${s}x${s}"
    rsvg-convert -w "$s" -h "$s" "$here/calculadora.svg" -o "$here/${s}x${s}/calculadora.png"
done
