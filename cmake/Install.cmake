# What `cmake --install` puts under the prefix, in one place:
#   include/    the headers of util, iface and aux, and the engine's public ones (tbb/inc:
#               DataFlowGraph, TbbFlow, NodeWrapper, WrapperFactory, the category
#               headers and the detail/ headers they include; tbb/src stays private)
#   lib/        KorvaneUtil and KorvaneAux (libKorvaneUtil.so.0 and its links:
#               the SONAME carries the major version), the engine plugin
#               libKorvaneTbb.so and the example plugin libKorvaneExamples.so,
#               all in one directory: plugins are looked for beside
#               libKorvaneUtil.so. Plugins are opened by file name, never
#               linked by SONAME, so they carry no version in it: the stamp
#               that KORVANE_FACTORY puts in them is what the loader checks.
#   bin/        korvane-run
#   lib/cmake/KorvaneTbb/   the package for find_package(KorvaneTbb), with the
#               targets KorvaneTbb::KorvaneUtil, ::KorvaneIface, ::KorvaneAux,
#               ::KorvaneTbb and ::korvane-run, korvane_add_node_plugin() and
#               korvane_add_host_executable()
#   lib/pkgconfig/korvanetbb.pc   the same for builds without CMake (plugins;
#                                 korvanetbb-host.pc adds -rdynamic for hosts)
# Installed binaries find the libraries relative to themselves, so the prefix
# can be moved and nothing needs LD_LIBRARY_PATH. They are built with that run
# path already, since the build tree has the same layout: a run path that
# CMake rewrites at install time is padded in the build tree with empty
# entries ("lib:::"), and an empty entry means the working directory, where
# anyone may have left a library of the same name. Libraries from outside the
# system's directories (a ThreadSanitizer oneTBB) stay on the run path.
include(CMakePackageConfigHelpers)

set(_korvane_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/KorvaneTbb)

set(_korvane_installed KorvaneUtil KorvaneAux KorvaneTbb KorvaneExamples korvane-run)
set_target_properties(${_korvane_installed} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH_USE_LINK_PATH ON)
set_target_properties(KorvaneUtil KorvaneAux KorvaneTbb KorvaneExamples PROPERTIES INSTALL_RPATH "$ORIGIN")
file(RELATIVE_PATH _korvane_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(korvane-run PROPERTIES INSTALL_RPATH "$ORIGIN/${_korvane_bin_to_lib}")

install(TARGETS KorvaneUtil KorvaneIface KorvaneAux KorvaneTbb korvane-run
  EXPORT KorvaneTbbTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A plugin, loaded by name: nobody links it, so it is not exported.
install(TARGETS KorvaneExamples LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/apps/tools/korvane-trace-picture DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/korvane-run.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/apps/completion/korvane-run
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The targets name their include directory "include" under the prefix.
foreach(_korvane_layer util iface aux tbb)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${_korvane_layer}/inc/ DESTINATION include FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT KorvaneTbbTargets NAMESPACE KorvaneTbb:: DESTINATION ${_korvane_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KorvaneTbbConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KorvaneTbbConfig.cmake
  INSTALL_DESTINATION ${_korvane_package_dir})
# One major version keeps the interfaces and the libraries' ABI (their
# SONAMEs carry it); a later minor only adds (docs/compatibility.md).
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvaneTbbConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvaneTbbConfig.cmake ${PROJECT_BINARY_DIR}/KorvaneTbbConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/KorvaneNodePlugin.cmake
  DESTINATION ${_korvane_package_dir})

# The .pc file finds the prefix from its own place, like the CMake package.
file(RELATIVE_PATH _korvane_pc_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" _korvane_pc_to_prefix "${_korvane_pc_to_prefix}")
foreach(_korvane_pc korvanetbb korvanetbb-host)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${_korvane_pc}.pc.in ${PROJECT_BINARY_DIR}/${_korvane_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${_korvane_pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
