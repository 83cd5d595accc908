# The Debian dependency that a program linked against a shared library
# would be given by dpkg-shlibdeps, for a library the program loads at run
# time and so does not name: the package that owns the library's file on
# the build machine, and the line of that package's shlibs file for the
# library's name and major version ("libjpeg62-turbo (>= 1:2.1.5)" for
# libjpeg.so.62 on Debian 12). Empty where the build machine has no dpkg
# or its packages say nothing of the library.
function(odej_debian_dependency library_file soname result)
  set(${result} "" PARENT_SCOPE)
  if(NOT DEFINED ODEJ_DPKG_QUERY)
    find_program(ODEJ_DPKG_QUERY dpkg-query)
  endif()
  if(NOT ODEJ_DPKG_QUERY)
    return()
  endif()
  if(NOT soname MATCHES "^(.+)\\.so\\.([0-9]+)$")
    return()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(major "${CMAKE_MATCH_2}")
  # A package may have its file under /lib where the system has merged
  # /lib into /usr/lib.
  set(candidates "${library_file}")
  if(library_file MATCHES "^/usr(/.+)$")
    list(APPEND candidates "${CMAKE_MATCH_1}")
  endif()
  set(owner "")
  foreach(candidate IN LISTS candidates)
    execute_process(COMMAND ${ODEJ_DPKG_QUERY} -S "${candidate}"
      OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      break()
    endif()
    set(owner "")
  endforeach()
  # "package:architecture: file", or several packages before the file,
  # split by commas: the first.
  if(NOT owner MATCHES "^([^:, ]+(:[^:, ]+)?)[:,] ")
    return()
  endif()
  execute_process(COMMAND ${ODEJ_DPKG_QUERY} --control-show "${CMAKE_MATCH_1}" shlibs
    OUTPUT_VARIABLE shlibs RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    return()
  endif()
  # Lines of "name major dependency"; the ones with a "type:" in front are
  # for other kinds of package.
  string(REPLACE "\n" ";" lines "${shlibs}")
  foreach(line IN LISTS lines)
    string(REPLACE " " ";" fields "${line}")
    list(LENGTH fields count)
    if(count GREATER 2)
      list(GET fields 0 field_name)
      list(GET fields 1 field_major)
      if(field_name STREQUAL name AND field_major STREQUAL major)
        list(SUBLIST fields 2 -1 dependency)
        string(REPLACE ";" " " dependency "${dependency}")
        set(${result} "${dependency}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()
