# The `docs` target: the API reference of the installed headers, with
# Doxygen from Debian (scripts/install-deps test installs it), in build/docs/html.
find_program(KORVANE_DOXYGEN doxygen)
set(KORVANE_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
if(KORVANE_DOXYGEN)
  add_custom_target(docs COMMAND ${CMAKE_COMMAND} -E make_directory ${KORVANE_DOCS_OUTPUT}
                    COMMAND ${KORVANE_DOXYGEN} ${PROJECT_BINARY_DIR}/Doxyfile
                    COMMENT "The API reference, in ${KORVANE_DOCS_OUTPUT}/html")
endif()
