#!/usr/bin/env bash
# Installs the Debian packages Zelvano needs to build, run and test.
# Cheap when everything is already there: apt is only consulted for missing packages.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-image-formats-plugins
  libqt6svg6 qt6-qpa-plugins
  qt6-translations-l10n
  libsqlite3-dev sqlite3
  libzint-dev libqrencode-dev libxlsxwriter-dev libquazip1-qt6-dev libfreexl-dev
  libgif-dev libwmf-dev libemf2svg-dev libzxing-dev libtiff-dev libjpeg-dev poppler-utils
  fonts-wine fonts-liberation2 fontconfig
  fonts-urw-base35  # libwmf's own fonts: without them it opens no metafile
  libx11-dev
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine's Tahoma lives outside fontconfig's default folders; make it visible once.
CONF=/etc/fonts/conf.d/60-zelvano-wine-fonts.conf
if [ -d /usr/share/wine/fonts ] && [ ! -f "$CONF" ]; then
  $SUDO tee "$CONF" >/dev/null <<'XML'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/wine/fonts</dir>
</fontconfig>
XML
  $SUDO fc-cache -f >/dev/null
fi
