# Shared by scripts/play and scripts/test: installs what is missing, configures and builds.
# Sourced, not run.

PH_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
  fonts-noto-color-emoji fonts-quicksand
  googletest libgtest-dev libbenchmark-dev
)

ph_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ph_install_missing() {
  local missing=()
  local p
  for p in "${PH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# ph_build PRESET [TARGET...]
ph_build() {
  local preset="$1"
  shift
  cmake --preset "$preset" -S "$ph_root" >/dev/null
  cmake --build "$ph_root/build/$preset" "$@"
}
