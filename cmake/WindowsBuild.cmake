# The Windows program, cross-built with the toolchain file beside this one:
# resources compiled by windres, the tests run under Wine.
enable_language(RC)

if(ODEJ_BUILD_TESTS)
  # GoogleTest for the target, from Debian's sources.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own code needs neither the link-time optimisation nor our warnings.
  set_target_properties(gtest gtest_main PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)

  # CTest runs each test program through Wine, in the prefix that
  # scripts/test-windows.sh makes under this build folder.
  set(ODEJ_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
  # The test programs are listed when CTest runs, under the Wine session it
  # runs in, rather than at build time, when there is none.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()
