# What the repository's LICENSE says, for the files made from it: the Debian
# package's copyright file and the Windows program's version information.
#   ODEJ_COPYRIGHT_LINE    the notice as it stands: "Copyright (c) 2026 Holder"
#   ODEJ_COPYRIGHT         what follows "Copyright (c) ": "2026 Holder"
#   ODEJ_COPYRIGHT_HOLDER  the holder alone: "Holder"
#   ODEJ_LICENCE_NOTICE    the permission notice to the end of the file
set(licence_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence_file})
file(READ ${licence_file} licence)
if(NOT licence MATCHES "Copyright \\(c\\) (([0-9][0-9, -]*[0-9]) +([^\n]+))")
  message(FATAL_ERROR "${licence_file} names no years and copyright holder")
endif()
set(ODEJ_COPYRIGHT_LINE "Copyright (c) ${CMAKE_MATCH_1}")
set(ODEJ_COPYRIGHT ${CMAKE_MATCH_1})
set(ODEJ_COPYRIGHT_HOLDER ${CMAKE_MATCH_3})
string(FIND "${licence}" "Permission is hereby granted" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${licence_file} holds no permission notice")
endif()
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" ODEJ_LICENCE_NOTICE)
