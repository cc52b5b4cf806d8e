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

# agent_add_plugin(NAME SOURCES... [SHARED_CXX_RUNTIME] LIBS LIBRARIES...): a
# plug-in of the application's own (platform/foundation/plugin.h), a shared
# module in the plug-in folder that exports its entry function alone. It uses
# the libraries it wraps and headers only of the project: nothing of the
# static libraries, so the process keeps one copy of each. It carries the
# parts of the C++ library it uses, as the application does (see
# agent_trim_runtime), unless the library it wraps is written in C++ and so
# loads the shared C++ library anyway (SHARED_CXX_RUNTIME).
function(agent_add_plugin name)
  cmake_parse_arguments(PLUGIN "SHARED_CXX_RUNTIME" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${PLUGIN_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${PLUGIN_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${AGENT_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(NOT PLUGIN_SHARED_CXX_RUNTIME)
    agent_trim_runtime(${name})
    if(AGENT_TRIM_RUNTIME)
      # Its copy stays its own: the entry function is all it offers.
      target_link_options(${name} PRIVATE LINKER:--exclude-libs,ALL)
    endif()
  endif()
endfunction()

# Every build target of a folder and of the folders under it.
function(agent_folder_targets out folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    agent_folder_targets(more ${subfolder})
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether a target compiles against GoogleTest: it links GTest::gtest, or a
# library that hands it on. Each target's answer is kept (and taken as no
# while it is being found, so a loop of libraries ends).
function(agent_uses_gtest out target)
  get_property(known GLOBAL PROPERTY AGENT_USES_GTEST_${target} SET)
  if(NOT known)
    set_property(GLOBAL PROPERTY AGENT_USES_GTEST_${target} FALSE)
    set(uses FALSE)
    set(links)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^GTest::")
        set(uses TRUE)
      elseif(TARGET ${link} AND NOT link MATCHES "::")
        agent_uses_gtest(uses ${link})
      endif()
      if(uses)
        break()
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY AGENT_USES_GTEST_${target} ${uses})
  endif()
  get_property(uses GLOBAL PROPERTY AGENT_USES_GTEST_${target})
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# agent_precompile_headers(): the outside headers most sources include (the
# JSON library, which the log and the settings bring to nearly every source,
# the standard library's and, for what compiles against GoogleTest, its own)
# are parsed once for the whole build instead of once for each batch. Two
# hosts compile them, one with GoogleTest and one without; every static
# library and executable of the project uses one of the two. The plug-ins,
# the tests' shared libraries and whatever else is compiled
# position-independent keep to the headers themselves. A precompiled header
# serves only sources compiled with the same macros as it was: every user is
# compiled as threaded (-pthread, as the GLib libraries ask of theirs).
function(agent_precompile_headers)
  set(common_headers <algorithm> <chrono> <cstdint> <functional> <map> <memory> <optional>
      <set> <string> <string_view> <unordered_map> <utility> <variant> <vector>
      <nlohmann/json.hpp>)
  set(test_headers ${common_headers} <gtest/gtest.h>)
  list(TRANSFORM common_headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  list(TRANSFORM test_headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  set(anchor ${CMAKE_BINARY_DIR}/precompiled_headers.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "")
  add_library(agent_precompiled_headers OBJECT ${anchor})
  target_compile_options(agent_precompiled_headers PRIVATE -pthread)
  target_link_libraries(agent_precompiled_headers PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(agent_precompiled_headers PRIVATE ${common_headers})
  if(AGENT_TESTS)
    add_library(agent_test_precompiled_headers OBJECT ${anchor})
    target_compile_options(agent_test_precompiled_headers PRIVATE -pthread)
    target_link_libraries(agent_test_precompiled_headers PRIVATE nlohmann_json::nlohmann_json
      GTest::gtest)
    target_precompile_headers(agent_test_precompiled_headers PRIVATE ${test_headers})
  endif()
  agent_folder_targets(targets ${CMAKE_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR pic
       OR target MATCHES "^agent(_test)?_precompiled_headers$")
      continue()
    endif()
    target_compile_options(${target} PRIVATE -pthread)
    agent_uses_gtest(tested ${target})
    if(tested AND TARGET agent_test_precompiled_headers)
      target_precompile_headers(${target} REUSE_FROM agent_test_precompiled_headers)
    else()
      target_precompile_headers(${target} REUSE_FROM agent_precompiled_headers)
    endif()
  endforeach()
endfunction()
