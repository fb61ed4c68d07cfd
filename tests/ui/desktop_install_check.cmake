# Installs the build into a staging folder and checks that the desktop
# integration landed where a desktop looks for it, and that the file type
# definition is one the MIME database accepts. Then installs it straight into
# a prefix, as a user's `cmake --install build --prefix P` does, and checks
# that the MIME and desktop caches were refreshed there.
#   cmake -DFW_BUILD_DIR=... -DFW_STAGE_DIR=... -DFW_PREFIX_DIR=...
#         -DFW_EXPECT_PROGRAM=ON|OFF -P this

file(REMOVE_RECURSE "${FW_STAGE_DIR}")
set(ENV{DESTDIR} "${FW_STAGE_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${FW_BUILD_DIR}" --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

set(root "${FW_STAGE_DIR}/usr")
set(expected
  share/applications/framewright.desktop
  share/mime/packages/framewright-ifl.xml
  share/metainfo/framewright.metainfo.xml
  share/man/man1/framewright-cli.1.gz
  share/icons/hicolor/16x16/apps/framewright.png
  share/icons/hicolor/32x32/apps/framewright.png
  share/icons/hicolor/48x48/apps/framewright.png
  share/icons/hicolor/64x64/apps/framewright.png
  share/icons/hicolor/128x128/apps/framewright.png
  share/icons/hicolor/256x256/apps/framewright.png
  share/icons/hicolor/scalable/apps/framewright.svg)
if(FW_EXPECT_PROGRAM)
  list(APPEND expected bin/framewright share/man/man1/framewright.1.gz)
endif()
foreach(path ${expected})
  if(NOT EXISTS "${root}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The desktop entry starts the program on the file and claims the IFL type.
file(READ "${root}/share/applications/framewright.desktop" entry)
foreach(line "Exec=framewright %f" "MimeType=application/x-ifl;" "Icon=framewright")
  string(FIND "${entry}" "\n${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "framewright.desktop lacks the line: ${line}")
  endif()
endforeach()

# Building a MIME database from the package proves it parses and maps *.ifl.
find_program(update_mime update-mime-database)
if(update_mime)
  # It reports a broken package on stderr only; a folder on the data path
  # keeps its note about the search path away.
  if(EXISTS "${root}/share/mime/mime.cache")
    message(FATAL_ERROR "a staged install built a MIME cache; that is the package's triggers' work")
  endif()
  set(ENV{XDG_DATA_DIRS} "${root}/share")
  execute_process(COMMAND ${update_mime} "${root}/share/mime" RESULT_VARIABLE rc
    OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${err}" STREQUAL "")
    message(FATAL_ERROR "update-mime-database rejected the package: ${err}")
  endif()
  file(READ "${root}/share/mime/globs2" globs)
  string(FIND "${globs}" ":application/x-ifl:*.ifl" at)
  if(at LESS 0)
    message(FATAL_ERROR "the MIME database does not map *.ifl to application/x-ifl")
  endif()
endif()

# Without DESTDIR the install itself refreshes the caches under the prefix.
file(REMOVE_RECURSE "${FW_PREFIX_DIR}")
unset(ENV{DESTDIR})
unset(ENV{XDG_DATA_DIRS})
execute_process(COMMAND ${CMAKE_COMMAND} --install "${FW_BUILD_DIR}" --prefix "${FW_PREFIX_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install --prefix failed: ${err}")
endif()
foreach(complaint "does not exist" "could not be updated" "failed")
  string(FIND "${out}${err}" "${complaint}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "cmake --install --prefix complained:\n${out}${err}")
  endif()
endforeach()
find_program(update_desktop update-desktop-database)
if(update_mime)
  set(mime "${FW_PREFIX_DIR}/share/mime")
  if(NOT EXISTS "${mime}/mime.cache" OR NOT EXISTS "${mime}/globs2")
    message(FATAL_ERROR "the install did not build the MIME cache in ${mime}")
  endif()
  file(READ "${mime}/globs2" globs)
  string(FIND "${globs}" ":application/x-ifl:*.ifl" at)
  file(STRINGS "${mime}/mime.cache" named REGEX "application/x-ifl")
  if(at LESS 0 OR named STREQUAL "")
    message(FATAL_ERROR "the MIME cache in ${mime} does not map *.ifl to application/x-ifl")
  endif()
endif()
if(update_desktop)
  set(cache "${FW_PREFIX_DIR}/share/applications/mimeinfo.cache")
  if(NOT EXISTS "${cache}")
    message(FATAL_ERROR "the install did not build ${cache}")
  endif()
  file(STRINGS "${cache}" opener REGEX "^application/x-ifl=.*framewright\\.desktop;")
  if(opener STREQUAL "")
    message(FATAL_ERROR "${cache} does not open application/x-ifl with framewright.desktop")
  endif()
endif()
# The command-line and reader packages' own copies are installed only for
# those packages; the reader itself is installed, for the editor and the
# command-line tool.
foreach(package framewright-cli framewright-image-reader)
  if(EXISTS "${FW_PREFIX_DIR}/share/doc/${package}")
    message(FATAL_ERROR "a plain install put in the ${package} package's files")
  endif()
endforeach()
if(NOT EXISTS "${FW_PREFIX_DIR}/libexec/framewright/framewright-image-reader")
  message(FATAL_ERROR "a plain install left out the image reader")
endif()
