# Most of the time spent compiling a unit here goes into Qt's headers. They are
# compiled once into three precompiled headers, by the Qt modules a target may
# use (Core; Core and Gui; Core, Gui and Widgets), and every library, test and
# program of ours reuses the one that fits what it links. Only Qt's own headers
# go in, so a unit compiles the same with or without them.

set(_zelvano_pch_core "<QtCore/QtCore>")
set(_zelvano_pch_gui ${_zelvano_pch_core} "<QtGui/QtGui>")
set(_zelvano_pch_widgets ${_zelvano_pch_gui} "<QtWidgets/QtWidgets>")

function(_zelvano_make_pch name)
  set(source ${CMAKE_BINARY_DIR}/zelvano_pch_empty.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only here to give the precompiled headers a target.\n")
  endif()
  add_library(zelvano_pch_${name} STATIC ${source})
  target_link_libraries(zelvano_pch_${name} PRIVATE ${ARGN})
  set(headers "")
  foreach(h IN LISTS _zelvano_pch_${name})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  target_precompile_headers(zelvano_pch_${name} PRIVATE ${headers})
endfunction()

# Gives every library and executable made under the given folders the
# precompiled header that matches the Qt modules it reaches.
function(zelvano_precompile_headers)
  _zelvano_make_pch(core Qt6::Core)
  _zelvano_make_pch(gui Qt6::Core Qt6::Gui)
  _zelvano_make_pch(widgets Qt6::Core Qt6::Gui Qt6::Widgets)
  foreach(dir IN LISTS ARGN)
    _zelvano_library_targets(${dir} targets)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^zelvano_pch_")
        continue()
      endif()
      _zelvano_link_path(${target} "^Qt[0-9]*::Widgets$" widgets)
      _zelvano_link_path(${target} "^Qt[0-9]*::Gui$" gui)
      _zelvano_link_path(${target} "^Qt[0-9]*::Core$" core)
      if(widgets)
        target_precompile_headers(${target} REUSE_FROM zelvano_pch_widgets)
      elseif(gui)
        target_precompile_headers(${target} REUSE_FROM zelvano_pch_gui)
      elseif(core)
        target_precompile_headers(${target} REUSE_FROM zelvano_pch_core)
      endif()
    endforeach()
  endforeach()
endfunction()
