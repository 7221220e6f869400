# Installs the build with the prefix /usr into a new folder next to STAGE_DIR (as a Debian package
# would) and checks the installed files. The folder is the run's own, so that two runs of the same
# build do not install over each other.
execute_process(COMMAND mktemp -d "${STAGE_DIR}.XXXXXX" RESULT_VARIABLE result
    OUTPUT_VARIABLE stage OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot make a staging folder next to ${STAGE_DIR}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage}
            ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

set(root "${stage}/usr")
foreach(file
        bin/KMV7
        lib/udev/rules.d/70-kmv7.rules
        share/applications/kmv7.desktop
        share/icons/hicolor/256x256/apps/kmv7.png)
    if(NOT EXISTS "${root}/${file}")
        message(FATAL_ERROR "not installed: /usr/${file}\n${output}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${root}/bin" OR IS_SYMLINK "${root}/bin/KMV7")
    message(FATAL_ERROR "/usr/bin/KMV7 is not the program")
endif()

# One rule per firmware mode, for hidraw, with the seat's access.
file(STRINGS "${root}/lib/udev/rules.d/70-kmv7.rules" rules REGEX "^[^#]")
foreach(product 0ea9 0eaa)
    set(expected "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"22f1\", ATTRS{idProduct}==\"${product}\", TAG+=\"uaccess\"")
    list(FIND rules "${expected}" found)
    if(found LESS 0)
        message(FATAL_ERROR "the udev rule has no line:\n${expected}")
    endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${root}/share/applications/kmv7.desktop"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
endif()
file(STRINGS "${root}/share/applications/kmv7.desktop" exec REGEX "^(Exec|Icon)=")
if(NOT exec STREQUAL "Exec=KMV7;Icon=kmv7")
    message(FATAL_ERROR "the desktop file starts ${exec}")
endif()
file(REMOVE_RECURSE "${stage}")
