# The Windows build: static, no DLLs beside the .exe. Qt for Windows is not
# among Debian's packages: the window is made of Windows' own controls
# (ui_win/), and there is no monitor.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 UNICODE _UNICODE)

include(${CMAKE_CURRENT_LIST_DIR}/Schichten.cmake)
add_subdirectory(ui_win)

if(LINKWART_BUILD_TESTS)
  enable_testing()
  # Every test runs under Wine, in a prefix of this build's own, with the
  # machine's serial ports out of its reach.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
  add_subdirectory(tests/windows)
endif()
