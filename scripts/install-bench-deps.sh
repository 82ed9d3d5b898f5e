#!/usr/bin/env bash
# Installs what `make bench` needs beyond the build and test dependencies: Debian's ffmpeg,
# whose ebur128 filter is one of the meters the command-line comparison runs. Quiet when present.
set -euo pipefail

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if ! dpkg-query -W -f='${Status}' ffmpeg 2>/dev/null | grep -q 'install ok installed'; then
  echo "install-bench-deps: installing ffmpeg"
  install() {
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends ffmpeg >/dev/null
  }
  # The package lists may be stale: refresh them once and try again.
  install || { "${sudo_cmd[@]}" apt-get update -qq && install; }
fi
