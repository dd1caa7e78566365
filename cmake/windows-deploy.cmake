# The folder that runs as it is on Windows, as windeployqt would lay it out: Lumbo3.scr, the Qt
# libraries it loads, the Windows platform plugin under platforms/, and the compiler's runtime
# libraries. All of it is the install component "windows", so that other install rules of the
# project do not mix in:
#   cmake --install BUILD --component windows --prefix FOLDER
# scripts/build-windows.sh does that and zips the folder.

install(TARGETS Lumbo3 RUNTIME DESTINATION . COMPONENT windows)
install(FILES $<TARGET_FILE:Qt5::Core> $<TARGET_FILE:Qt5::Gui> $<TARGET_FILE:Qt5::Widgets>
        DESTINATION . COMPONENT windows)
# Qt looks for its platform plugin in platforms/ beside the program.
install(FILES $<TARGET_FILE:Qt5::QWindowsIntegrationPlugin>
        DESTINATION platforms COMPONENT windows)

if(MINGW)
    # The compiler knows where its own runtime lives: the C++ library, the unwinder, and the
    # posix-threads library that both of them and Qt load.
    set(runtimeLibraries)
    foreach(library libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
        # Without a path of its own gcc echoes the bare name back.
        if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${library} is")
        endif()
        get_filename_component(path "${path}" REALPATH)
        list(APPEND runtimeLibraries "${path}")
    endforeach()
    install(FILES ${runtimeLibraries} DESTINATION . COMPONENT windows)
elseif(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT windows)
    include(InstallRequiredSystemLibraries)
endif()
