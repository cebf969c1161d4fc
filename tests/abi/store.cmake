# Stores the ABI description of LIB as OUT with ABIDW and SUPPRESSIONS. The
# translation units' paths are written relative to the checkout (SOURCE) and
# the build (BUILD), so that a refresh in another checkout changes nothing
# but the ABI; abidiff does not compare them.
execute_process(COMMAND ${ABIDW} --no-corpus-path --no-show-locs --no-parameter-names --suppressions ${SUPPRESSIONS} ${LIB}
                OUTPUT_VARIABLE abi RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "abidw ${LIB} failed (${rc})")
endif()
string(REPLACE "'${BUILD}/" "'build/" abi "${abi}")
string(REPLACE "'${BUILD}'" "'build'" abi "${abi}")
string(REPLACE "'${SOURCE}/" "'" abi "${abi}")
file(WRITE ${OUT} "${abi}")
