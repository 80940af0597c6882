# veldra_tolua_bindings(<target> <unit.pkg>...)
# Generates one C++ binding source per .pkg unit with tolua++ at build time
# and adds it to the target. tolua++ runs with our generator settings
# (ToluaHooks.lua: Lua-function parameters, engine-object pushes), then a
# fix-up pass makes every bound function catch C++ exceptions and hands the
# typed object pointer to the engine-object push. Unit "Foo.pkg" gives
# tolua_Foo_open(lua_State*).
function(veldra_tolua_bindings target)
  set(VELDRA_TOLUA_HOOKS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ToluaHooks.lua)
  set(VELDRA_TOLUA_FIXUP ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ToluaFixup.cmake)
  foreach(pkg ${ARGN})
    get_filename_component(unit ${pkg} NAME_WE)
    get_filename_component(pkgDir ${pkg} DIRECTORY)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/tolua/lua_${unit}.cpp)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/tolua
      COMMAND ${TOLUA_EXECUTABLE} -L ${VELDRA_TOLUA_HOOKS} -n ${unit} -o ${out}.raw ${pkg}
      COMMAND ${CMAKE_COMMAND} -DIN=${out}.raw -DOUT=${out} -P ${VELDRA_TOLUA_FIXUP}
      DEPENDS ${pkg} ${VELDRA_TOLUA_HOOKS} ${VELDRA_TOLUA_FIXUP}
      WORKING_DIRECTORY ${pkgDir}
      COMMENT "tolua++ ${unit}.pkg"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
    # Generated code: its style is tolua++'s, not ours.
    set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-Wno-unused-variable;-Wno-unused-function;-Wno-unused-label;-Wno-cast-qual")
  endforeach()
endfunction()
