# The Debian packages, made by `scripts/package` from a Release build with
# `cpack -G DEB`:
#   framewright_<version>_<arch>.deb      the editor, framewright-cli, the
#                                         desktop files, manual pages, metadata
#   framewright-cli_<version>_<arch>.deb  framewright-cli and its manual page
#                                         alone, without Qt (render farms)
#   framewright-image-reader_<version>_<arch>.deb
#                                         the image reader, the one program
#                                         that loads OpenImageIO
# framewright holds the command-line tool too, so that installing it brings
# both programs; it replaces framewright-cli (Conflicts, Replaces, Provides),
# as a full package replaces a part of itself. The editor's preview needs the
# image reader, so framewright depends on it; framewright-cli needs it only
# for `check --images` and recommends it, so that a render farm can leave out
# OpenImageIO and its few hundred libraries.
# Run-time dependencies are read from the binaries (dpkg-shlibdeps), plus what
# the editor loads without linking it. The MIME, desktop and icon caches are
# refreshed by the triggers that shared-mime-info, desktop-file-utils and
# hicolor-icon-theme hold on their folders, so neither has maintainer scripts.
include(GNUInstallDirs)

# Debian wants a mail address for the maintainer. The project has none yet,
# so the default names a domain that cannot exist (.invalid); whoever
# publishes the package sets theirs.
set(FW_PACKAGE_MAINTAINER "The Framewright developers <maintainers@framewright.invalid>"
  CACHE STRING "Maintainer of the Debian package: Name <address>")

set(FW_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog
  @ONLY)
add_custom_command(OUTPUT ${FW_CHANGELOG}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh
    ${PROJECT_BINARY_DIR}/packaging/changelog ${FW_CHANGELOG}
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${FW_CHANGELOG})

# Everything installed without a component is the framewright package
# (CMake's component "Unspecified"); the cli component is installed only when
# asked for by name, so a plain `cmake --install` does not get it.
set(FW_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${FW_DOCDIR}/framewright RENAME copyright)
install(FILES ${FW_CHANGELOG} DESTINATION ${FW_DOCDIR}/framewright)
install(TARGETS framewright-cli RUNTIME DESTINATION bin COMPONENT cli EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/man/framewright-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli EXCLUDE_FROM_ALL)
foreach(package framewright-cli framewright-image-reader)
  set(component cli)
  if(package STREQUAL framewright-image-reader)
    set(component reader)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${FW_DOCDIR}/${package}
    RENAME copyright COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${FW_CHANGELOG} DESTINATION ${FW_DOCDIR}/${package}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME framewright)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Framewright developers")
set(CPACK_PACKAGE_CONTACT "${FW_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified cli reader)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME framewright)
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "editor for IFL image file lists
Framewright builds and edits IFL image file lists: the plain text lists that
name the images of an animated sequence, one per line in playing order, each
optionally held for several frames. It generates runs of numbered names from
a prefix, a zero-padded frame number, an extension, a first frame and a step,
inserts them at any entry or writes them over a range, deletes, moves,
re-times and annotates ranges of entries, and opens, merges and saves IFL
files.
.
The package also holds framewright-cli, which checks, prints, generates and
merges lists with the editor's rules for scripts and render-farm jobs.")
# Qt loads its window-system plugin (xcb, wayland) at run time, the window
# lays itself out in Liberation Sans, and the preview reads images through
# the reader of the same version (their protocol is their own).
set(FW_READER_RELATION "framewright-image-reader (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-liberation2, ${FW_READER_RELATION}")
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_CONFLICTS framewright-cli)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_REPLACES framewright-cli)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_PROVIDES framewright-cli)

set(CPACK_DEBIAN_CLI_PACKAGE_NAME framewright-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_CLI_DESCRIPTION "command-line tool for IFL image file lists
framewright-cli checks, prints, generates and merges IFL image file lists with
the rules of the Framewright editor, for scripts, build steps and render-farm
jobs. It needs no window system and no Qt.
.
The framewright package holds this tool as well, with the editor; install this
package alone on machines that need no editor. Checking the images a list names
(check --images) needs the framewright-image-reader package, which it
recommends.")
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "${FW_READER_RELATION}")

set(CPACK_DEBIAN_READER_PACKAGE_NAME framewright-image-reader)
set(CPACK_DEBIAN_READER_PACKAGE_SECTION graphics)
set(CPACK_COMPONENT_READER_DESCRIPTION "image reader of the Framewright editor and framewright-cli
framewright-image-reader reads the headers and pixels of the images an IFL
image file list names (TGA, EXR, DPX, Cineon, SGI, IFF, TIFF, PNG, JPEG, PSD,
HDR and the rest OpenImageIO reads) for the Framewright editor's preview and
for framewright-cli check --images. It runs as a process of its own, started
by those programs, so that a file that crashes or stalls the image library
fails that one file and not the program that asked.
.
It is the only part of Framewright that loads OpenImageIO.")
include(CPack)
