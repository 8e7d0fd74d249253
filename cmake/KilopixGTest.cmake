# kilopix_add_gtest(<name> SOURCES <file>... [LIBS <target>...] [TIMEOUT <seconds>])
# A GoogleTest suite whose cases CTest lists one by one (cross-built: one test
# that runs them all through the emulator). With KILOPIX_UNITY_TESTS its files
# compile as one (CI). Included per folder: the GTest targets are local to a folder.
#
# Every table row has a name from its suite's name generator, so a CTest name is
# "Table/Suite.Case/RowName". NO_PRETTY_VALUES keeps the parameter's bytes out of
# it: CMake would otherwise append "# GetParam() = 40-byte object <...>" to each
# named row, different from build to build.
include_guard(DIRECTORY)
find_package(GTest REQUIRED)
include(GoogleTest)

function(kilopix_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main kilopix_warnings)
  # A suite of many files compiles as one: each file would otherwise parse
  # GoogleTest and the standard headers anew.
  if(KILOPIX_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  separate_arguments(code_flags UNIX_COMMAND "${KILOPIX_TEST_CODE_FLAGS}")
  target_compile_options(${name} PRIVATE ${code_flags})
  # Cross-built, the suite runs as one test: under Wine every process start costs
  # about half a second of booting a program, more than most cases take.
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
    return()
  endif()
  set(discovery DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  # A limit on each case that a hang or a runaway reader cannot pass.
  if(arg_TIMEOUT)
    list(APPEND discovery PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${name} ${discovery})
endfunction()
