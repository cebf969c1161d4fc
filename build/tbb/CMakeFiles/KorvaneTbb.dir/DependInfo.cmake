
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/tbb/src/DataFlowGraph.cxx" "tbb/CMakeFiles/KorvaneTbb.dir/src/DataFlowGraph.cxx.o" "gcc" "tbb/CMakeFiles/KorvaneTbb.dir/src/DataFlowGraph.cxx.o.d"
  "/work/main/tbb/src/NodeWrapper.cxx" "tbb/CMakeFiles/KorvaneTbb.dir/src/NodeWrapper.cxx.o" "gcc" "tbb/CMakeFiles/KorvaneTbb.dir/src/NodeWrapper.cxx.o.d"
  "/work/main/tbb/src/TbbFlow.cxx" "tbb/CMakeFiles/KorvaneTbb.dir/src/TbbFlow.cxx.o" "gcc" "tbb/CMakeFiles/KorvaneTbb.dir/src/TbbFlow.cxx.o.d"
  "/work/main/tbb/src/WrapperFactory.cxx" "tbb/CMakeFiles/KorvaneTbb.dir/src/WrapperFactory.cxx.o" "gcc" "tbb/CMakeFiles/KorvaneTbb.dir/src/WrapperFactory.cxx.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/main/build/aux/CMakeFiles/KorvaneAux.dir/DependInfo.cmake"
  "/work/main/build/util/CMakeFiles/KorvaneUtil.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
