# The build-time programs (the form compiler, the generators of the
# pictures and the icon, the icon converter) run on the build machine. A
# native build builds them and writes HostTools.cmake, which names them; a
# cross build imports them from there (ODEJ_HOST_TOOLS) under the same
# target names, so that the rules which run them are the same in both.
if(CMAKE_CROSSCOMPILING)
  set(ODEJ_HOST_TOOLS "" CACHE FILEPATH "HostTools.cmake of a native build of this project")
  if(NOT EXISTS "${ODEJ_HOST_TOOLS}")
    message(FATAL_ERROR "A cross build runs the native build's tools: set ODEJ_HOST_TOOLS to "
      "that build's HostTools.cmake (scripts/build-windows.sh does)")
  endif()
  include(${ODEJ_HOST_TOOLS})
else()
  add_subdirectory(tools)
  export(TARGETS form_compiler make_pictures make_icon icon_to_png
    FILE ${PROJECT_BINARY_DIR}/HostTools.cmake)
endif()
