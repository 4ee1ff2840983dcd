# How the system leaves the build tree: the flat folder that orlim-setup installs
# from, `cmake --install` to any prefix, and a Debian package with the same layout.
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(share ${CMAKE_CURRENT_SOURCE_DIR}/share)
set(programs orlim orlim-render orlim-convert orlim-uninstall orlim-setup)
set(libraries durad orlim-platform orlim-platform-qt kestrow tivenor effect)

# The flat folder: every installed file under its bare name beside orlim-setup,
# copied from the build; nothing is built again for it.
set(package_dir ${CMAKE_BINARY_DIR}/package)
set(package_copies)
foreach(target IN LISTS programs libraries)
    list(APPEND package_copies $<TARGET_FILE:${target}>)
endforeach()
add_custom_target(package-folder
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${package_copies} ${bin}/effpre.bin ${bin}/midiset.pre ${bin}/soundfont/midiset.sf2
            ${share}/readme.txt ${share}/orlim-durad.svg ${package_dir}
    COMMENT "The flat package folder ${package_dir}"
    VERBATIM)
add_dependencies(package-folder ${programs} ${libraries} effect-presets)
if(TARGET default-gm-sound)
    add_dependencies(package-folder default-gm-sound)
endif()

# Installed: everything the programs find through their own folder lies in
# lib/orlim-durad; bin/ holds links to the programs a user starts by name.
set(ORLIM_INSTALL_DIR lib/orlim-durad)
install(TARGETS orlim orlim-render orlim-convert RUNTIME DESTINATION ${ORLIM_INSTALL_DIR})
install(TARGETS ${libraries} LIBRARY DESTINATION ${ORLIM_INSTALL_DIR})
install(FILES ${bin}/effpre.bin ${bin}/midiset.pre ${share}/readme.txt DESTINATION ${ORLIM_INSTALL_DIR})
# The bank stays the one of the system's package, linked rather than copied.
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${folder}/${ORLIM_INSTALL_DIR}/soundfont\" \"\${folder}/bin\")
    set(bank \"${ORLIM_GM_BANK}\")
    # Inside one prefix the link is relative, so the tree can be moved as a whole.
    if(bank MATCHES \"^\${CMAKE_INSTALL_PREFIX}/\")
        file(RELATIVE_PATH bank \"\${CMAKE_INSTALL_PREFIX}/${ORLIM_INSTALL_DIR}/soundfont\" \"\${bank}\")
    endif()
    file(CREATE_LINK \"\${bank}\" \"\${folder}/${ORLIM_INSTALL_DIR}/soundfont/midiset.sf2\" SYMBOLIC)
    foreach(program orlim orlim-render orlim-convert)
        file(CREATE_LINK \"../${ORLIM_INSTALL_DIR}/\${program}\" \"\${folder}/bin/\${program}\" SYMBOLIC)
    endforeach()
")
install(FILES ${share}/orlim-durad.desktop DESTINATION share/applications)
install(FILES ${share}/orlim-durad.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${share}/orlim-durad.xml DESTINATION share/mime/packages)
# The package's copyright and its compressed change log, as Debian keeps them.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9n -c ${share}/changelog > ${changelog}
    DEPENDS ${share}/changelog)
add_custom_target(package-changelog ALL DEPENDS ${changelog})
install(FILES ${share}/copyright ${changelog} DESTINATION share/doc/orlim-durad)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlim-durad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music composer that renders notes with instrument banks")
set(CPACK_PACKAGE_DESCRIPTION "Orlim Durad composes wave-based music: notes on staves, tempo, loudness
and three-dimensional pan curves, and sounds from SoundFont 2 and Giga
instrument banks. It opens its own .rwm documents and Standard MIDI Files,
plays them and saves them as wave files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orlim Durad developers <developers@orlim-durad.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS timgm6mb-soundfont)
include(CPack)
