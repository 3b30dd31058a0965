# The monitor's window: its pieces, the widgets offscreen, the program's
# window under Xvfb and the desktop entry. Included from CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

# Qt's libraries are not built for the sanitizers, which cannot see their
# locks: the main window's suppressions hold here too.
set(fenster_sanitizer_environment
  TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/ui/tsan.supp
  LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/ui/lsan.supp)

add_library(fenster_test_support STATIC fenster_hilfe.cpp)
target_include_directories(fenster_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fenster_test_support PUBLIC monitor_fenster monitor_test_support PRIVATE linkwart_options)

add_executable(fenster_test fenster_main.cpp fenster_test.cpp fenster_widget_test.cpp fenster_datei_test.cpp
  fenster_stunde_test.cpp)
target_link_libraries(fenster_test PRIVATE fenster_test_support Qt6::Test GTest::gtest linkwart_options)
gtest_add_tests(TARGET fenster_test TEST_LIST fenster_tests)
set_tests_properties(${fenster_tests} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${fenster_sanitizer_environment}"
                     LABELS monitor TIMEOUT 120)

# Measurements, pictures and the desktop entry's validation come out the
# same under a sanitizer: only the plain build makes them.
if(NOT LINKWART_SANITIZE)
  # Redraw times with an hour of recording: a measurement, not a test.
  add_executable(fenster_bench fenster_bench.cpp)
  target_link_libraries(fenster_bench PRIVATE fenster_test_support linkwart_options)
  # How long the window stops answering while it opens a large recording.
  add_executable(fenster_laden_bench fenster_laden_bench.cpp)
  target_link_libraries(fenster_laden_bench PRIVATE fenster_test_support linkwart_options)

  # The window on a real X server (Xvfb); its picture is left in the build
  # folder as monitor.png (docs/monitor.png is a copy of it).
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_executable(fenster_bild fenster_bild.cpp)
  target_link_libraries(fenster_bild PRIVATE fenster_test_support Qt6::Test linkwart_options)
  add_test(NAME fenster_bild_xvfb
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x900x24" $<TARGET_FILE:fenster_bild> ${CMAKE_CURRENT_BINARY_DIR}/monitor.png)
  set_tests_properties(fenster_bild_xvfb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;${fenster_sanitizer_environment}"
                       LABELS "monitor;xvfb" TIMEOUT 120)

  # The desktop entry that `cmake --install` puts beside the main window's;
  # a warning fails as an error does.
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
  add_test(NAME fenster_desktop_eintrag
    COMMAND ${PROJECT_SOURCE_DIR}/tests/package/ohne_meldung.sh ${DESKTOP_FILE_VALIDATE}
            ${PROJECT_SOURCE_DIR}/monitor/io.github.linkwart.Leitungsmonitor.desktop)
  set_tests_properties(fenster_desktop_eintrag PROPERTIES LABELS monitor)
endif()

# The window on a virtual line with a sending station, in real time.
add_executable(fenster_realtime_test fenster_main.cpp fenster_realtime_test.cpp)
target_link_libraries(fenster_realtime_test PRIVATE fenster_test_support test_support Qt6::Test GTest::gtest linkwart_options)
target_compile_definitions(fenster_realtime_test PRIVATE LINKWART_STATION="$<TARGET_FILE:linkwart_station>")
add_dependencies(fenster_realtime_test linkwart_station)
gtest_add_tests(TARGET fenster_realtime_test TEST_LIST fenster_realtime_tests)
set_tests_properties(${fenster_realtime_tests} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${fenster_sanitizer_environment}"
                     LABELS "monitor;realtime" RESOURCE_LOCK echtzeit TIMEOUT 120)
