#!/usr/bin/env bash
# Installs the Debian packages Zelvano needs to build, run and test: the first
# column of scripts/packages.txt, which says what each one serves.
# Cheap when everything is already there: apt is only consulted for missing packages.
set -euo pipefail
cd "$(dirname "$0")"

mapfile -t PACKAGES < <(grep -vE '^[[:space:]]*(#|$)' packages.txt | awk '{print $1}')

# One query over the whole list: dpkg-query prints the state of each package it
# knows and exits non-zero when it knows some not at all (those stay missing).
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

# What only root may do here: the packages, the font configuration and the locales
# below. Asked first, so that a normal user is told in one line what to run as root
# before anything is tried, and nothing is tried through a sudo the machine lacks.
CONF=/etc/fonts/conf.d/60-zelvano-wine-fonts.conf
missing_locales=()
for l in id_ID.UTF-8 de_DE.UTF-8; do
  locale -a 2>/dev/null | grep -qix "${l%%.*}\.utf-\?8" || missing_locales+=("$l")
done
needed=()
if [ ${#missing[@]} -gt 0 ]; then
  listed="${missing[*]:0:6}"
  [ ${#missing[@]} -le 6 ] || listed+=" ..."
  if [ ${#missing[@]} -eq 1 ]; then needed+=("1 Debian package ($listed)"); else needed+=("${#missing[@]} Debian packages ($listed)"); fi
fi
# fonts-wine (one of the packages) brings the folder; its configuration follows it.
if [ ! -f "$CONF" ] && { [ -d /usr/share/wine/fonts ] || [ ${#missing[@]} -gt 0 ]; }; then
  needed+=("Wine's fonts made visible to fontconfig")
fi
[ ${#missing_locales[@]} -eq 0 ] || needed+=("the locales ${missing_locales[*]}")

SUDO=""
if [ ${#needed[@]} -gt 0 ] && [ "$(id -u)" -ne 0 ]; then
  what=$(IFS=';'; echo "${needed[*]}")
  what=${what//;/, }
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Zelvano needs root for: $what. As root, run first: $PWD/install-deps.sh" >&2
    exit 1
  fi
  echo "Zelvano needs root for: $what. Asking sudo (or, as root, run first: $PWD/install-deps.sh)" >&2
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Wine's Tahoma lives outside fontconfig's default folders; make it visible once.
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

# The tests write the program's files under an Indonesian and a German desktop (both
# write numbers with a decimal comma) and compare them with C.UTF-8; a clean Debian has
# neither locale. They are listed in /etc/locale.gen, so a later locale-gen keeps them.
if [ ${#missing_locales[@]} -gt 0 ]; then
  echo "Making locales: ${missing_locales[*]}"
  for l in "${missing_locales[@]}"; do
    pattern="^[#[:space:]]*${l//./\\.}[[:space:]]\+UTF-8[[:space:]]*$"
    if grep -q "$pattern" /etc/locale.gen 2>/dev/null; then
      $SUDO sed -i "s/$pattern/$l UTF-8/" /etc/locale.gen
    else
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen
fi
