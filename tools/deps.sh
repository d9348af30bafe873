#!/usr/bin/env bash
# Installs the Debian packages the build needs, when missing.
#   tools/deps.sh          what building and running need
#   tools/deps.sh test     and what the tests need besides (LibreOffice renders
#                          the templates, poppler-utils reads the PDFs, a
#                          window manager for the tests of the window frames)
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
          libsqlite3-dev libzip-dev libpugixml-dev libbenchmark-dev
          qt6-translations-l10n ccache lld xauth xvfb fonts-noto-cjk arj 7zip unicode-data libxcb1-dev)
test_packages=(libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils valgrind openbox)
case "${1:-}" in
  "") ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: tools/deps.sh [test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
