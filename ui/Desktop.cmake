# The program's icon, menu entry, AppStream description and manual page.
include(${PROJECT_SOURCE_DIR}/cmake/Desktop.cmake)

linkwart_symbol(linkwart3 icon_pngs io.github.linkwart.Linkwart3)
# The window's icon rides in the program as PNGs, so that no SVG plugin is
# needed at run time.
qt_add_resources(linkwart3 "symbol" PREFIX "/symbol" BASE ${CMAKE_CURRENT_BINARY_DIR}/icons FILES ${icon_pngs})
linkwart_handbuch(linkwart3.1)
linkwart_eintrag(io.github.linkwart.Linkwart3)

install(TARGETS linkwart3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkwart3 RENAME copyright)
