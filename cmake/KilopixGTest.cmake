# kilopix_add_gtest(<name> SOURCES <file>... [LIBS <target>...] [TIMEOUT <seconds>])
# A GoogleTest suite whose cases CTest lists one by one. A cross-built suite
# cannot run at build time: CTest lists it through the emulator (Wine) when the
# tests run. Included per folder: the GTest targets are local to a folder.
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
  set(discovery DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  if(CMAKE_CROSSCOMPILING)
    list(APPEND discovery DISCOVERY_MODE PRE_TEST)
  endif()
  # A limit on each case that a hang or a runaway reader cannot pass.
  if(arg_TIMEOUT)
    list(APPEND discovery PROPERTIES TIMEOUT ${arg_TIMEOUT})
  endif()
  gtest_discover_tests(${name} ${discovery})
endfunction()
