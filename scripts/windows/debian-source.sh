# Sourced by the Windows build scripts.
# fetch_debian_source PACKAGE VERSION FOLDER: downloads Debian's source
# package of that version into FOLDER, through a deb-src entry made from the
# machine's own apt sources for the download and removed again. Needs root or
# sudo.
fetch_debian_source() {
    local package=$1 version=$2 folder=$3 sudo="" list uri
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    list=/etc/apt/sources.list.d/zz-calculadora-src.sources
    uri=$(grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        awk '{print $2}' | grep -v security | head -n 1)
    uri=${uri:-http://deb.debian.org/debian}
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" | $sudo tee "$list" >/dev/null
    local status=0
    $sudo apt-get update -qq >/dev/null &&
        (cd "$folder" && apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1) ||
        status=1
    $sudo rm -f "$list"
    $sudo apt-get update -qq >/dev/null 2>&1 || true
    [ $status -eq 0 ] || { echo "could not download the source of $package $version" >&2; return 1; }
}
