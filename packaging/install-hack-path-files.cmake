# Writes the files that name the installed hack by its full path: the desktop entry that MATE's
# screen saver lists, and the command that adds Lumbo3 to XScreenSaver's list. The path depends
# on the prefix of the install itself (cpack and dpkg-buildpackage install into /usr whatever the
# build's own prefix), so these files are written when installing rather than when configuring.
# Expects LUMBO_PACKAGING_DIR (the templates' folder) and the install directories LUMBO_HACK_DIR,
# LUMBO_DESKTOP_DIR and LUMBO_BIN_DIR (relative to the prefix or absolute).
foreach(directory LUMBO_HACK_DIR LUMBO_DESKTOP_DIR LUMBO_BIN_DIR)
    if(NOT IS_ABSOLUTE "${${directory}}")
        set(${directory} "${CMAKE_INSTALL_PREFIX}/${${directory}}")
    endif()
endforeach()
set(hack "${LUMBO_HACK_DIR}/lumbo3")

# install_configured TEMPLATE DIRECTORY NAME PERMISSIONS...
function(install_configured template directory name)
    set(file "$ENV{DESTDIR}${directory}/${name}")
    message(STATUS "Installing: ${file}")
    configure_file("${LUMBO_PACKAGING_DIR}/${template}" "${file}" @ONLY
                   FILE_PERMISSIONS ${ARGN})
    # The manifest lists installed files without DESTDIR, as install() records them.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${directory}/${name}")
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

install_configured(lumbo3.desktop.in "${LUMBO_DESKTOP_DIR}" lumbo3.desktop
                   OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install_configured(lumbo3-xscreensaver-add.in "${LUMBO_BIN_DIR}" lumbo3-xscreensaver-add
                   OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                   WORLD_EXECUTE)
