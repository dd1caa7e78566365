# Writes the desktop entry that MATE's screen saver lists, with the full path of the installed
# hack. The path depends on the prefix of the install itself (cpack installs into /usr whatever
# the build's own prefix), so the entry is written when installing rather than when configuring.
# Expects LUMBO_DESKTOP_TEMPLATE, LUMBO_HACK_DIR and LUMBO_DESKTOP_DIR (install directories,
# relative to the prefix or absolute).
foreach(directory LUMBO_HACK_DIR LUMBO_DESKTOP_DIR)
    if(NOT IS_ABSOLUTE "${${directory}}")
        set(${directory} "${CMAKE_INSTALL_PREFIX}/${${directory}}")
    endif()
endforeach()
set(hack "${LUMBO_HACK_DIR}/lumbo3")
set(entry "$ENV{DESTDIR}${LUMBO_DESKTOP_DIR}/lumbo3.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${LUMBO_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
# The manifest lists installed files without DESTDIR, as install() records them.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${LUMBO_DESKTOP_DIR}/lumbo3.desktop")
