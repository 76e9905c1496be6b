#!/usr/bin/env bash
# Lays out the Windows zip out/murvendi-<version>-windows-x64.zip from the
# mingw-w64 cross build; scripts/package.sh windows runs it.
#
#   scripts/package-windows.sh VERSION
#
# The zip holds one folder, MURVENDI, with the programs, their configuration,
# NIGHTLY.BAT and its Task Scheduler task NIGHTLY.XML, and the texts an
# operator reads: README.TXT (the first page), GUIDE.HTML (the operator's
# guide rendered from docs/operator-guide.md, with the charts beside it) and
# the manual pages as text. Every text file has Windows line ends, so that
# Notepad shows it as it is.
#
#   MURVENDI_JOBS=N   compile jobs (default: all CPUs)
set -euo pipefail
source "$(dirname "$0")/common.sh"
umask 022

version=${1:-}
if [ -z "$version" ]; then
  echo "Usage: scripts/package-windows.sh VERSION (scripts/package.sh windows gives it)" >&2
  exit 2
fi

# cmark-gfm renders the guide, groff (groff-base) the manual pages and
# xmllint (libxml2-utils) checks the task; iconv and perl are part of every
# Debian system.
prereqs --no-tests g++-mingw-w64-x86-64-posix zip unzip cmark-gfm groff-base libxml2-utils

build=$root/build-windows-package
name=MURVENDI
zip=$root/out/murvendi-$version-windows-x64.zip
dir=$build/zip/$name
mkdir -p "$root/out"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURVENDI_TESTS=OFF -DMURVENDI_TOOLS=ON -DMURVENDI_WERROR=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target murvendi murvendi-tool

# The install rules name the files; the zip holds them in one folder.
stage=$build/stage
rm -rf "$stage" "$build/zip" && mkdir -p "$dir"
cmake --install "$build" --prefix "$stage" >"$build/install.log"
install -m 755 "$stage/bin/murvendi.exe" "$stage/bin/murvendi-tool.exe" "$dir/"
x86_64-w64-mingw32-strip "$dir/murvendi.exe" "$dir/murvendi-tool.exe"

crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
fail() { echo "package: $*" >&2; exit 1; }

# --- the configuration ------------------------------------------------------
# Every setting, its paths those of the guide's Windows example.
sed -e 's|^QXPATH=\. *;|QXPATH=C:\\BBS\\QUEXAR      ;|' -e 's|^LOGPATH=\. *;|LOGPATH=C:\\DOORS\\MURVENDI ;|' \
  -e '/^; --- Files/a ; QXPATH and LOGPATH are set to the guide'"'"'s example folders (default: .): set them to yours.' \
  "$stage/bin/MURVENDI.CFG" >"$build/MURVENDI.CFG"
if ! grep -q '^QXPATH=C:' "$build/MURVENDI.CFG" || ! grep -q '^LOGPATH=C:' "$build/MURVENDI.CFG"; then
  fail "the sample configuration's QXPATH and LOGPATH lines were not found"
fi
crlf "$build/MURVENDI.CFG" "$dir/MURVENDI.CFG"

# --- the night and its task ---------------------------------------------------
crlf packaging/windows/NIGHTLY.BAT "$dir/NIGHTLY.BAT"
# schtasks /create /xml reads the task as UTF-16 with a byte order mark, the
# form in which the Task Scheduler exports one. It is checked against the
# part of the Task Scheduler's schema it uses before it goes into the zip.
xmllint --noout --schema packaging/windows/task-scheduler.xsd packaging/windows/NIGHTLY.XML 2>"$build/xmllint.log" ||
  { cat "$build/xmllint.log" >&2; fail "packaging/windows/NIGHTLY.XML does not follow the Task Scheduler's schema"; }
{
  printf '\xff\xfe'
  sed -e '1s/encoding="UTF-8"/encoding="UTF-16"/' -e 's/\r$//' -e 's/$/\r/' packaging/windows/NIGHTLY.XML |
    iconv -f UTF-8 -t UTF-16LE
} >"$dir/NIGHTLY.XML"

# --- the texts -------------------------------------------------------------
# The first page, within 80 columns, so that it reads in any console or
# editor without wrapping.
sed -e "s/@VERSION@/$version/g" packaging/windows/README.TXT >"$build/README.TXT"
width=$(wc -L <"$build/README.TXT")
[ "$width" -le 80 ] || fail "packaging/windows/README.TXT has a line of $width columns; at most 80"
crlf "$build/README.TXT" "$dir/README.TXT"

# The guide as a web page: cmark-gfm (GitHub's Markdown, its tables
# included) gives the body; the headings get the anchors that the guide's
# own links use, made from their text as GitHub makes them.
{
  cat <<EOF
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>MURVENDI $version: operator's guide</title>
<style>
body { font-family: sans-serif; line-height: 1.45; max-width: 58em; margin: 1em auto; padding: 0 1em; color: #222; }
code, pre { font-family: Consolas, "DejaVu Sans Mono", monospace; font-size: 0.92em; }
pre { background: #f4f4f4; padding: 0.6em; overflow-x: auto; }
code { background: #f4f4f4; padding: 0 0.15em; }
pre code { background: none; padding: 0; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.5em; vertical-align: top; text-align: left; }
th { background: #e8e8e8; }
img { max-width: 100%; height: auto; border: 1px solid #ddd; }
h2 { border-bottom: 1px solid #ccc; padding-bottom: 0.15em; margin-top: 2em; }
</style>
</head>
<body>
EOF
  cmark-gfm --extension table --extension autolink --to html docs/operator-guide.md | perl -CSD -pe '
    BEGIN { our %seen; }
    if (/^<h([1-6])>(.*)<\/h\1>$/) {
      my ($level, $html) = ($1, $2);
      (my $text = $html) =~ s/<[^>]*>//g;
      $text =~ s/&amp;/&/g; $text =~ s/&lt;/</g; $text =~ s/&gt;/>/g; $text =~ s/&quot;/"/g; $text =~ s/&#39;/\x27/g;
      my $id = lc $text;
      $id =~ s/[^\p{L}\p{M}\p{N}\p{Pc}\- ]//g;
      $id =~ s/ /-/g;
      my $n = $seen{$id}++;
      $id .= "-$n" if $n;
      $_ = "<h$level id=\"$id\">$html</h$level>\n";
    }'
  printf '</body>\n</html>\n'
} >"$build/GUIDE.HTML"
crlf "$build/GUIDE.HTML" "$dir/GUIDE.HTML"
# The charts, as the guide shows them.
for chart in docs/*.svg; do
  cp "$chart" "$dir/"
done

# The manual pages as plain text (ASCII, no overstrikes), within 80 columns.
for page in murvendi murvendi-tool; do
  GROFF_NO_SGR=1 groff -man -Tascii -P-cbou -rLL=78n "docs/man/$page.1" 2>"$build/groff.log" | cat -s >"$build/$page.txt"
  if [ ! -s "$build/$page.txt" ] || [ -s "$build/groff.log" ]; then
    cat "$build/groff.log" >&2
    fail "groff could not format docs/man/$page.1"
  fi
  crlf "$build/$page.txt" "$dir/MAN-$(tr '[:lower:]' '[:upper:]' <<<"$page").TXT"
done

rm -f "$zip"
(cd "$build/zip" && zip -q -X -r "$zip" "$name")
echo "package: built ${zip#"$root"/}"
unzip -l "$zip"
