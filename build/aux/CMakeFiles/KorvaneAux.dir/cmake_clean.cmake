file(REMOVE_RECURSE
  "../lib/libKorvaneAux.pdb"
  "../lib/libKorvaneAux.so"
  "CMakeFiles/KorvaneAux.dir/src/Logger.cxx.o"
  "CMakeFiles/KorvaneAux.dir/src/Logger.cxx.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/KorvaneAux.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
