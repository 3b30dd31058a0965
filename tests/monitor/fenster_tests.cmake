# The monitor's window: its pieces, the widgets offscreen, the program's
# window under Xvfb and the desktop entry. Included from CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)

add_library(fenster_test_support STATIC fenster_hilfe.cpp)
target_include_directories(fenster_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fenster_test_support PUBLIC monitor_fenster monitor_test_support PRIVATE linkwart_options)

add_executable(fenster_test fenster_main.cpp fenster_test.cpp fenster_widget_test.cpp fenster_datei_test.cpp
  fenster_stunde_test.cpp)
target_link_libraries(fenster_test PRIVATE fenster_test_support Qt6::Test GTest::gtest linkwart_options)
gtest_add_tests(TARGET fenster_test TEST_LIST fenster_tests)
set_tests_properties(${fenster_tests} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS monitor TIMEOUT 120)

# Redraw times with an hour of recording: a measurement, not a test.
add_executable(fenster_bench fenster_bench.cpp)
target_link_libraries(fenster_bench PRIVATE fenster_test_support linkwart_options)
