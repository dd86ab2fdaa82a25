# Packages made by CPack from the install rules: a Debian package from a
# Linux build (cpack -G DEB), a .zip of the programs and the text manual
# pages from the Windows build (cpack -G ZIP).
set(CPACK_PACKAGE_NAME dialogos)
set(CPACK_PACKAGE_VENDOR "Dialogos")
set(CPACK_PACKAGE_CONTACT "Seed 99b802a6 maintainers <maintainers@users.noreply.c-seed-99b802a6.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seven small console dialogues in Portuguese")
set(CPACK_PACKAGE_DESCRIPTION "Seven interactive console programs, each answering one everyday
question through a short dialogue in Portuguese: the next date
(nextdate), a vehicle tax (vehicletax), an age group (Idades), a mean of
weights (weightavg), five running means (fivemeans), a figure by its
number of sides (polygon) and how often a line's first character occurs
in it (lettercount).")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME windows-x86_64)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # libc6, found by dpkg-shlibdeps
    set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

    # What Debian expects beside every package: the copyright and the
    # changelog, compressed.
    set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
    set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
        COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
        DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${changelog})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${doc})
endif()
include(CPack)
