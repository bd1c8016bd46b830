# moc reads a class's declaration for words it knows by itself (Q_OBJECT, signals,
# slots, Q_PROPERTY, Q_ENUM...). Given a target's include paths it also follows every
# #include into Qt's and the system's headers: about two seconds a file, for output
# that was the same file by file when this was set up, but for one #include that a
# Qt header asks moc to add for its own class's properties. Our targets
# run moc through a small wrapper that keeps only this project's include paths, for
# macros of our own; a moc run then takes milliseconds. Headers that need a
# declaration from Qt itself (Q_INTERFACES, Q_PLUGIN_METADATA, QT_CONFIG around
# signals or slots) would need Qt's paths back: -DZELVANO_MOC_ALL_INCLUDES=ON.

option(ZELVANO_MOC_ALL_INCLUDES "Let moc follow includes into Qt's and the system's headers" OFF)

function(zelvano_project_moc)
  if(ZELVANO_MOC_ALL_INCLUDES)
    return()
  endif()
  get_target_property(ZELVANO_MOC Qt6::moc LOCATION)
  set(ZELVANO_SOURCE ${CMAKE_SOURCE_DIR})
  set(ZELVANO_BINARY ${CMAKE_BINARY_DIR})
  set(wrapper ${CMAKE_BINARY_DIR}/moc-project-includes)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc-project-includes.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  foreach(dir IN LISTS ARGN)
    _zelvano_library_targets(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(automoc ${target} AUTOMOC)
      if(automoc)
        set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
      endif()
    endforeach()
  endforeach()
endfunction()
