#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR with prefix /usr, as a package would, and checks that
# the files lie where the desktop looks for them, that both validators accept them, and that the
# installed program runs on its own.
#
#   install-test.sh CMAKE BUILD_DIR APP_ID VERSION ALLOCATOR
#
# ALLOCATOR is "jemalloc" where the program is built with it, "system" where not.
set -euo pipefail
cmake=$1 build=$2 id=$3 version=$4 allocator=${5:-system}

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >/dev/null
root=$dest/usr
desktop=$root/share/applications/$id.desktop
icon=$root/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$root/share/metainfo/$id.metainfo.xml

# Exactly the program and its three desktop files: no tests, benchmarks or libraries.
expected=$(printf '%s\n' "$root/bin/sentrel" "$desktop" "$icon" "$metainfo" | sort)
installed=$(find "$dest" -type f -o -type l | sort)
[[ $installed == "$expected" ]] || fail "installed files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$installed") || true)"
[[ -x $root/bin/sentrel ]] || fail "bin/sentrel is not executable"

# Any complaint counts, hints included.
complaints=$(desktop-file-validate "$desktop" 2>&1) || true
[[ -z $complaints ]] || fail "desktop-file-validate rejects $desktop:
$complaints"
# The program has one main window; the desktop may focus it instead of starting another.
[[ $(sed -n 's/^X-GNOME-SingleWindow=//p' "$desktop") == true ]] || fail "the entry does not say the program has one window"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

# The entry starts the installed program and names the icon installed beside it.
value() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(value Exec) == sentrel ]] || fail "Exec is '$(value Exec)', not the installed program"
[[ $(value Icon) == "$id" ]] || fail "Icon is '$(value Icon)', not $id"
grep -q '<svg' "$icon" || fail "$icon is no SVG drawing"

# The metadata names the same id, launches the entry and lists this version.
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo <id> is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

# The installed program needs nothing from the build tree: no run path into it, and it runs from
# elsewhere with a bare environment, without a display.
if readelf -d "$root/bin/sentrel" | grep -Eq 'RPATH|RUNPATH'; then
  fail "bin/sentrel keeps a run path: $(readelf -d "$root/bin/sentrel" | grep -E 'RPATH|RUNPATH')"
fi
out=$(cd "$dest" && env -i PATH=/usr/bin:/bin HOME="$dest" \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        "$root/bin/sentrel" --version) || fail "the installed program failed to run"
[[ $out == "Sentrel $version" ]] || fail "--version printed '$out', not 'Sentrel $version'"
# The installed program allocates with jemalloc, which gives memory back on a thread of its own; its
# statistics at exit show the options the program set.
if [[ $allocator == jemalloc ]]; then
  stats=$(cd "$dest" && env -i PATH=/usr/bin:/bin HOME="$dest" MALLOC_CONF=stats_print:true \
            "$root/bin/sentrel" --version 2>&1) || fail "the installed program failed to run"
  grep -q 'opt.background_thread: true' <<<"$stats" \
    || fail "the installed program does not allocate with jemalloc giving memory back on a thread of its own"
  ! grep -q '<jemalloc>' <<<"$stats" || fail "jemalloc rejects the program's options: $(grep '<jemalloc>' <<<"$stats")"
fi
# `make install` into a folder only another user may write: that user only copies staged files
# into place, so nothing in the build folder comes to belong to them (a manifest written there
# with sudo fails every later install, package and uninstall), and the user can install again.
# Root plays the user here and "nobody" the one with the rights.
if [[ $(id -u) -eq 0 ]] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
  installer=$(cd "$(dirname "$0")/../../scripts" && pwd)/install.sh
  elsewhere=$(mktemp -d)
  trap 'rm -rf "$dest" "$elsewhere"' EXIT
  chown nobody "$elsewhere"
  SUDO="runuser -u nobody --" "$installer" "$build" /usr "$elsewhere" >/dev/null \
    || fail "installing with another user's rights failed"
  theirs=$(find "$elsewhere/usr" -type f -user nobody | sed "s|^$elsewhere|$dest|" | sort)
  [[ $theirs == "$expected" ]] || fail "the files installed with another user's rights differ:
$(diff <(echo "$expected") <(echo "$theirs") || true)"
  [[ $(stat -c %a "$elsewhere/usr/bin/sentrel") == 755 ]] || fail "bin/sentrel is installed without mode 755"
  [[ $(stat -c %a "$elsewhere/usr/share/applications/$id.desktop") == 644 ]] \
    || fail "the desktop entry is installed without mode 644"
  foreign=$(find "$build" -user nobody -print | head -5)
  [[ -z $foreign ]] || fail "installing with another user's rights left files of theirs in the build folder:
$foreign"
  DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >/dev/null \
    || fail "the build folder cannot be installed from again"
else
  echo "not root, or no runuser and user nobody: installing with another user's rights left unchecked"
fi

echo "installed and checked: $(echo "$installed" | sed "s|^$dest||" | tr '\n' ' ')"
