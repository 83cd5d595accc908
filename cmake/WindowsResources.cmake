# The Windows program's resources, compiled by windres into its resource
# section from odejmowanie.rc.in: the form stream the form compiler writes
# as RCDATA "TFORM1", the icon group "MAINICON", the version information and
# the manifest. Included by resources/CMakeLists.txt after the form compiler's
# rule.
# The names the .rc template uses for the files it compiles in; the
# copyright holder and notice come from cmake/Licence.cmake.
set(ODEJ_FORM_BINARY ${form_binary})
set(ODEJ_ICON_FILE ${main_icon})
set(ODEJ_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/odejmowanie.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/odejmowanie.manifest.in ${ODEJ_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/odejmowanie.rc.in
  ${CMAKE_CURRENT_BINARY_DIR}/odejmowanie.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/odejmowanie.rc PROPERTIES
  OBJECT_DEPENDS "${ODEJ_FORM_BINARY};${ODEJ_ICON_FILE};${ODEJ_MANIFEST_FILE}")

# One target runs the form compiler, which both libraries below wait for.
add_custom_target(odej_form_stream DEPENDS ${ODEJ_FORM_BINARY})

# What the program links: the section and the empty linked table, so that
# every lookup reaches the section.
add_library(odej_resources OBJECT ${CMAKE_CURRENT_BINARY_DIR}/odejmowanie.rc
  ${PROJECT_SOURCE_DIR}/platform/classes/ResourcesEmptyTableWindows.cpp)
target_link_libraries(odej_resources PUBLIC odej_classes)
add_dependencies(odej_resources odej_form_stream)

# The section alone, for tests that bring a table of their own beside it.
add_library(odej_resource_section OBJECT ${CMAKE_CURRENT_BINARY_DIR}/odejmowanie.rc)
add_dependencies(odej_resource_section odej_form_stream)
