#!/usr/bin/env bash
# Remakes the map fixtures in tests/fixtures/map from the source maps in its source/ folder, so
# that every fixture is Tiled's own output: Tiled reads a map in one layer format and writes it
# again, as TMX and as TMJ, with `tiled --export-map`. Tiled writes a layer in the format it read
# it in, so each format's input is made here from the CSV source (the tiles encoded, and
# compressed with zlib, gzip or zstd) and Tiled's writer does the rest.
# ./scripts/map-fixtures.sh, then check `git diff tests/fixtures/map` and run the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
ensure_packages tiled zstd python3

fixtures=tests/fixtures/map
source_dir=$fixtures/source
# The maps made here lie beside the sources, as dot files, so that the tileset picture they
# name keeps one name in every fixture.
work=$source_dir
trap 'rm -f "$work"/.*.tmx' EXIT
export QT_QPA_PLATFORM=offscreen

# The CSV source with its layer's tiles in another format; FORMAT is xml (tile by tile),
# base64, zlib, gzip or zstd.
encoded() {
    python3 - "$source_dir/level.tmx" "$1" <<'EOF'
import base64, gzip, re, struct, subprocess, sys, zlib
source, form = sys.argv[1], sys.argv[2]
text = open(source, encoding="utf-8").read()
data = re.search(r'<data encoding="csv">(.*?)</data>', text, re.S)
tiles = [int(n) for n in data.group(1).replace("\n", "").split(",")]
raw = struct.pack("<%dI" % len(tiles), *tiles)
if form == "xml":
    layer = "<data>\n" + "".join('<tile gid="%d"/>\n' % t if t else "<tile/>\n" for t in tiles) + "</data>"
else:
    packed = {
        "base64": lambda b: b,
        "zlib": zlib.compress,
        "gzip": gzip.compress,
        "zstd": lambda b: subprocess.run(["zstd", "-q", "-c"], input=b, stdout=subprocess.PIPE, check=True).stdout,
    }[form](raw)
    compression = "" if form == "base64" else ' compression="%s"' % form
    layer = '<data encoding="base64"%s>%s</data>' % (compression, base64.b64encode(packed).decode())
sys.stdout.write(text[:data.start()] + layer + text[data.end():])
EOF
}

# The source with its tileset in its own file, named NAME.
external() {
    python3 - "$source_dir/level.tmx" "$1" <<'EOF'
import re, sys
source, name = sys.argv[1], sys.argv[2]
text = open(source, encoding="utf-8").read()
sys.stdout.write(re.sub(r'<tileset firstgid="1".*?</tileset>', '<tileset firstgid="1" source="%s"/>' % name, text, flags=re.S))
EOF
}

export_map() { # FORMAT SOURCE TARGET
    tiled --export-map "$1" "$2" "$3"
}

export_map tmx "$source_dir/level.tmx" "$fixtures/csv.tmx"
export_map json "$source_dir/level.tmx" "$fixtures/array.tmj"
encoded xml >"$work/.tiles.tmx"
export_map tmx "$work/.tiles.tmx" "$fixtures/tiles.tmx"
for form in base64 zlib gzip zstd; do
    name=base64-$form
    [ "$form" = base64 ] && name=base64
    encoded "$form" >"$work/.$name.tmx"
    export_map tmx "$work/.$name.tmx" "$fixtures/$name.tmx"
    export_map json "$work/.$name.tmx" "$fixtures/$name.tmj"
done

# External tilesets: the TSX as Tiled writes it, and the same tileset as TSJ.
tiled --export-tileset tsx "$source_dir/reordered.tsx" "$fixtures/reordered.tsx"
tiled --export-tileset json "$source_dir/reordered.tsx" "$fixtures/reordered.tsj"
# Beside the tilesets, so that Tiled writes their names as plain file names.
for kind in tsx tsj; do
    external reordered.$kind >"$fixtures/.external-$kind.tmx"
done
export_map tmx "$fixtures/.external-tsx.tmx" "$fixtures/external-tsx.tmx"
export_map json "$fixtures/.external-tsj.tmx" "$fixtures/external-tsj.tmj"
rm "$fixtures/.external-tsx.tmx" "$fixtures/.external-tsj.tmx"

export_map tmx "$source_dir/flipped-no-codes.tmx" "$fixtures/flipped-no-codes.tmx"
echo "Remade the map fixtures in $fixtures; every one imports as $fixtures/expected.txt."
