# Installation and the Debian packages (scripts/package.sh): membercard, libtavrik, libtavrik-dev
# and tavrik-sim, one CPack component each.
include(GNUInstallDirs)

set_target_properties(Tavrik PROPERTIES VERSION ${PROJECT_VERSION}.0 SOVERSION 0)

set(pkg ${PROJECT_SOURCE_DIR}/packaging)
# The gateway library is the program's own, loaded by name at run time: not on the loader path.
set(mc_private_libdir lib/membercard)

install(TARGETS membercard membercard-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT membercard)
install(TARGETS membercard_smsgateway LIBRARY DESTINATION ${mc_private_libdir} COMPONENT membercard
  NAMELINK_SKIP)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT membercard)
install(DIRECTORY help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/membercard/help COMPONENT membercard)
install(FILES ${pkg}/membercard.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT membercard)
install(FILES ${pkg}/membercard.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT membercard)
install(FILES ${pkg}/membercard.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME cn.chenglan.membercard.metainfo.xml COMPONENT membercard)

install(TARGETS Tavrik LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libtavrik NAMELINK_SKIP)
install(TARGETS Tavrik LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libtavrik-dev NAMELINK_ONLY)
install(FILES tavrik/include/tavrik.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT libtavrik-dev)
configure_file(${pkg}/tavrik.pc.in ${CMAKE_BINARY_DIR}/packaging/tavrik.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tavrik.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT libtavrik-dev)

install(TARGETS tavrik-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tavrik-sim)

# Manual pages, compressed as Debian wants them.
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(page membercard.1 membercard-cli.1 tavrik-sim.1)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${pkg}/man/${page} > ${gz}
    DEPENDS ${pkg}/man/${page} VERBATIM)
  list(APPEND man_pages ${gz})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${CMAKE_BINARY_DIR}/packaging/membercard.1.gz ${CMAKE_BINARY_DIR}/packaging/membercard-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT membercard)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tavrik-sim.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT tavrik-sim)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME membercard)
set(CPACK_PACKAGE_VENDOR "澄岚")
set(CPACK_PACKAGE_CONTACT "澄岚 <support@chenglan.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL membercard libtavrik libtavrik-dev tavrik-sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries each program links come from dpkg-shlibdeps; its own library from the component
# dependency below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/tavrik)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_MEMBERCARD_DEPENDS libtavrik)
set(CPACK_COMPONENT_LIBTAVRIK-DEV_DEPENDS libtavrik)
set(CPACK_DEBIAN_MEMBERCARD_PACKAGE_NAME membercard)
set(CPACK_DEBIAN_MEMBERCARD_PACKAGE_SECTION misc)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see them: the database drivers, the
# Chinese translation of the standard buttons and a Chinese font.
set(CPACK_DEBIAN_MEMBERCARD_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei")
# pg_dump for backing up server account sets; a browser for the help pages.
set(CPACK_DEBIAN_MEMBERCARD_PACKAGE_RECOMMENDS "postgresql-client, xdg-utils")
set(CPACK_COMPONENT_MEMBERCARD_DESCRIPTION
  "membership-card program for shops\nThe membership-card program (members, stored value, count cards, points,\ncheckout, staff and wages, reports) and membercard-cli, the same operations\nas JSON commands. Data lives in the user's data folder.")
set(CPACK_DEBIAN_LIBTAVRIK_PACKAGE_NAME libtavrik)
set(CPACK_DEBIAN_LIBTAVRIK_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBTAVRIK_DESCRIPTION
  "smart-card reader library\nTavrik drives desktop smart-card readers over serial ports and USB: memory\ncards, processor cards, SAMs and contactless cards.")
set(CPACK_DEBIAN_LIBTAVRIK-DEV_PACKAGE_NAME libtavrik-dev)
set(CPACK_DEBIAN_LIBTAVRIK-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBTAVRIK-DEV_DESCRIPTION
  "smart-card reader library - development files\nThe header and the pkg-config file (tavrik) for building programs on Tavrik.")
set(CPACK_DEBIAN_TAVRIK-SIM_PACKAGE_NAME tavrik-sim)
set(CPACK_DEBIAN_TAVRIK-SIM_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_TAVRIK-SIM_DESCRIPTION
  "smart-card reader simulator\ntavrik-sim plays a card reader with a card on a pseudo-terminal, for trying\nTavrik and the membership-card program without a reader.")
# The shlibs file lets programs built on libtavrik-dev get their dependency from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
include(CPack)

# The packages as built by scripts/package.sh: contents, dependencies, and the programs run from
# a scratch root. Skips (77) when they have not been built, except under CI.
add_test(NAME debian_packages
  COMMAND bash ${pkg}/tests/package_test.sh ${PROJECT_SOURCE_DIR}/build-pkg $<TARGET_FILE:membercard-cli>
          ${PROJECT_SOURCE_DIR})
set_tests_properties(debian_packages PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180)
