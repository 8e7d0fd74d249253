# A pointer source registers itself from its folder's CMakeLists.txt, once:
#
#   kilopix_pointer_source(<glue target> HEADER <header> START <function>
#                          RANK <number> SESSION ANY|WAYLAND)
#
# START is the source's start function (PointerSourceStart in pointer_source.h),
# in namespace kilopix::ui, declared in HEADER, which the glue target's include
# folders hold. A session tries the sources of lower RANK first; SESSION WAYLAND
# tries it only in a Wayland session. The source is named after its folder.
# kilopix_write_pointer_sources() then writes the table the registry walks.

# What each source shares with the registry: the start function's signature.
add_library(kilopix_pointer_source INTERFACE)
target_include_directories(kilopix_pointer_source INTERFACE ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(kilopix_pointer_source INTERFACE kilopix_presenter)

function(kilopix_pointer_source target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HEADER;START;RANK;SESSION" "")
  get_filename_component(name ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(where "kilopix_pointer_source(${target}) in ${CMAKE_CURRENT_SOURCE_DIR}")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${where}: no target ${target}")
  endif()
  foreach(key HEADER START RANK SESSION)
    if(NOT arg_${key})
      message(FATAL_ERROR "${where}: ${key} is missing")
    endif()
  endforeach()
  if(NOT arg_RANK MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${where}: RANK ${arg_RANK} is not a number")
  endif()
  if(arg_SESSION STREQUAL "ANY")
    set(sessions Any)
  elseif(arg_SESSION STREQUAL "WAYLAND")
    set(sessions Wayland)
  else()
    message(FATAL_ERROR "${where}: SESSION is ANY or WAYLAND, not ${arg_SESSION}")
  endif()
  # One source per rank, so the order never depends on which folder CMake read first.
  get_property(taken GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${arg_RANK}_NAME)
  if(taken)
    message(FATAL_ERROR "${where}: RANK ${arg_RANK} is already the source ${taken}'s")
  endif()
  get_property(names GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_NAMES)
  if(name IN_LIST names)
    message(FATAL_ERROR "${where}: a source named ${name} is already registered")
  endif()

  set_property(GLOBAL APPEND PROPERTY KILOPIX_POINTER_SOURCE_NAMES ${name})
  set_property(GLOBAL APPEND PROPERTY KILOPIX_POINTER_SOURCE_RANKS ${arg_RANK})
  set_property(GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${arg_RANK}_NAME ${name})
  set_property(GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${arg_RANK}_HEADER ${arg_HEADER})
  set_property(GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${arg_RANK}_START ${arg_START})
  set_property(GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${arg_RANK}_SESSIONS ${sessions})
  set_property(GLOBAL APPEND PROPERTY KILOPIX_POINTER_SOURCES ${target})
  target_link_libraries(${target} PUBLIC kilopix_pointer_source)
endfunction()

# Writes `output`: each registered source's header and its line of the table, by
# rank. Rewritten only when that changes.
function(kilopix_write_pointer_sources output)
  get_property(ranks GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_RANKS)
  list(SORT ranks COMPARE NATURAL)
  set(KILOPIX_POINTER_SOURCE_INCLUDES "")
  set(KILOPIX_POINTER_SOURCE_ENTRIES "")
  set(KILOPIX_POINTER_SOURCE_ORDER "")
  list(LENGTH ranks KILOPIX_POINTER_SOURCE_COUNT)
  foreach(rank IN LISTS ranks)
    foreach(field NAME HEADER START SESSIONS)
      get_property(${field} GLOBAL PROPERTY KILOPIX_POINTER_SOURCE_${rank}_${field})
    endforeach()
    string(APPEND KILOPIX_POINTER_SOURCE_INCLUDES "#include \"${HEADER}\"\n")
    string(APPEND KILOPIX_POINTER_SOURCE_ENTRIES
           "    PointerSourceEntry{\"${NAME}\", &${START}, SourceSessions::${SESSIONS}},\n")
    list(APPEND KILOPIX_POINTER_SOURCE_ORDER ${NAME})
  endforeach()
  list(JOIN KILOPIX_POINTER_SOURCE_ORDER ", " KILOPIX_POINTER_SOURCE_ORDER)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pointer_sources.inc.in ${output} @ONLY)
endfunction()
