file(REMOVE_RECURSE
  "../lib/libKorvaneTbb.pdb"
  "../lib/libKorvaneTbb.so"
  "CMakeFiles/KorvaneTbb.dir/src/DataFlowGraph.cxx.o"
  "CMakeFiles/KorvaneTbb.dir/src/DataFlowGraph.cxx.o.d"
  "CMakeFiles/KorvaneTbb.dir/src/NodeWrapper.cxx.o"
  "CMakeFiles/KorvaneTbb.dir/src/NodeWrapper.cxx.o.d"
  "CMakeFiles/KorvaneTbb.dir/src/TbbFlow.cxx.o"
  "CMakeFiles/KorvaneTbb.dir/src/TbbFlow.cxx.o.d"
  "CMakeFiles/KorvaneTbb.dir/src/WrapperFactory.cxx.o"
  "CMakeFiles/KorvaneTbb.dir/src/WrapperFactory.cxx.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/KorvaneTbb.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
