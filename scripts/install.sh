#!/usr/bin/env bash
# Installs a build under DESTDIR/PREFIX. The build is first installed into a private staging
# folder as the user who runs this, so nothing in the build folder is ever written with other
# rights; only copying the staged files into place runs with sudo, and only when the target
# folder is not writable. (`sudo cmake --install` would leave a manifest owned by root in the
# build folder, which every later install, package or uninstall then fails to rewrite.)
#
#   scripts/install.sh BUILD_DIR PREFIX [DESTDIR]
#
# SUDO names the command that gains the rights to write the target folder (default: sudo, used
# only when needed); set, it is used for the copying whatever the folder's rights.
set -euo pipefail
build=$1 prefix=$2 destdir=${3:-}

manifest=$build/install_manifest.txt
if [[ -e $manifest && ! -w $manifest ]]; then
  echo "$manifest belongs to $(stat -c %U "$manifest"), left by an earlier install run with sudo;" \
       "remove it (sudo rm '$manifest') and run the install again" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
# Whoever copies the files in must be able to read them.
chmod -R a+rX "$stage"

target=$destdir$prefix
sudo=()
if [[ -n ${SUDO:-} ]]; then
  read -r -a sudo <<<"$SUDO"
elif [[ $(id -u) -ne 0 ]] && ! { mkdir -p "$target" 2>/dev/null && [[ -w $target ]]; }; then
  sudo=(sudo)
fi

echo "Installing into $target"
# File by file, so the folders that exist already keep their owner and mode; each file gets the
# mode the build gave it and belongs to whoever copies it.
(cd "$stage" && find . -type f -o -type l) | sed 's|^\.||' | sort | while IFS= read -r file; do
  dest=$destdir$file
  echo "Installing $dest"
  "${sudo[@]}" mkdir -p -- "$(dirname "$dest")"
  if [[ -L $stage$file ]]; then
    "${sudo[@]}" ln -sfn -- "$(readlink "$stage$file")" "$dest"
  else
    "${sudo[@]}" install -m "$(stat -c %a "$stage$file")" -- "$stage$file" "$dest"
  fi
done
