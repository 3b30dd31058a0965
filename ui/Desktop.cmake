# The program's icon in every size a desktop asks for, its menu entry, its
# AppStream description and its manual page, and where each is installed.
include(GNUInstallDirs)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(linkwart_icon_sizes 16 32 48 64 128 256 CACHE INTERNAL "Pixel sizes of the installed PNG icons")
set(icon_svg ${CMAKE_CURRENT_SOURCE_DIR}/linkwart3.svg)
set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(icon_pngs)
foreach(size IN LISTS linkwart_icon_sizes)
  set(png ${icon_dir}/${size}/linkwart3.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    COMMENT "Symbol ${size}x${size}")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The window's icon rides in the program as PNGs, so that no SVG plugin is
# needed at run time.
qt_add_resources(linkwart3 "symbol" PREFIX "/symbol" BASE ${icon_dir} FILES ${icon_pngs})

# Manual page and metainfo carry the project's version.
set(manpage ${CMAKE_CURRENT_BINARY_DIR}/linkwart3.1)
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/linkwart3.metainfo.xml)
configure_file(linkwart3.1 ${manpage} @ONLY)
configure_file(linkwart3.metainfo.xml ${metainfo} @ONLY)
# Debian keeps manual pages compressed; -n leaves out the time stamp.
add_custom_command(OUTPUT ${manpage}.gz
  COMMAND ${GZIP} -9 -n -c ${manpage} > ${manpage}.gz
  DEPENDS ${manpage}
  COMMENT "Handbuchseite linkwart3.1.gz")
add_custom_target(linkwart3_handbuch ALL DEPENDS ${manpage}.gz)

install(TARGETS linkwart3 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES linkwart3.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/linkwart3 RENAME copyright)
