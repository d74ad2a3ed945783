# The Debian package: cpack -G DEB in the build folder writes ornalis_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME "ornalis")
set(CPACK_PACKAGE_VENDOR "The Ornalis authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "put a one-line title and a border on a picture")
set(CPACK_PACKAGE_CONTACT "${ORNALIS_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the two programs link, as dpkg-shlibdeps finds them (Qt's X11 platform plugin comes
# with its Gui library), and the fonts the windows ask for by name, which nothing links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Not linked, so not found by shlibdeps: the fonts that cover Hebrew, Arabic, Chinese, Japanese,
# Korean, Devanagari and emoji in titles, Qt's own Russian texts for its dialogs, and Qt's Wayland
# platform plugin, without which a Wayland desktop runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-dejavu-core, fonts-wqy-microhei, fonts-lohit-deva, fonts-noto-color-emoji, qt6-translations-l10n, qt6-wayland")
# No maintainer scripts: the caches of the desktop entries (MIME types), the hicolor icons and the
# manual pages are renewed by the triggers of desktop-file-utils, hicolor-icon-theme and man-db,
# wherever those are installed.
# CPack puts the summary on the first line and indents these lines under it.
set(CPACK_PACKAGE_DESCRIPTION
    "Ornalis opens a GIF, JPEG, BMP or PNG picture, puts a one-line title
above or below it on a strip of colour, frames the whole in a border
and saves the result as a new GIF, JPEG, BMP or PNG file. The title's
font, colour and alignment, the strip's colour and the border are
chosen in the window, which speaks English and Russian.

The command ornalis-title composes the same pictures from the command
line, for one picture or a whole folder of them.")

include(CPack)
