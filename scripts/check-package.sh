#!/usr/bin/env bash
# Builds the Debian package from an already built tree and checks what it
# installs: both programs where they find each other, the desktop entry, the
# AppStream file and the icons, and that the desktop tools accept the files.
# BUILD_DIR (default: build) names the built tree.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$top/build}"
app_id=jp.harumoa.Harumoa

if ! log="$(cd "$build_dir" && cpack -G DEB 2>&1)"; then
  echo "$log" >&2
  exit 1
fi
deb="$(ls -t "$build_dir"/harumoa_*.deb | head -n 1)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"

status=0
for file in \
    usr/bin/Harumoa \
    usr/libexec/harumoa/Restova \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
  if [ ! -s "$tree/$file" ]; then
    echo "missing from $deb: /$file" >&2
    status=1
  fi
done

depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 qt6-translations-l10n fonts-noto-cjk; do
  case "$depends" in
    *"$package"*) ;;
    *) echo "$deb does not depend on $package (Depends: $depends)" >&2; status=1 ;;
  esac
done

desktop-file-validate "$tree/usr/share/applications/$app_id.desktop" || status=1
appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml" || status=1

version="$("$tree/usr/bin/Harumoa" --version)"
if [ "$version" != "Harumoa $(dpkg-deb -f "$deb" Version)" ]; then
  echo "the packaged Harumoa reports \"$version\"" >&2
  status=1
fi

[ $status -eq 0 ] && echo "$(basename "$deb"): contents and desktop files check out"
exit $status
