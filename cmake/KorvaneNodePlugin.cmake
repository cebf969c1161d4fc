# korvane_add_node_plugin(NAME SOURCE...)
#
# A plugin of host nodes, loaded by name (korvane-run -p NAME loads
# libNAME.so): a MODULE library that links KorvaneTbb::KorvaneAux (and
# through it KorvaneIface and KorvaneUtil). It is linked with --no-undefined,
# so a symbol that nothing defines (a function declared and never written, a
# source file left out) stops the link instead of the plugin's load, and the
# throw sites in its error lines read relative to the project's source
# directory ("src/MySink.cxx:42"). Add sources and libraries as to any target.
function(korvane_add_node_plugin name)
  add_library(${name} MODULE ${ARGN})
  target_link_libraries(${name} PRIVATE KorvaneTbb::KorvaneAux)
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
  target_compile_options(${name} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# korvane_add_host_executable(NAME SOURCE...)
#
# A program that loads plugins and registers components of its own with
# KORVANE_FACTORY (calling their make_NAME_factory before the first lookup):
# an executable that links KorvaneTbb::KorvaneAux and exports its symbols
# (-rdynamic), so that the plugins it loads, the engine among them, share its
# factory registries and find its components; without it, TbbFlow says
# "no plugin for "NAME"". Throw sites read as in a plugin.
function(korvane_add_host_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE KorvaneTbb::KorvaneAux)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  target_compile_options(${name} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()
