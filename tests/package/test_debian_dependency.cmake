# The dependency the package gives a library it loads at run time, read off
# the packages of a pretend system: a dpkg-query that knows a few files and
# one shlibs file. Run as cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> -P.
cmake_minimum_required(VERSION 3.20)
include(${SOURCE_DIR}/cmake/DebianDependency.cmake)

file(MAKE_DIRECTORY "${WORK_DIR}")
set(ODEJ_DPKG_QUERY "${WORK_DIR}/dpkg-query")
file(WRITE "${ODEJ_DPKG_QUERY}" [=[#!/bin/sh
# -S FILE: its owner; --control-show PACKAGE shlibs: that file.
case "$1 $2" in
  "-S /usr/lib/x86_64-linux-gnu/libjpeg.so.62.3.0")
    echo "libjpeg62-turbo:amd64: /usr/lib/x86_64-linux-gnu/libjpeg.so.62.3.0" ;;
  "-S /lib/x86_64-linux-gnu/libold.so.7.1.0")
    echo "libold7:amd64: /lib/x86_64-linux-gnu/libold.so.7.1.0" ;;
  "-S /usr/lib/x86_64-linux-gnu/libsplit.so.2.0.0")
    echo "libsplit2:amd64, libsplit-extra:amd64: /usr/lib/x86_64-linux-gnu/libsplit.so.2.0.0" ;;
  "--control-show libjpeg62-turbo:amd64")
    printf 'udeb: libjpeg 62 libjpeg62-turbo-udeb (>= 1:2.1.5)\n'
    printf 'libjpegextra 62 libjpeg62-turbo (>= 9)\n'
    printf 'libjpeg 61 libjpeg62-turbo (>= 8)\n'
    printf 'libjpeg 62 libjpeg62-turbo (>= 1:2.1.5)\n' ;;
  "--control-show libold7:amd64")
    printf 'libold 7 libold7 (>= 7.1) | libold-compat\n' ;;
  "--control-show libsplit2:amd64")
    printf 'libsplit 2 libsplit2\n' ;;
  *)
    echo "dpkg-query: no path found matching pattern $2" >&2
    exit 1 ;;
esac
]=])
file(CHMOD "${ODEJ_DPKG_QUERY}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(failures 0)
# file | soname | the dependency expected ("" for none)
set(cases
  "/usr/lib/x86_64-linux-gnu/libjpeg.so.62.3.0|libjpeg.so.62|libjpeg62-turbo (>= 1:2.1.5)"
  # Owned under /lib on a system that merged it into /usr/lib.
  "/usr/lib/x86_64-linux-gnu/libold.so.7.1.0|libold.so.7|libold7 (>= 7.1) | libold-compat"
  # The first of the packages that share a file.
  "/usr/lib/x86_64-linux-gnu/libsplit.so.2.0.0|libsplit.so.2|libsplit2"
  # No package holds the file.
  "/opt/lib/libjpeg.so.62.3.0|libjpeg.so.62|"
  # The package's shlibs file says nothing of that major version.
  "/usr/lib/x86_64-linux-gnu/libjpeg.so.62.3.0|libjpeg.so.63|"
  # Not a shared library's name.
  "/usr/lib/x86_64-linux-gnu/libjpeg.so.62.3.0|libjpeg.a|")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 soname)
  list(SUBLIST fields 2 -1 expected)
  string(REPLACE ";" "|" expected "${expected}")
  odej_debian_dependency("${file}" "${soname}" got)
  if(got STREQUAL expected)
    message(STATUS "ok ${soname} at ${file}: \"${got}\"")
  else()
    message(STATUS "FAIL ${soname} at ${file}: \"${got}\", expected \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
