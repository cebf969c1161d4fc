# Compares each library of LIBS (name=file pairs) with its stored ABI
# description NAME.abi in STORED, with ABIDIFF and the suppressions in
# SUPPRESSIONS (what is not ours: the standard library's and the
# dependencies' template instances). Symbols that no debug information
# describes are left out too: ours are all described (the check runs on a
# RelWithDebInfo build), and the others are such instances, emitted or not as
# a header happens to use them. Added functions and types pass; any other
# change fails with abidiff's report. Without abidiff the check is
# skipped, except in CI (CI=true), which must run it.
if(NOT ABIDIFF OR NOT EXISTS "${ABIDIFF}")
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "abidiff is missing (package abigail-tools): CI must run the ABI check")
  endif()
  message(STATUS "ABI check skipped: abidiff is missing (package abigail-tools)")
  return()
endif()
set(report "")
foreach(pair IN LISTS LIBS)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 file)
  execute_process(COMMAND ${ABIDIFF} --no-added-syms --no-unreferenced-symbols --suppressions ${SUPPRESSIONS}
                          ${STORED}/${name}.abi ${file}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    string(APPEND report "${name} (abidiff exit ${rc}):\n${out}\n")
  else()
    message(STATUS "${name}: ABI as stored")
  endif()
endforeach()
if(report)
  message(FATAL_ERROR "The ABI differs from the stored one. If the change is intended and compatible "
                      "(docs/compatibility.md), refresh it: cmake --build <build> --target abi-baseline\n${report}")
endif()
