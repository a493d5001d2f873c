# Installation: the library under its versioned name (libtplmerge.so.1 as its SONAME, the
# major version of the project), the public headers, the example host, a pkg-config file
# and a CMake package whose imported target is tplmerge::tplmerge. GNUInstallDirs decides
# the folders; both package files find the prefix from where they lie, so that an
# installation with `cmake --install ... --prefix DIR` or DESTDIR can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(tplmerge PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME tplmerge)
target_include_directories(tplmerge INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS tplmerge EXPORT tplmergeTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The example host loads the library with dlopen; a build without it installs the rest.
if(TARGET tplmerge-fill)
  install(TARGETS tplmerge-fill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/include/tplmerge.h ${PROJECT_SOURCE_DIR}/include/tplmerge_utils.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(tplmerge_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/tplmerge)
install(EXPORT tplmergeTargets NAMESPACE tplmerge:: DESTINATION ${tplmerge_cmakedir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tplmergeConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tplmergeConfig.cmake INSTALL_DESTINATION ${tplmerge_cmakedir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tplmergeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tplmergeConfig.cmake ${PROJECT_BINARY_DIR}/tplmergeConfigVersion.cmake
  DESTINATION ${tplmerge_cmakedir})

# tplmerge.pc: the prefix seen from the pkgconfig folder, unless the folders are absolute.
set(tplmerge_pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(tplmerge_pc_prefix ${CMAKE_INSTALL_PREFIX})
else()
  file(RELATIVE_PATH tplmerge_pc_up /prefix/${tplmerge_pcdir} /prefix)
  string(REGEX REPLACE "/$" "" tplmerge_pc_up "${tplmerge_pc_up}")
  set(tplmerge_pc_prefix "\${pcfiledir}/${tplmerge_pc_up}")
endif()
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE ${CMAKE_INSTALL_${kind}})
    set(tplmerge_pc_${kind} ${CMAKE_INSTALL_${kind}})
  else()
    set(tplmerge_pc_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/tplmerge.pc.in ${PROJECT_BINARY_DIR}/tplmerge.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tplmerge.pc DESTINATION ${tplmerge_pcdir})
