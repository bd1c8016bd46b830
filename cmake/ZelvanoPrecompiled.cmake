# Nearly every test includes <QtTest>, which brings in the whole of Qt Core, and a
# test unit spends most of its compile time there. Qt Core is compiled once into a
# precompiled header that every test program of ours reuses. Libraries include
# only the few Qt headers they use: for them loading a header of that size costs
# more than it saves (measured), so they go without.

function(zelvano_precompile_headers)
  set(source ${CMAKE_BINARY_DIR}/zelvano_pch_empty.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only here to give the precompiled header a target.\n")
  endif()
  add_library(zelvano_pch_core STATIC ${source})
  target_link_libraries(zelvano_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(zelvano_pch_core PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<QtCore/QtCore$<ANGLE-R>>")
  foreach(dir IN LISTS ARGN)
    _zelvano_library_targets(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "EXECUTABLE")
        continue()
      endif()
      _zelvano_link_path(${target} "^Qt[0-9]*::Core$" core)
      if(core)
        target_precompile_headers(${target} REUSE_FROM zelvano_pch_core)
        # A test's moc output is included by the test itself, which leaves the
        # target's moc unit nearly empty: loading the header there costs seconds
        # and saves nothing.
        get_target_property(bin ${target} BINARY_DIR)
        set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()
