#!/usr/bin/env bash
# The installation as an integrator meets it: `cmake --install` into a temporary prefix
# gives the library under its versioned name with its SONAME, the headers, the example host
# and both package files; a C host built against it with pkg-config and one built by a
# CMake project with find_package(tplmerge) run on the test server, and so does the
# installed tplmerge-fill without --lib.
# Usage: test_install.sh <build folder> <cmake> <C compiler> <extra C flags> <pg state folder>
set -euo pipefail
build=$1 cmake=$2 cc=$3 flags=$4 state=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../support/testdb.sh
. "$here/../support/testdb.sh" "$state" install

fail=0
ok() { echo "ok: $1"; }
failed() { echo "FAILED: $1"; fail=1; }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; exit 1; }
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
major=${version%%.*}

# What lies where, and the name the loader will look for.
for f in "$libdir/libtplmerge.so.$version" "$libdir/libtplmerge.so.$major" "$libdir/libtplmerge.so" \
         include/tplmerge.h include/tplmerge_utils.hpp bin/tplmerge-fill "$libdir/pkgconfig/tplmerge.pc" \
         "$libdir/cmake/tplmerge/tplmergeConfig.cmake" "$libdir/cmake/tplmerge/tplmergeConfigVersion.cmake"; do
  [ -e "$prefix/$f" ] || failed "not installed: $f"
done
[ "$(readlink "$prefix/$libdir/libtplmerge.so.$major")" = "libtplmerge.so.$version" ] ||
  failed "libtplmerge.so.$major does not name libtplmerge.so.$version"
if readelf -d "$prefix/$libdir/libtplmerge.so.$version" | grep -q "Library soname: \[libtplmerge.so.$major\]"; then
  ok "SONAME libtplmerge.so.$major"
else
  failed "no SONAME libtplmerge.so.$major"
fi

# A work folder on the test server; qxlocal.ini also beside each host, where the library
# looks for it as well.
work=$tmp/work
mkdir -p "$work" "$tmp/db"
work_folder "$work" "$tmp/db"

printf 'before OpenDB: 0\n#<Zahn>#: 0 |Zahn|\n#DUPLIKAT#: 6 ||\n#AbrName#: 0 |MusterAbrechner|\n' > "$tmp/expected"
run_host() {  # name, host binary
  cp "$work/qxlocal.ini" "$(dirname "$2")/qxlocal.ini"
  if ! readelf -d "$2" | grep -q "Shared library: \[libtplmerge.so.$major\]"; then
    failed "$1: the host does not need libtplmerge.so.$major"
  fi
  if "$2" "$work" >"$tmp/out" 2>"$tmp/err" && cmp -s "$tmp/expected" "$tmp/out" && [ ! -s "$tmp/err" ]; then
    ok "$1"
  else
    failed "$1"; cat "$tmp/out" "$tmp/err"
  fi
}

# pkg-config, with the installation's own package file.
export PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig
mkdir -p "$tmp/pc"
# shellcheck disable=SC2046,SC2086
if "$cc" $flags -o "$tmp/pc/host" "$here/host.c" $(pkg-config --cflags --libs tplmerge) \
     -Wl,-rpath,"$(pkg-config --variable=libdir tplmerge)" 2>"$tmp/cc.log"; then
  run_host "a C host built with pkg-config" "$tmp/pc/host"
else
  failed "the host does not build with pkg-config"; cat "$tmp/cc.log"
fi
[ "$(pkg-config --modversion tplmerge)" = "$version" ] || failed "pkg-config gives another version"

# A CMake project with find_package.
if "$cmake" -S "$here/consumer" -B "$tmp/consumer" -DCMAKE_PREFIX_PATH="$prefix" -DHOST_SOURCE="$here/host.c" \
     -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/cmake.log" 2>&1 &&
   "$cmake" --build "$tmp/consumer" >>"$tmp/cmake.log" 2>&1; then
  run_host "a C host built by a CMake project with find_package(tplmerge)" "$tmp/consumer/host"
else
  failed "the CMake project does not build"; cat "$tmp/cmake.log"
fi

# The installed example host finds the installed library without --lib; copied elsewhere
# alone it finds it only through the loader.
printf 'Abrechner: #AbrName#\r\n' > "$tmp/vorlage.txt"
printf 'Abrechner: MusterAbrechner\r\n' > "$tmp/vorlage.erwartet"
cp "$work/qxlocal.ini" "$prefix/bin/qxlocal.ini"
if "$prefix/bin/tplmerge-fill" --work "$work" "$tmp/vorlage.txt" >"$tmp/out" 2>"$tmp/err" &&
   cmp -s "$tmp/vorlage.erwartet" "$tmp/out"; then
  ok "installed tplmerge-fill without --lib"
else
  failed "installed tplmerge-fill without --lib"; cat "$tmp/out" "$tmp/err"
fi
mkdir -p "$tmp/allein"
cp "$prefix/bin/tplmerge-fill" "$work/qxlocal.ini" "$tmp/allein/"
if "$tmp/allein/tplmerge-fill" --work "$work" "$tmp/vorlage.txt" >/dev/null 2>"$tmp/err"; then
  failed "tplmerge-fill without a library beside it succeeded"
elif grep -qF "tplmerge-fill: cannot load the library 'libtplmerge.so.$major'" "$tmp/err"; then
  ok "no library beside the tool: the loader's search"
else
  failed "no library beside the tool"; cat "$tmp/err"
fi
if LD_LIBRARY_PATH=$prefix/$libdir "$tmp/allein/tplmerge-fill" --work "$work" "$tmp/vorlage.txt" >"$tmp/out" \
     2>"$tmp/err" && cmp -s "$tmp/vorlage.erwartet" "$tmp/out"; then
  ok "the library found by the loader"
else
  failed "the library found by the loader"; cat "$tmp/out" "$tmp/err"
fi
exit $fail
