file(REMOVE_RECURSE
  "../lib/libKorvaneUtil.pdb"
  "../lib/libKorvaneUtil.so"
  "CMakeFiles/KorvaneUtil.dir/src/Assertion.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/Assertion.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/Configuration.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/Configuration.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/DfpGraph.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/DfpGraph.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/Exceptions.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/Exceptions.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/Logging.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/Logging.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/PluginManager.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/PluginManager.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/String.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/String.cxx.o.d"
  "CMakeFiles/KorvaneUtil.dir/src/Type.cxx.o"
  "CMakeFiles/KorvaneUtil.dir/src/Type.cxx.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/KorvaneUtil.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
