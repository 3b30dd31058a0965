# The Debian package: `cpack -G DEB` in a build folder turns the install
# rules into linkwart3_<version>_<architecture>.deb.
set(CPACK_PACKAGE_NAME linkwart3)
set(CPACK_PACKAGE_VENDOR "The Linkwart 3 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exchange short texts over the RTS and CTS lines of a serial port")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Linkwart 3 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
# The first line of the Debian description is the summary above.
set(CPACK_PACKAGE_DESCRIPTION
    "Linkwart 3 lets PCs exchange short texts over a line you build yourself.
The sending PC switches the RTS output of its serial port in software,
every receiving PC samples its CTS input, and each character travels in a
timed frame of 20 bits with destination, source and a check value.
Stations without hardware can share a virtual line on one PC.")
# The dependencies are the packages of the libraries the program links, as
# dpkg-shlibdeps finds them; Qt's platform plugins come with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The received text shows control bytes as their pictures (U+2400 ff.), which
# only this of Debian's fonts draws.
# Qt's own texts (the buttons and titles of its dialogs) in German come
# with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-freefont-ttf, qt6-translations-l10n")
# rtkit grants the workers real-time priority without any setup by the user.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, rtkit")
# The frames' decoder for sigrok's tools is installed with the package.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pulseview, sigrok-cli")

include(CPack)
