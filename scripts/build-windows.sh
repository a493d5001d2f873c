#!/usr/bin/env bash
# Builds the 32-bit Windows library tplmerge.dll, its tests and the example host
# tplmerge-host.exe into build-windows/, with the i686 mingw-w64 compilers (POSIX threads).
#
# The dependencies come from Debian's source packages, fetched when this runs: a deb-src
# entry for every suite of the machine's own apt sources (in a private apt configuration
# below build-windows/apt; the system's is not changed), the newest version of each
# package whose original tarball is actually served. They are cross-built into
# build-windows/deps (headers in include/, static archives in lib/):
#   libpq        postgresql-15, src/interfaces/libpq only, without readline, zlib, ICU and
#                OpenSSL; one static archive with src/port and src/common, its own six
#                pthread_* functions renamed pq_pthread_* so that they do not clash with
#                winpthreads, which the C++ library needs
#   libqrencode  qrencode, static, without its tools
#   GoogleTest   the sources of the googletest package, for the tests
# A dependency that is built already is kept; remove build-windows/deps to fetch anew.
#
# The byte-for-byte comparison of the host cases needs the Linux library and the Linux
# build of the host: they are built in ./build (the default build) when they are missing.
#
#   scripts/build-windows.sh            then: scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-windows
deps=$out/deps
work=$out/deps-build
mingw=i686-w64-mingw32
toolchain=$root/cmake/toolchain-$mingw.cmake
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

for tool in $mingw-gcc-posix $mingw-g++-posix $mingw-ar $mingw-objcopy apt-get apt-cache cmake make; do
  command -v "$tool" >/dev/null || { echo "build-windows: $tool is missing (see .ci/run for the packages)" >&2; exit 1; }
done
mkdir -p "$deps/include" "$deps/lib" "$work"

# --- the source packages ----------------------------------------------------------------

apt_dir=$out/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=$(id -un)")
apt_ready=""

# The deb-src twin of every entry of the machine's apt sources: the deb822 files with their
# types set to deb-src, the one-line entries with deb-src in place of deb.
apt_setup() {
  [ -n "$apt_ready" ] && return
  rm -rf "$apt_dir"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : > "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list >> "$apt_dir/sources.list"
  fi
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/sources.list.d/src$((n++)).sources"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" > "$apt_dir/sources.list.d/src$((n++)).list"
  done
  echo "== apt-get update (deb-src entries derived from the machine's apt sources)"
  apt-get "${apt_opts[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }
  apt_ready=1
}

# fetch PACKAGE DEST: unpacks the original tarball of the newest version of the source
# package PACKAGE that is served into DEST (replaced) and sets `version` to it. apt-get
# source also fails when only the Debian packaging is missing, and a suite may list a
# version whose files are not served: the tarball itself decides.
fetch() {
  local pkg=$1 dest=$2 v upstream tarball dl
  apt_setup
  dl=$work/download-$pkg
  for v in $(apt-cache "${apt_opts[@]}" showsrc "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V); do
    upstream=${v#*:}
    upstream=${upstream%-*}
    rm -rf "$dl"
    mkdir -p "$dl"
    (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only "$pkg=$v" >"$dl.log" 2>&1) || true
    tarball=$(ls "$dl/${pkg}_$upstream.orig.tar."* 2>/dev/null | head -1 || true)
    if [ -n "$tarball" ] && [ -s "$tarball" ]; then
      rm -rf "$dest"
      mkdir -p "$dest"
      tar -xf "$tarball" -C "$dest" --strip-components=1
      rm -rf "$dl"
      version=$v
      return
    fi
    echo "build-windows: $pkg $v: no original tarball served, trying an older version"
  done
  echo "build-windows: no served source of $pkg (apt-cache showsrc $pkg)" >&2
  exit 1
}

# --- libpq -------------------------------------------------------------------------------

if [ ! -f "$deps/lib/libpq.a" ]; then
  src=$work/postgresql-15
  echo "== libpq: fetching postgresql-15"
  fetch postgresql-15 "$src"
  echo "== libpq $version: configure and build src/interfaces/libpq"
  (
    cd "$src"
    ./configure --host=$mingw --without-readline --without-zlib --without-icu --without-openssl \
      CC=$mingw-gcc-posix AR=$mingw-ar RANLIB=$mingw-ranlib >"$work/libpq-configure.log" 2>&1 \
      || { tail -40 "$work/libpq-configure.log" >&2; exit 1; }
    make -C src/interfaces/libpq -j "$jobs" >"$work/libpq-make.log" 2>&1 || { tail -40 "$work/libpq-make.log" >&2; exit 1; }
  )
  # On Windows libpq's makefile links libpq.dll and names its import library libpq.a; the
  # static archive is made here from the same objects (the version resource aside).
  objs=$work/libpq-objects
  rm -rf "$objs"
  mkdir -p "$objs/port" "$objs/common"
  find "$src/src/interfaces/libpq" -maxdepth 1 -name '*.o' ! -name 'win32ver.o' -exec cp {} "$objs/" \;
  (cd "$objs/port" && $mingw-ar x "$src/src/port/libpgport_shlib.a")
  (cd "$objs/common" && $mingw-ar x "$src/src/common/libpgcommon_shlib.a")
  rm -f "$work/libpq.a"
  $mingw-ar rcs "$work/libpq.a" "$objs"/*.o "$objs"/port/*.o "$objs"/common/*.o
  # libpq brings its own pthread_self, pthread_setspecific, pthread_getspecific and
  # pthread_mutex_init/lock/unlock over critical sections; winpthreads defines them too.
  for sym in pthread_self pthread_setspecific pthread_getspecific pthread_mutex_init pthread_mutex_lock \
             pthread_mutex_unlock; do
    echo "_$sym _pq_$sym"
  done > "$work/libpq-pthread.syms"
  $mingw-objcopy --redefine-syms="$work/libpq-pthread.syms" "$work/libpq.a"
  if $mingw-nm "$work/libpq.a" 2>/dev/null | grep -Eq ' [TU] _pthread_'; then
    echo "build-windows: libpq.a still defines or needs pthread_* symbols" >&2
    exit 1
  fi
  cp "$src/src/interfaces/libpq/libpq-fe.h" "$src/src/interfaces/libpq/libpq-events.h" \
     "$src/src/include/postgres_ext.h" "$src/src/include/pg_config_ext.h" "$deps/include/"
  mv "$work/libpq.a" "$deps/lib/libpq.a"
  echo "$version" > "$deps/libpq.version"
  rm -rf "$objs" "$src"
fi

# --- libqrencode -------------------------------------------------------------------------

if [ ! -f "$deps/lib/libqrencode.a" ]; then
  src=$work/qrencode
  echo "== libqrencode: fetching qrencode"
  fetch qrencode "$src"
  echo "== libqrencode $version: static, without its tools"
  cmake -S "$src" -B "$work/qrencode-build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=OFF \
    -DWITH_TESTS=OFF -DWITHOUT_PNG=ON >"$work/qrencode-configure.log" 2>&1 \
    || { tail -40 "$work/qrencode-configure.log" >&2; exit 1; }
  cmake --build "$work/qrencode-build" -j "$jobs" >"$work/qrencode-build.log" 2>&1 \
    || { tail -40 "$work/qrencode-build.log" >&2; exit 1; }
  cmake --install "$work/qrencode-build" >/dev/null
  echo "$version" > "$deps/qrencode.version"
  rm -rf "$src" "$work/qrencode-build"
fi

# --- GoogleTest --------------------------------------------------------------------------

if [ ! -f "$deps/lib/libgtest.a" ]; then
  [ -f /usr/src/googletest/CMakeLists.txt ] || { echo "build-windows: /usr/src/googletest is missing (package googletest)" >&2; exit 1; }
  echo "== GoogleTest from /usr/src/googletest"
  cmake -S /usr/src/googletest -B "$work/gtest-build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF \
    >"$work/gtest-configure.log" 2>&1 || { tail -40 "$work/gtest-configure.log" >&2; exit 1; }
  cmake --build "$work/gtest-build" -j "$jobs" >"$work/gtest-build.log" 2>&1 \
    || { tail -40 "$work/gtest-build.log" >&2; exit 1; }
  cmake --install "$work/gtest-build" >/dev/null
  rm -rf "$work/gtest-build"
fi

# --- the Linux twin of the host cases ----------------------------------------------------

linux=$root/build
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" "${generator[@]}" >/dev/null
fi
echo "== the Linux library and host in $linux"
cmake --build "$linux" -j "$jobs" --target tplmerge tplmerge-host

# --- tplmerge.dll ------------------------------------------------------------------------

# Optimised as the Linux build is (-O2), without its debugging information.
echo "== tplmerge.dll, its tests and the example host in build-windows/"
cmake -S . -B "$out" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTPLMERGE_WINDOWS_DEPS="$deps" \
  -DTPLMERGE_LINUX_BUILD="$linux" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$out" -j "$jobs"
echo "build-windows: $out/tplmerge.dll (libpq $(cat "$deps/libpq.version"), libqrencode $(cat "$deps/qrencode.version"))"
