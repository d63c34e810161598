#!/usr/bin/env bash
# Installs Tinvar into a temporary prefix and checks its place on the desktop: the desktop
# entry, the AppStream metadata and the MIME package validate; the MIME database built from
# it tells palettes from Perl scripts; the Debian package holds every file and depends on
# what it links. Usage: run_install.sh BUILD_DIR MIME_PROBE
set -uo pipefail

build=$(realpath "$1")
probe=$(realpath "$2")
work=$(mktemp -d /tmp/tinvar-install-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0 passes=0
check() {
  local what=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what" >&2
    cat "$work/check.log" >&2
    failures=$((failures + 1))
  fi
}

prefix="$work/root/usr"
check "cmake --install" cmake --install "$build" --prefix "$prefix"
share="$prefix/share"
for file in bin/tinvar share/applications/org.tinvar.Tinvar.desktop \
  share/mime/packages/org.tinvar.Tinvar.xml share/metainfo/org.tinvar.Tinvar.metainfo.xml \
  share/icons/hicolor/scalable/apps/org.tinvar.Tinvar.svg \
  share/icons/hicolor/48x48/apps/org.tinvar.Tinvar.png \
  share/icons/hicolor/256x256/apps/org.tinvar.Tinvar.png; do
  check "installed $file" test -s "$prefix/$file"
done

check "desktop-file-validate" desktop-file-validate "$share/applications/org.tinvar.Tinvar.desktop"
check "the desktop entry opens a file with tinvar" \
  grep -qx 'Exec=tinvar %f' "$share/applications/org.tinvar.Tinvar.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/org.tinvar.Tinvar.metainfo.xml"
check "xmllint on the MIME package" xmllint --noout "$share/mime/packages/org.tinvar.Tinvar.xml"

# The MIME database of the prefix; and one built as an installed system builds it, from the
# system's own types (Perl's among them) and ours together.
check "update-mime-database" update-mime-database "$share/mime"
mkdir -p "$work/system/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/org.tinvar.Tinvar.xml" \
  "$work/system/mime/packages/"
check "update-mime-database with the system's types" update-mime-database "$work/system/mime"
head -c 512 /dev/urandom >"$work/sea.col"
head -c 512 /dev/urandom >"$work/lake.pl"
# A Perl script as long as a palette, so that length alone cannot tell them apart.
{
  printf '#!/usr/bin/perl\nuse strict;\n'
  for i in $(seq 40); do printf '# a comment to make the script long enough: %s\n' "$i"; done
  printf 'print "hello\\n";\n'
} >"$work/hello.pl"
types=$(XDG_DATA_DIRS="$work/system" "$probe" "$work/sea.col" "$work/lake.pl" "$work/hello.pl" | tr '\n' ' ')
check "MIME types: sea.col, lake.pl, hello.pl ($types)" \
  test "$types" = "application/x-tinvar-palette application/x-tinvar-palette application/x-perl "

# The Debian package.
check "cpack" cpack --config "$build/CPackConfig.cmake" -B "$work/package"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n 1)
check "a package was made" test -n "$deb"
if [ -n "$deb" ]; then
  dpkg-deb -c "$deb" >"$work/contents.txt"
  for file in ./usr/bin/tinvar ./usr/share/applications/org.tinvar.Tinvar.desktop \
    ./usr/share/mime/packages/org.tinvar.Tinvar.xml ./usr/share/metainfo/org.tinvar.Tinvar.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/org.tinvar.Tinvar.svg; do
    check "the package holds $file" grep -q " $file\$" "$work/contents.txt"
  done
  depends=$(dpkg-deb -f "$deb" Depends)
  for package in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins qt6-wayland \
    fonts-dejavu-extra; do
    check "the package depends on $package ($depends)" grep -q "$package" <<<"$depends"
  done
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
