# Shared by ./test and ./run: installs what a fresh Debian machine lacks and
# configures and builds one build directory.
set -euo pipefail

TAMSIL_PACKAGES=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev libsystemc-dev clang-format)

tamsil_install_missing() {
  local missing=()
  for pkg in "${TAMSIL_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# tamsil_build DIR [cmake options...]
tamsil_build() {
  local dir="$1"
  shift
  cmake -S "$TAMSIL_TOP" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}
