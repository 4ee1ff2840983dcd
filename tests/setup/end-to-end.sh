#!/usr/bin/env bash
# Installs the built system the three ways a user can and checks each: orlim-setup
# from the flat package folder (then its uninstaller), `cmake --install` to a prefix,
# and the Debian package. Each installed orlim-render must render the demo song to
# the same bytes as the build folder's, and each installed orlim-convert must write it
# as the same MIDI file as the build folder's, with the installed preset.
# Usage: end-to-end.sh BUILD_FOLDER SOURCE_FOLDER
set -euo pipefail
build=$(realpath "$1")
sources=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
expect_same_render() {
    "$1" "$work/demo.mid" "$work/installed.wav" >/dev/null
    cmp "$work/expected.wav" "$work/installed.wav" || fail "$1 renders other bytes than the build's"
}
expect_same_conversion() {
    "$1" "$work/demo.mid" "$work/installed.mid" >/dev/null
    cmp "$work/expected.mid" "$work/installed.mid" || fail "$1 writes other bytes than the build's"
}

# A home, settings and desktop of the test's own.
export HOME=$work/home ORLIM_CONFIG_DIR=$work/config XDG_DATA_HOME=$work/home/.local/share
export XDG_CONFIG_HOME=$work/home/.config XDG_DESKTOP_DIR=$work/home/Desktop
mkdir -p "$XDG_DESKTOP_DIR"
"$build/bin/orlim-make-demo" "$work/demo.mid" >/dev/null
"$build/bin/orlim-render" "$work/demo.mid" "$work/expected.wav" >/dev/null
"$build/bin/orlim-convert" "$work/demo.mid" "$work/expected.mid" >/dev/null

echo "== orlim-setup from the flat package folder"
cmake --build "$build" --target package-folder >/dev/null
target=$work/programs/orlim-durad
"$build/package/orlim-setup" --yes --user --target "$target" 2>"$work/setup.log" \
    || fail "orlim-setup: $(cat "$work/setup.log")"
grep -qx "Orlim Durad Setup: Orlim Durad is installed successfully!" "$work/setup.log" \
    || fail "no success message: $(cat "$work/setup.log")"
entries=("$XDG_DESKTOP_DIR/orlim-durad.desktop"
         "$XDG_DATA_HOME/applications/orlim-durad/orlim-durad.desktop"
         "$XDG_DATA_HOME/applications/orlim-durad/orlim-durad-uninstall.desktop")
for entry in "${entries[@]}" "$sources/setup/share/orlim-durad.desktop"; do
    desktop-file-validate "$entry" | { grep -v ': warning: \|: hint: ' || true; } | grep . && fail "$entry"
done
grep -q "\"Path\" \"$target\"" "$ORLIM_CONFIG_DIR/machine.reg" || fail "no App Paths folder"
expect_same_render "$target/orlim-render"
expect_same_conversion "$target/orlim-convert"
"$target/orlim-uninstall" --yes >/dev/null
[[ ! -e $work/programs ]] || fail "the installation folder is still there: $(find "$work/programs")"
for entry in "${entries[@]}"; do
    [[ ! -e $entry ]] || fail "$entry is still there"
done
[[ ! -e $XDG_DATA_HOME ]] || fail "menu folders are still there: $(find "$XDG_DATA_HOME")"
! grep -qi "orlim.exe\|Uninstall" "$ORLIM_CONFIG_DIR/machine.reg" || fail "settings are still there"

echo "== cmake --install"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/orlim bin/orlim-render bin/orlim-convert lib/orlim-durad/orlim lib/orlim-durad/libdurad.so \
            lib/orlim-durad/kestrow.dll lib/orlim-durad/tivenor.dll lib/orlim-durad/effect.dll \
            lib/orlim-durad/effpre.bin lib/orlim-durad/midiset.pre \
            lib/orlim-durad/readme.txt lib/orlim-durad/soundfont/midiset.sf2 \
            share/applications/orlim-durad.desktop share/icons/hicolor/scalable/apps/orlim-durad.svg \
            share/mime/packages/orlim-durad.xml; do
    [[ -e $prefix/$file ]] || fail "cmake --install made no $file"
done
[[ $(readlink "$prefix/bin/orlim") == ../lib/orlim-durad/orlim ]] || fail "bin/orlim is no link into lib/orlim-durad"
rm -f "$ORLIM_CONFIG_DIR/machine.reg"
expect_same_render "$prefix/bin/orlim-render"
expect_same_conversion "$prefix/bin/orlim-convert"

echo "== the Debian package"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
package=$(ls "$work"/deb/orlim-durad_*.deb)
dpkg-deb -c "$package" | awk '{print $6 $7 $8}' >"$work/contents"
for line in ./usr/bin/orlim-\>../lib/orlim-durad/orlim ./usr/bin/orlim-convert-\>../lib/orlim-durad/orlim-convert \
            ./usr/lib/orlim-durad/libdurad.so \
            ./usr/lib/orlim-durad/soundfont/midiset.sf2-\>../../../share/sounds/sf2/TimGM6mb.sf2 \
            ./usr/share/applications/orlim-durad.desktop ./usr/share/mime/packages/orlim-durad.xml \
            ./usr/share/doc/orlim-durad/copyright; do
    grep -qxF -- "$line" "$work/contents" || fail "the package lacks $line"
done
dpkg-deb -f "$package" Depends | grep -q "timgm6mb-soundfont, .*libqt6widgets6" || fail "dependencies"
lintian --fail-on error "$package" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
sed 's/^/lintian: /' "$work/lintian.log"
