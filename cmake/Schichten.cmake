# The layers below the views, lowest first: the same on Linux and on Windows,
# where only the views on top differ (the Qt window and the monitor here,
# ui_win/ there).
foreach(schicht messages platform protocol line threads station)
  add_subdirectory(${PROJECT_SOURCE_DIR}/${schicht} ${PROJECT_BINARY_DIR}/${schicht})
endforeach()
