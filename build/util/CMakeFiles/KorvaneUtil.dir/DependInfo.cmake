
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/util/src/Assertion.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/Assertion.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/Assertion.cxx.o.d"
  "/work/main/util/src/Configuration.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/Configuration.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/Configuration.cxx.o.d"
  "/work/main/util/src/DfpGraph.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/DfpGraph.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/DfpGraph.cxx.o.d"
  "/work/main/util/src/Exceptions.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/Exceptions.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/Exceptions.cxx.o.d"
  "/work/main/util/src/Logging.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/Logging.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/Logging.cxx.o.d"
  "/work/main/util/src/PluginManager.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/PluginManager.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/PluginManager.cxx.o.d"
  "/work/main/util/src/String.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/String.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/String.cxx.o.d"
  "/work/main/util/src/Type.cxx" "util/CMakeFiles/KorvaneUtil.dir/src/Type.cxx.o" "gcc" "util/CMakeFiles/KorvaneUtil.dir/src/Type.cxx.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
