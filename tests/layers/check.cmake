cmake_minimum_required(VERSION 3.25)
# Each layer's headers and sources include only its own headers and those of
# the layers before it (util, iface, aux, tbb, in that order). The one header
# that reaches ahead is util's NamedFactory.h, the factories and registries
# of the interfaces: it keeps the path that plugins include, and only it
# may include iface/ headers, and only iface/ ones.
set(layers util iface aux tbb)
set(names KorvaneUtil KorvaneIface KorvaneAux KorvaneTbb)
set(exception util/inc/KorvaneUtil/NamedFactory.h)
set(failed "")
foreach(index RANGE 3)
  list(GET layers ${index} layer)
  # What this layer may include: itself and every layer before it.
  list(SUBLIST names 0 ${index} allowed)
  list(GET names ${index} own)
  list(APPEND allowed ${own})
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/inc/*.h ${ROOT}/${layer}/src/*.h ${ROOT}/${layer}/src/*.cxx)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^#include \"Korvane[A-Za-z]+/")
    set(may ${allowed})
    if(file STREQUAL exception)
      list(APPEND may KorvaneIface)
    endif()
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(Korvane[A-Za-z]+)/.*" "\\1" target "${line}")
      if(NOT target IN_LIST may)
        string(APPEND failed "\n  ${file}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failed)
  message(FATAL_ERROR "a layer includes a layer after it:${failed}")
endif()
