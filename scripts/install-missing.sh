# Sourced by the deps lists. solmea_install_missing PACKAGE... installs the
# Debian packages of the list that are not installed yet (with sudo unless
# root), updating the package lists first. It asks nothing: apt-get answers
# yes, and sudo asks for a password only on a terminal.
solmea_install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
    [ -t 0 ] || sudo_cmd=(sudo -n)
  fi
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
    install -y --no-install-recommends "${missing[@]}"
}
