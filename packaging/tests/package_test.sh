#!/usr/bin/env bash
# The Debian packages of scripts/package.sh: what each holds, what each depends on, and the
# programs run from a scratch root the packages are unpacked into.
#   package_test.sh PACKAGE_DIR BUILT_CLI SOURCE_DIR
# No pipefail: grep -q ends its pipe early, which would count as a failure of the producer.
set -u

pkgdir=$1
built_cli=$2
src=$3
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $1 (CI builds the packages before the tests)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

deb_of() { ls "$pkgdir/$1"_*_"$arch".deb 2>/dev/null | head -n 1; }

for p in membercard libtavrik libtavrik-dev tavrik-sim; do
  [ -n "$(deb_of "$p")" ] || skip "no $p package in $pkgdir: run bash scripts/package.sh"
done
[ "$(deb_of membercard)" -nt "$built_cli" ] ||
  skip "the packages in $pkgdir are older than the build: run bash scripts/package.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d /tmp/membercard-pkgtest.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# ---- contents: the files each package must hold, and nothing outside /usr ----
declare -A must_hold=(
  [membercard]="usr/bin/membercard usr/bin/membercard-cli usr/lib/membercard/libmembercard_smsgateway.so
    usr/share/applications/membercard.desktop usr/share/icons/hicolor/scalable/apps/membercard.svg
    usr/share/metainfo/cn.chenglan.membercard.metainfo.xml usr/share/man/man1/membercard.1.gz
    usr/share/man/man1/membercard-cli.1.gz usr/share/doc/membercard/README.md"
  [libtavrik]="usr/lib/$multiarch/libTavrik.so.0"
  [libtavrik-dev]="usr/include/tavrik.h usr/lib/$multiarch/libTavrik.so usr/lib/$multiarch/pkgconfig/tavrik.pc"
  [tavrik-sim]="usr/bin/tavrik-sim usr/share/man/man1/tavrik-sim.1.gz"
)
# Every help page of the source goes with the program.
for page in "$src"/help/*; do
  must_hold[membercard]+=" usr/share/membercard/help/$(basename "$page")"
done

for p in "${!must_hold[@]}"; do
  deb=$(deb_of "$p")
  dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||; s|/$||' | grep -v '^$' >"$scratch/$p.list"
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' >"$scratch/$p.files"
  for f in ${must_hold[$p]}; do
    grep -qxF "$f" "$scratch/$p.list" || fail "$p lacks $f"
  done
  grep -v -e '^usr$' -e '^usr/' "$scratch/$p.list" | sed "s|^|$p installs outside /usr: |" >"$scratch/outside"
  grep '^usr/local/' "$scratch/$p.list" | sed "s|^|$p installs under /usr/local: |" >>"$scratch/outside"
  [ -s "$scratch/outside" ] && fail "$(cat "$scratch/outside")"
  [ "$(dpkg-deb -f "$deb" Package)" = "$p" ] || fail "$deb is not package $p"
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "$p is not for $arch"
done
shared=$(cat "$scratch"/*.files | sort | uniq -d)
[ -n "$shared" ] && fail "files in two packages: $shared"
# The link for the linker belongs to the development package only.
grep -qxF "usr/lib/$multiarch/libTavrik.so" "$scratch/libtavrik.list" && fail "libtavrik holds libTavrik.so"

# ---- dependencies ----
# Programs built on libtavrik-dev get their dependency on libtavrik from dpkg-shlibdeps.
dpkg-deb --ctrl-tarfile "$(deb_of libtavrik)" | tar -xO ./shlibs 2>/dev/null | grep -q '^libTavrik 0 libtavrik' ||
  fail "libtavrik has no shlibs line for libTavrik.so.0"
qtplugins=/usr/lib/$multiarch/qt6/plugins
depends_of() { dpkg-deb -f "$(deb_of "$1")" Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//; s/ *|.*//'; }
version=$(dpkg-deb -f "$(deb_of libtavrik)" Version)
for p in membercard libtavrik-dev; do
  dpkg-deb -f "$(deb_of "$p")" Depends | grep -qF "libtavrik (= $version)" ||
    fail "$p does not depend on libtavrik (= $version)"
done

# Every library a packaged program or library links must come from a package it depends on
# (or from libtavrik), so that apt-get -f install brings it.
: >"$scratch/needed"
for p in membercard libtavrik tavrik-sim; do
  mkdir -p "$scratch/elf-$p"
  dpkg-deb -x "$(deb_of "$p")" "$scratch/elf-$p"
  while read -r elf; do
    for lib in $(readelf -d "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      [ "$lib" = libTavrik.so.0 ] && continue
      path=$(ldconfig -p | awk -v l="$lib" '$1 == l { print $NF; exit }')
      [ -n "$path" ] || { fail "$p: $lib (needed by $(basename "$elf")) is not on this machine"; continue; }
      echo "$p $lib $path $(readlink -f "$path")" >>"$scratch/needed"
    done
  done < <(find "$scratch/elf-$p" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
done
# The package that installs each file of this machine, as dpkg knows it (one query: each is slow).
declare -A package_of=()
query=("$qtplugins/sqldrivers/libqsqlite.so" "$qtplugins/sqldrivers/libqsqlpsql.so" "$qtplugins/platforms/libqxcb.so"
  /usr/share/qt6/translations/qtbase_zh_CN.qm $(awk '{ print $3; print $4 }' "$scratch/needed" | sort -u))
while IFS= read -r line; do
  owners=${line%%: *}
  owner=${owners%%,*}
  package_of[${line#*: }]=${owner%%:*}
done < <(dpkg -S "${query[@]}" 2>/dev/null | grep -v '^diversion')
# dpkg may know a library by its path before /usr was merged into /.
owner_of() { echo "${package_of[$1]:-${package_of[$2]:-${package_of[${2#/usr}]:-}}}"; }
while read -r p lib path real; do
  from=$(owner_of "$path" "$real")
  grep -qxF "$from" <<<"$(depends_of "$p")" || fail "$p: $lib comes from '$from', which it does not depend on"
done <"$scratch/needed"

# What Qt loads by name at run time, which no linker sees: the database drivers of both kinds of
# account set, the window-system plugin, the Chinese translation of the standard buttons, a font
# with Chinese characters.
membercard_depends=$(dpkg-deb -f "$(deb_of membercard)" Depends)
for loaded in "$qtplugins/sqldrivers/libqsqlite.so" "$qtplugins/sqldrivers/libqsqlpsql.so" \
  "$qtplugins/platforms/libqxcb.so" /usr/share/qt6/translations/qtbase_zh_CN.qm; do
  from=${package_of[$loaded]:-}
  [ -n "$from" ] || { fail "$loaded is not on this machine"; continue; }
  grep -qE "(^|[ ,|])${from%%:*}([ ,(|]|$)" <<<"$membercard_depends" ||
    fail "membercard loads $loaded from ${from%%:*}, which it does not depend on"
done
grep -q "fonts-noto-cjk" <<<"$membercard_depends" || fail "membercard does not depend on a Chinese font"
# A machine with nothing installed: apt must find every dependency of the four packages, which
# is what dpkg -i and then apt-get -f install need. Its plan must bring what Qt loads by name.
: >"$scratch/status"
if apt-get -s -o Dir::State::status="$scratch/status" -o Debug::NoLocking=1 install \
    "$(deb_of membercard)" "$(deb_of libtavrik)" "$(deb_of libtavrik-dev)" "$(deb_of tavrik-sim)" \
    >"$scratch/plan" 2>&1; then
  for needed in membercard libtavrik libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n libqt6gui6 \
      libqt6widgets6 libusb-1.0-0 fonts-noto-cjk; do
    grep -q "^Inst $needed " "$scratch/plan" || fail "apt's plan on an empty machine does not install $needed"
  done
  echo "apt on an empty machine: $(grep -c '^Inst ' "$scratch/plan") packages to install"
else
  fail "apt cannot install the packages on an empty machine (without package lists, run apt-get update): $(tail -n 5 "$scratch/plan")"
fi

# ---- the desktop entry, the metadata and the manual pages as their tools read them ----
root=$scratch/root
for p in membercard libtavrik libtavrik-dev tavrik-sim; do dpkg-deb -x "$(deb_of "$p")" "$root"; done
desktop-file-validate "$root/usr/share/applications/membercard.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=membercard' "$root/usr/share/applications/membercard.desktop" || fail "the desktop entry does not start membercard"
grep -qx 'Icon=membercard' "$root/usr/share/applications/membercard.desktop" || fail "the desktop entry does not name the icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/cn.chenglan.membercard.metainfo.xml" >"$scratch/as.log" 2>&1 ||
  { cat "$scratch/as.log"; fail "the AppStream metadata is not valid"; }
for page in membercard membercard-cli tavrik-sim; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done

# ---- the programs from the scratch root ----
# Nothing of the build tree: the packaged library and the machine's own.
export LD_LIBRARY_PATH=$root/usr/lib/$multiarch
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share
mkdir -p "$HOME"
cli=$root/usr/bin/membercard-cli
if ldd "$cli" | grep -q "not found"; then fail "membercard-cli misses libraries: $(ldd "$cli" | grep 'not found')"; fi
ldd "$cli" | grep -q "$root/usr/lib/$multiarch/libTavrik.so.0" || fail "membercard-cli does not load the packaged libTavrik"

# Without --data the installed program keeps its data in the user's folder, even as root.
out=$(QT_QPA_PLATFORM=offscreen "$cli" --operator 735146 --password 1 check-books 2>"$scratch/cli.err")
rc=$?
[ $rc -eq 0 ] && grep -q '"broken":\[\]' <<<"$out" || fail "check-books from the scratch root gave $rc: $out $(cat "$scratch/cli.err")"
data=$XDG_DATA_HOME/membercard
for f in dbconnect.cdd modal/modal.cdd test/test.mdb; do
  [ -f "$data/$f" ] || fail "the first start did not create $data/$f"
done
[ "$(ls "$data"/report/*.fr3 2>/dev/null | wc -l)" -eq 19 ] || fail "the report templates are not all in $data/report"
[ -z "$(ls "$root/usr/bin" | grep -v -e '^membercard$' -e '^membercard-cli$' -e '^tavrik-sim$')" ] ||
  fail "the installed program wrote beside itself: $(ls "$root/usr/bin")"
out=$("$cli" --operator 735146 --password 1 lookup '{"card": "100001"}' 2>/dev/null)
grep -q '"ok":true' <<<"$out" && grep -q '"memberno":"00000001"' <<<"$out" || fail "lookup from the scratch root: $out"

# A program in C builds against the development package alone, through pkg-config.
flags=$(PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=$root/usr/lib/$multiarch/pkgconfig PKG_CONFIG_SYSROOT_DIR=$root \
  pkg-config --cflags --libs tavrik) || fail "pkg-config does not find tavrik"
cc -Wall -Werror -o "$scratch/card-demo" "$src/tavrik/examples/card_demo.c" $flags ||
  fail "the example does not build against libtavrik-dev"
ldd "$scratch/card-demo" | grep -q "$root/usr/lib/$multiarch/libTavrik.so.0" || fail "the example does not load libTavrik.so.0"

# The simulator starts and names its pseudo-terminal.
first=$(timeout 3 "$root/usr/bin/tavrik-sim" --card sle4442 2>/dev/null | head -n 1)
[[ "$first" == /dev/pts/* ]] || fail "tavrik-sim from the scratch root printed '$first'"

if [ $failures -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "packages: $(cd "$pkgdir" && ls *.deb | tr '\n' ' ')"
echo "all checks passed"
