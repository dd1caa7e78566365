# The Windows installer, Lumbo3-VERSION-win64-setup.exe, made by NSIS's makensis from
# packaging/windows/lumbo3.nsi around the built Lumbo3.scr. Its licence page is LICENSE followed
# by the note on Qt (packaging/windows/licence.txt.in), with Windows line ends.
#   cmake --build BUILD --target windows_installer
# scripts/build-windows.sh builds it along with the program.

find_program(LUMBO_MAKENSIS makensis)
set(installerName "Lumbo3-${PROJECT_VERSION}-win64-setup.exe")
set(installer "${CMAKE_BINARY_DIR}/${installerName}")
# Where the installer is, for the build script, which knows no version.
file(WRITE "${CMAKE_BINARY_DIR}/installer-path.txt" "${installer}")

file(READ "${PROJECT_SOURCE_DIR}/LICENSE" LUMBO_LICENCE_TEXT)
set(licencePage "${CMAKE_BINARY_DIR}/installer-licence.txt")
configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/licence.txt.in" "${licencePage}" @ONLY
               NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")

if(LUMBO_MAKENSIS)
    set(script "${PROJECT_SOURCE_DIR}/packaging/windows/lumbo3.nsi")
    add_custom_command(
        OUTPUT "${installer}"
        COMMAND "${LUMBO_MAKENSIS}" -V2 -WX "-DVERSION=${PROJECT_VERSION}"
                "-DPROGRAM=$<TARGET_FILE:Lumbo3>" "-DLICENCE=${licencePage}"
                "-DOUTFILE=${installer}" "${script}"
        DEPENDS Lumbo3 "${script}" "${licencePage}"
        COMMENT "Making ${installerName} with makensis"
        VERBATIM)
    add_custom_target(windows_installer DEPENDS "${installer}")
else()
    add_custom_target(windows_installer
        COMMAND ${CMAKE_COMMAND} -E echo "makensis is missing (Debian's package nsis)"
        COMMAND ${CMAKE_COMMAND} -E false)
endif()
