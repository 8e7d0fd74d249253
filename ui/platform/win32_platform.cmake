# The Windows platform layer: cursor, screen width, information box, the raw
# input wake-up with the sampling it paces, the session's end and the timer's
# resolution. Qt-free, so a core-only cross build compiles it too; the program
# links it on Windows in place of the X11 side.
add_library(kilopix_platform_win32 STATIC
    ${CMAKE_CURRENT_LIST_DIR}/win32_platform.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_platform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_pointer_wakeup.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_pointer_wakeup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_event_sampling.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_event_sampling.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_hidden_window.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_hidden_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_session_window.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_session_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_timer_resolution.h
    ${CMAKE_CURRENT_LIST_DIR}/win32_timer_resolution.cpp
)
# Headers are included as "platform/...", as in the rest of ui/.
target_include_directories(kilopix_platform_win32 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(kilopix_platform_win32 PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_libraries(kilopix_platform_win32 PUBLIC kilopix_presenter PRIVATE user32 kilopix_warnings)
