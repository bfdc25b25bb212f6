#!/usr/bin/env bash
# Checks the Debian package `make package` built: its version is the project version, its
# dependencies were computed from the shared libraries the program links, it names a maintainer
# to write to and recommends what storing the API key needs, and it holds the program and its
# desktop files and nothing else (no tests, benchmarks or libraries).
#
#   scripts/check-package.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
fail() { echo "check-package: $*" >&2; exit 1; }

config=$build/CPackConfig.cmake
[[ -f $config ]] || fail "no configured build in '$build'"
cpack_value() { sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$config"; }
name=$(cpack_value CPACK_PACKAGE_NAME)
version=$(cpack_value CPACK_PACKAGE_VERSION)
id=$(sed -n 's/^set(SENTREL_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)
[[ -n $name && -n $version && -n $id ]] || fail "could not read the package name, version or application id"

debs=("$build/${name}_${version}_"*.deb)
[[ -f ${debs[0]} ]] || fail "no package $build/${name}_${version}_*.deb: run 'make package' first"
deb=${debs[0]}

info=$(dpkg-deb --info "$deb")
echo "$info"
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == "$name" ]] || fail "package name is '$(field Package)', not $name"
[[ $(field Version) == "$version" ]] || fail "package version is '$(field Version)', not $version"
depends=$(field Depends)
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 \
           libqt6charts6 libqt6svg6 libjemalloc2; do
  grep -Fxq "$lib" <<<"$depended" || fail "Depends lacks $lib (not computed from the linked libraries?): $depends"
done

# A maintainer to write to, at the project's own domain (the application id read backwards).
domain=$(awk -F. '{ print $2 "." $1 }' <<<"$id")
maintainer=$(field Maintainer)
[[ $maintainer =~ ^[^\<\>@]+\ \<[A-Za-z0-9._-]+@${domain//./\\.}\>$ ]] \
  || fail "Maintainer '$maintainer' is not 'Name <address@$domain>'"

# Storing the API key needs libsecret, which the keychain library loads at run time, and a
# Secret Service or KDE's wallet daemon; the package recommends both rather than leaving the
# first start to fail at saving the key.
recommends=$(field Recommends)
recommended=$(tr ',' '\n' <<<"$recommends" | sed 's/^ *//; s/ *$//')
grep -Fxq "libsecret-1-0" <<<"$recommended" || fail "Recommends lacks libsecret-1-0: $recommends"
grep -Fxq "gnome-keyring | libkf5wallet-bin | keepassxc" <<<"$recommended" \
  || fail "Recommends lacks 'gnome-keyring | libkf5wallet-bin | keepassxc': $recommends"
# Each name is a package of the archive, where the machine knows the archive.
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
  for pkg in $(tr ',|' '\n\n' <<<"$recommends" | sed 's/ *(.*//; s/ //g'); do
    apt-cache show "$pkg" >/dev/null 2>&1 || fail "Recommends names '$pkg', which no package source holds"
  done
fi

contents=$(dpkg-deb --contents "$deb")
echo "$contents"
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$contents" | sort)
expected=$(printf '%s\n' ./usr/bin/sentrel \
  "./usr/share/applications/$id.desktop" \
  "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "./usr/share/metainfo/$id.metainfo.xml" | sort)
[[ $files == "$expected" ]] || fail "the package's files differ from the expected ones:
$(diff <(echo "$expected") <(echo "$files") || true)"
echo "check-package: $deb holds the program and its desktop files, version $version"
