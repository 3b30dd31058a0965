# What a desktop installs beside a program: its icon in every size a desktop
# asks for, its menu entry, its AppStream description and its manual page.
include(GNUInstallDirs)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(linkwart_icon_sizes 16 32 48 64 128 256 CACHE INTERNAL "Pixel sizes of the installed PNG icons")

# The icon NAME.svg of the current folder as PNGs of every size, installed
# with the SVG under the component id ID, as a desktop looks the icon of an
# entry up; the PNGs' paths go to the variable named by PNGS.
function(linkwart_symbol name pngs id)
  set(svg ${CMAKE_CURRENT_SOURCE_DIR}/${name}.svg)
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons)
  set(liste)
  foreach(size IN LISTS linkwart_icon_sizes)
    set(png ${icon_dir}/${size}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${svg}
      DEPENDS ${svg}
      COMMENT "Symbol ${name} ${size}x${size}")
    list(APPEND liste ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${id}.png)
  endforeach()
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${id}.svg)
  add_custom_target(${name}_symbole ALL DEPENDS ${liste})
  set(${pngs} ${liste} PARENT_SCOPE)
endfunction()

# The manual page PAGE (for example linkwart3.1) of the current folder with
# the project's version, compressed as Debian keeps them (-n leaves out the
# time stamp).
function(linkwart_handbuch page)
  set(manpage ${CMAKE_CURRENT_BINARY_DIR}/${page})
  configure_file(${page} ${manpage} @ONLY)
  add_custom_command(OUTPUT ${manpage}.gz
    COMMAND ${GZIP} -9 -n -c ${manpage} > ${manpage}.gz
    DEPENDS ${manpage}
    COMMENT "Handbuchseite ${page}.gz")
  add_custom_target(${page}_handbuch ALL DEPENDS ${manpage}.gz)
  install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The menu entry ID.desktop and the description ID.metainfo.xml (with the
# project's version) of the current folder.
function(linkwart_eintrag id)
  set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/${id}.metainfo.xml)
  configure_file(${id}.metainfo.xml ${metainfo} @ONLY)
  install(FILES ${id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()
