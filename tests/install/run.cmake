# The install test, as a node author would go about it, step by step; the
# first step that fails ends it with its output. Nothing may lean on the build
# tree: LD_LIBRARY_PATH is unset for every program that runs.
set(prefix ${WORK_DIR}/prefix)
set(nodes_build ${WORK_DIR}/nodes)
set(clean_env ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH)

function(step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed bin/korvane-run bin/korvane-trace-picture lib/libKorvaneUtil.so lib/libKorvaneUtil.so.0 lib/libKorvaneAux.so
        lib/libKorvaneAux.so.0 lib/libKorvaneTbb.so
        lib/libKorvaneExamples.so include/KorvaneIface/ISourceNode.h include/KorvaneTbb/DataFlowGraph.h
        lib/cmake/KorvaneTbb/KorvaneTbbConfig.cmake lib/cmake/KorvaneTbb/KorvaneNodePlugin.cmake
        lib/pkgconfig/korvanetbb.pc lib/pkgconfig/korvanetbb-host.pc share/man/man1/korvane-run.1 share/bash-completion/completions/korvane-run)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
# The engine's own machinery stays private: only the headers a node author
# or a host includes, and what those need under KorvaneTbb/detail/.
foreach(internal include/KorvaneTbb/RunMonitor.h include/KorvaneTbb/InFlightBudget.h include/run include/report
        include/graph include/budget)
  if(EXISTS ${prefix}/${internal})
    message(FATAL_ERROR "installed an internal header: ${internal}")
  endif()
endforeach()

# With CMake: the project's own tests run its graph on the installed runner.
step("configure the nodes project" ${CMAKE_COMMAND} -S ${NODES_DIR} -B ${nodes_build}
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
step("build the nodes project" ${CMAKE_COMMAND} --build ${nodes_build} -j 4)
step("test the nodes project" ${clean_env} ${CMAKE_CTEST_COMMAND} --test-dir ${nodes_build} --output-on-failure -V)
foreach(expected "Countdown \"from100\" calls=101" "TallySink \"total\": 100 values, sum 5050"
        "expected 1 (at TallySink.cxx:" "DigitTable \"t\": 1 table, 0:10 1:10 2:10 3:10 4:10 5:10 6:10 7:10 8:10 9:10")
  string(FIND "${step_output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the run did not print ${expected}:\n${step_output}")
  endif()
endforeach()

# A plugin made with korvane_add_node_plugin that calls a function nothing
# defines fails to link, rather than to load.
set(unresolved ${WORK_DIR}/unresolved)
file(WRITE ${unresolved}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(Unresolved LANGUAGES CXX)
find_package(KorvaneTbb 0.1 REQUIRED)
korvane_add_node_plugin(Unresolved Unresolved.cxx)
")
file(WRITE ${unresolved}/Unresolved.cxx "void defined_nowhere();
extern \"C\" void calls_nowhere() { defined_nowhere(); }
")
step("configure a plugin with an unresolved symbol" ${CMAKE_COMMAND} -S ${unresolved} -B ${unresolved}/build
     -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${unresolved}/build RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "undefined reference to `defined_nowhere\\(\\)'")
  message(FATAL_ERROR "a plugin with an unresolved symbol did not fail to link on it (${rc}):\n${out}")
endif()
message(STATUS "a plugin with an unresolved symbol fails to link: ok")

# With pkg-config: a plugin's line carries no -rdynamic and no library twice.
step("pkg-config for plugins" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
     ${PKG_CONFIG} --libs korvanetbb)
separate_arguments(plugin_libs UNIX_COMMAND "${step_output}")
set(plugin_libs_once ${plugin_libs})
list(REMOVE_DUPLICATES plugin_libs_once)
list(FIND plugin_libs "-rdynamic" rdynamic_at)
if(NOT rdynamic_at EQUAL -1 OR NOT plugin_libs STREQUAL plugin_libs_once)
  message(FATAL_ERROR "pkg-config --libs korvanetbb, for plugins, gave: ${step_output}")
endif()
# The same host, compiled by hand.
step("pkg-config" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
     ${PKG_CONFIG} --cflags --libs korvanetbb-host)
separate_arguments(pc_flags UNIX_COMMAND "${step_output}")
step("compile with pkg-config" ${CXX} -std=c++17 ${NODES_DIR}/known_nodes.cxx ${pc_flags} -o ${WORK_DIR}/known-nodes)
step("run the pkg-config build" ${clean_env} KORVANE_PLUGIN_PATH=${nodes_build} ${WORK_DIR}/known-nodes)
