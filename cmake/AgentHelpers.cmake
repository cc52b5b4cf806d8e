# Adds a folder's CMakeLists.txt when the folder has one; later issues fill
# the folders in.
function(agent_add_folder folder)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${folder} ${CMAKE_BINARY_DIR}/${folder})
  endif()
endfunction()

# agent_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable, registered with CTest test by test.
function(agent_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock agent_test_main)
  target_compile_definitions(${T_NAME} PRIVATE
    AGENT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    AGENT_SHARED_TESTDATA="${CMAKE_SOURCE_DIR}/../shared/testdata")
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "AGENT_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()
