# The 32-bit Windows target: the i686 mingw-w64 compilers with POSIX threads (their C++
# library has std::thread and std::mutex). scripts/build-windows.sh passes this file and
# TPLMERGE_WINDOWS_DEPS, the folder with the cross-built libpq, libqrencode and GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TPLMERGE_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TPLMERGE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TPLMERGE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TPLMERGE_MINGW}-windres)
set(CMAKE_AR ${TPLMERGE_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${TPLMERGE_MINGW}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${TPLMERGE_MINGW}-objdump CACHE FILEPATH "")

# Libraries and headers of the target only; programs (wine, bash) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TPLMERGE_MINGW})
if(DEFINED TPLMERGE_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TPLMERGE_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every binary is one file: the C++ library, libgcc and winpthreads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Floating point in SSE2 registers, as on x86-64: the x87 unit's wider intermediates would
# round some products of money and single-precision values differently.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
