#!/usr/bin/env bash
# Installs what is needed, builds, installs the chosen edition into its
# program folder and starts it there.
#   tools/run.sh [ostrel|pimsey]      (default: pimsey)
# The program folder is ~/Corvessa/<Edition>, or $CORVESSA_HOME/<Edition>.
# Installing updates the program files but never replaces the database or photos.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-pimsey}" in
  ostrel|Ostrel) edition=Ostrel ;;
  pimsey|Pimsey) edition=Pimsey ;;
  *) echo "usage: tools/run.sh [ostrel|pimsey]" >&2; exit 2 ;;
esac
"$root/tools/deps.sh"
"$root/tools/build.sh"
home="${CORVESSA_HOME:-$HOME/Corvessa}"
folder="$home/$edition"
cmake --install "$root/build" --component "$edition" --prefix "$folder" >/dev/null
echo "Program folder: $folder"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Run it under a virtual display:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' \"$folder/Quenby\"" >&2
  exit 1
fi
cd "$folder"
exec "$folder/Quenby"
