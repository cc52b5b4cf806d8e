# Adds a folder's CMakeLists.txt when the folder has one; later issues fill
# the folders in.
function(agent_add_folder folder)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
  endif()
endfunction()

# What every test process runs with: where the build is and, in a
# sanitized build, the sanitizers' options as ./test sets them (see there),
# so that a suite run by ctest alone behaves as in ./test. The options are
# put before the caller's own: a sanitizer reads them left to right and the
# last setting of an option wins, so what the caller sets holds.
set(AGENT_TEST_ENVIRONMENT "AGENT_BINARY_DIR=${CMAKE_BINARY_DIR}")
set(AGENT_TEST_ENVIRONMENT_MODIFICATION)
if(AGENT_SANITIZE)
  list(APPEND AGENT_TEST_ENVIRONMENT_MODIFICATION
       "ASAN_OPTIONS=string_prepend:detect_leaks=1:intercept_tls_get_addr=0:"
       "UBSAN_OPTIONS=string_prepend:print_stacktrace=1:")
endif()

# Gives a test the environment above.
function(agent_test_environment test)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${AGENT_TEST_ENVIRONMENT}")
  if(AGENT_TEST_ENVIRONMENT_MODIFICATION)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT_MODIFICATION "${AGENT_TEST_ENVIRONMENT_MODIFICATION}")
  endif()
endfunction()

# agent_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable. CTest runs it suite by suite: a suite's tests
# share one process (as a screen suite shares one signed-in session), each
# test still starting from a fresh world (see tests/support/test_main.cpp).
# The suites are read from the sources' TEST, TEST_F, TEST_P and TYPED_TEST
# lines; "NAME.others" runs whatever those lines miss, so no test is lost.
function(agent_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock agent_test_main)
  # A test file's fixture in its anonymous namespace is right; in a unity
  # batch the file is an included one, which GCC takes for a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    AGENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    AGENT_SHARED_TESTDATA="${CMAKE_SOURCE_DIR}/../shared/testdata")
  set(suites)
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path ${source} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*,")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "\\([ \t]*([A-Za-z_][A-Za-z0-9_]*)" ignored "${line}")
      list(APPEND suites ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(filters)
  foreach(suite IN LISTS suites)
    # Parameterised and typed suites run as PREFIX/Suite.Test/PARAM.
    set(filter "${suite}.*:*/${suite}.*:${suite}/*")
    add_test(NAME ${T_NAME}.${suite} COMMAND ${T_NAME} --gtest_filter=${filter})
    agent_test_environment(${T_NAME}.${suite})
    list(APPEND filters ${filter})
  endforeach()
  list(JOIN filters ":" everySuite)
  add_test(NAME ${T_NAME}.others COMMAND ${T_NAME} --gtest_filter=-${everySuite})
  agent_test_environment(${T_NAME}.others)
endfunction()

# agent_add_plugin(NAME SOURCES... LIBS LIBRARIES...): a plug-in of the
# application's own (platform/foundation/plugin.h), a shared module in the
# plug-in folder that exports its entry function alone. It uses the libraries
# it wraps and headers only of the project: nothing of the static libraries,
# so the process keeps one copy of each.
function(agent_add_plugin name)
  cmake_parse_arguments(PLUGIN "" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${PLUGIN_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${PLUGIN_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${AGENT_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
