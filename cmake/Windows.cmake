# The dependencies of the Windows library, cross-built by scripts/build-windows.sh into
# TPLMERGE_WINDOWS_DEPS: libpq and libqrencode as static archives with their headers.
if(NOT TPLMERGE_WINDOWS_DEPS)
  message(FATAL_ERROR "TPLMERGE_WINDOWS_DEPS must name the folder of the cross-built dependencies "
                      "(scripts/build-windows.sh makes it)")
endif()

find_path(TPLMERGE_PQ_INCLUDE NAMES libpq-fe.h REQUIRED)
find_library(TPLMERGE_PQ_LIBRARY NAMES libpq.a REQUIRED)
add_library(PostgreSQL::PostgreSQL STATIC IMPORTED)
set_target_properties(PostgreSQL::PostgreSQL PROPERTIES
  IMPORTED_LOCATION ${TPLMERGE_PQ_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${TPLMERGE_PQ_INCLUDE}
  # What libpq's own link of libpq.dll names: sockets, the security support provider
  # (SCRAM and the password file need no more) and the shell for the profile folder.
  INTERFACE_LINK_LIBRARIES "ws2_32;secur32;shell32;advapi32")

find_path(TPLMERGE_QRENCODE_INCLUDE NAMES qrencode.h REQUIRED)
find_library(TPLMERGE_QRENCODE_LIBRARY NAMES libqrencode.a REQUIRED)
add_library(tplmerge::qrencode STATIC IMPORTED)
set_target_properties(tplmerge::qrencode PROPERTIES
  IMPORTED_LOCATION ${TPLMERGE_QRENCODE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${TPLMERGE_QRENCODE_INCLUDE})

# The programs of this build run under Wine in a prefix of the build's own.
set(TPLMERGE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
