#!/usr/bin/env bash
# Installs build-pkg/payslip_*.deb on a clean Debian 12 and checks that it works
# there: a debootstrap root (made once, kept in CACHE_DIR) is copied afresh,
# the package goes in with apt from the Debian mirror alone, and an ordinary
# user without a display runs the tool, previews payslips into a PDF and reads
# the man page; then the package is removed and must leave none of its files.
# Run as root on a Debian 12 host, after scripts/package.sh:
#   sudo bash scripts/check-package.sh [CACHE_DIR] [DEB]
# Any failure ends with one line on stderr; the details are in CACHE_DIR/check.log.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=$(realpath -m "${1:-/var/tmp/payslip-bookworm}")
deb=${2:-$(ls build-pkg/payslip_*.deb 2>/dev/null | tail -n 1)}
mirror=http://deb.debian.org/debian
base=$cache/base
root=$cache/root
log=$cache/check.log
mounted=()

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cleanup() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    # Only once nothing is mounted inside: rm must not reach the host's /dev.
    if ! grep -q " $root/" /proc/mounts; then rm -rf "$root"; fi
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "must run as root (debootstrap, chroot, mounts)"
[ -n "$deb" ] && [ -f "$deb" ] || fail "no package: run scripts/package.sh first, or give the .deb as second argument"
deb=$(realpath "$deb")
mkdir -p "$cache"
: >"$log"

# The host's tools for the checks made from outside the root.
need=()
command -v debootstrap >/dev/null || need+=(debootstrap)
command -v pdftotext >/dev/null || need+=(poppler-utils)
command -v nm >/dev/null || need+=(binutils)
if [ ${#need[@]} -gt 0 ]; then
    apt-get install -y "${need[@]}" >>"$log" 2>&1 || fail "cannot install ${need[*]} on the host"
fi

# The clean system: minbase plus man-db (a real Debian 12 has it; man payslip
# needs it), with the release's update and security suites as an installed
# system has them. Made once; every check starts from a fresh copy of it.
if [ ! -f "$base/.complete" ]; then
    rm -rf "$base"
    echo "debootstrap bookworm into $base (once)"
    debootstrap --variant=minbase --include=man-db bookworm "$base" "$mirror" >>"$log" 2>&1 ||
        fail "debootstrap failed (see $log)"
    cat >"$base/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOF
    touch "$base/.complete"
fi
if grep -q " $root/" /proc/mounts; then fail "$root still has mounts from an earlier run"; fi
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for m in proc sys dev; do
    case $m in
        proc) mount -t proc proc "$root/proc" ;;
        sys) mount -t sysfs sysfs "$root/sys" ;;
        dev) mount --bind /dev "$root/dev" ;;
    esac
    mounted+=("$root/$m")
done

in_root() { chroot "$root" "$@" >>"$log" 2>&1; }
# As an ordinary user with a bare environment: no DISPLAY, no QT_QPA_PLATFORM.
as_clerk() {
    chroot --userspec=clerk:clerk "$root" env -i HOME=/home/clerk PATH=/usr/bin:/bin LANG=C.UTF-8 \
        sh -c "cd /home/clerk && $1"
}

cp "$deb" "$root/tmp/"
name=$(basename "$deb")
echo "installing $name on a clean Debian 12"
in_root apt-get update || fail "apt-get update failed in the root (see $log)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "/tmp/$name" ||
    fail "apt-get install ./$name failed: a dependency is missing or undeclared (see $log)"
in_root useradd -m clerk || fail "cannot add a user in the root"

libdir=$(chroot "$root" dpkg -L payslip | grep '/libpayslip\.so$' | head -n 1)
[ -n "$libdir" ] || fail "the package installs no libpayslip.so"
exports=$(nm -D --defined-only "$root$libdir" | awk '{print $NF}' | sort | tr '\n' ' ')
[ "$exports" = "DLLFmPayForm DLLInitProc " ] || fail "libpayslip.so defines more than its two exports: $exports"

version=$(as_clerk 'payslip --version' 2>>"$log") || fail "payslip --version failed (see $log)"
as_clerk 'payslip db init --db demo.db --demo 50 --period 202405' >>"$log" 2>&1 ||
    fail "payslip db init failed for an ordinary user without a display (see $log)"
as_clerk 'payslip preview --db demo.db --user ADMIN --period 202405 --out payslips.pdf' >>"$log" 2>&1 ||
    fail "payslip preview to PDF failed for an ordinary user without a display (see $log)"
manual=$(as_clerk 'MANPAGER=cat MANWIDTH=80 man payslip' 2>>"$log") || fail "man payslip failed (see $log)"
grep -q 'payslip db init' <<<"$manual" || fail "man payslip does not show the tool's manual"

pdf=$root/home/clerk/payslips.pdf
pages=$(pdfinfo "$pdf" 2>>"$log" | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -gt 0 ] || fail "the preview wrote no readable PDF"
# Every font in it must be one the package depends on, embedded: a face that
# fontconfig could not match would draw its letters as boxes.
fonts=$(pdffonts "$pdf" 2>>"$log" | tail -n +3)
echo "$fonts" >>"$log"
[ -n "$fonts" ] || fail "the PDF names no fonts"
foreign=$(echo "$fonts" | awk '$1 !~ /Liberation/ {print $1}' | sort -u | tr '\n' ' ')
[ -z "$foreign" ] || fail "the PDF uses fonts not from fonts-liberation2: $foreign"
text=$(pdftotext -layout "$pdf" - 2>>"$log")
grep -q "$(printf '\xef\xbf\xbd')" <<<"$text" && fail "the PDF's text has replacement characters (glyphs missing)"
grep -q 'PAYSLIP ADVICE' <<<"$text" && grep -qi 'may 2024' <<<"$text" ||
    fail "the PDF's text lacks the payslip title or its period May 2024"
pdftoppm -png -r 60 -f 1 -l 1 -singlefile "$pdf" "$cache/page" 2>>"$log" || fail "pdftoppm cannot draw page 1"

files=$(chroot "$root" dpkg -L payslip)
in_root apt-get remove -y payslip || fail "apt-get remove payslip failed (see $log)"
left=""
while read -r f; do
    if [ -f "$root$f" ] || [ -L "$root$f" ]; then left+="$f "; fi
done <<<"$files"
[ -z "$left" ] || fail "apt-get remove payslip left files behind: $left"
# Its ldconfig postrm keeps dpkg's record ("rc") until a purge, which must end it.
in_root apt-get purge -y payslip || fail "apt-get purge payslip failed (see $log)"
chroot "$root" dpkg-query -W -f='${Status}' payslip 2>/dev/null | grep -q 'ok installed\|config-files' &&
    fail "dpkg still knows payslip after apt-get purge"

echo "ok: $name on Debian 12: $version; Depends: $(dpkg-deb -f "$deb" Depends)"
echo "ok: installed size $(dpkg-deb -f "$deb" Installed-Size) KiB; preview $pages pages; page 1 in $cache/page.png"
