# shellcheck shell=bash
# Sourced by the set-up and build scripts: Debian packages installed when they are missing.
#
#   apt_install PACKAGE...   installs those of PACKAGE that are not installed yet, with sudo
#                            when not root, waiting while another apt or dpkg holds its locks.
#   as_root COMMAND...       runs COMMAND as root (through sudo when not root).

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

apt_wait_for_locks() {
  local waited=0
  command -v fuser >/dev/null || return 0
  while fuser /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock >/dev/null 2>&1; do
    ((waited++ == 0)) && echo "apt: waiting for another apt or dpkg to finish" >&2
    sleep 5
  done
}

apt_install() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "apt: installing ${missing[*]}" >&2
  apt_wait_for_locks
  as_root apt-get update -q >&2
  apt_wait_for_locks
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" >&2
}
