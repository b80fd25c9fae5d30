# Installed like any Linux program. The programs and their data are installed where they are
# built; here come the desktop entry and its launcher, the icons, the AppStream metadata, the
# manual pages and the package's documents. `make deb` packs the same install rules with CPack.
# The placeholders for the id, home page and maintainer are set here for a distributor to change.
set(TESSELO_APP_ID "invalid.tesselo.Tesselo" CACHE STRING "The AppStream component id")
set(TESSELO_HOMEPAGE "https://tesselo.invalid" CACHE STRING "Tesselo's home page")
set(TESSELO_MAINTAINER "Tesselo developers <dev@tesselo.invalid>" CACHE STRING
    "The package's maintainer")
set(TESSELO_LICENSE "LicenseRef-proprietary")

# The launcher that the desktop entry starts: Tesselo in a folder of its own, ~/Tesselo.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/tesselo-desktop DESTINATION libexec/tesselo)

# The desktop entry names the launcher by its absolute path, which is only known when installing
# (CPack installs with a prefix of its own), so the entry is written then.
install(CODE "
  set(TESSELO_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/libexec/tesselo/tesselo-desktop\")
  set(entry \"\${CMAKE_INSTALL_PREFIX}/share/applications/tesselo.desktop\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${entry}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/tesselo.desktop.in\" \"\$ENV{DESTDIR}\${entry}\"
                 @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")
")

# The icon is the sample tile the editor opens with (16 x 16 pixels), each pixel drawn as a square
# of whole screen pixels, so every size stays crisp. tsl finds the tile and the palette beside it.
set(TESSELO_ICON_SIZES 16 32 48 64 128 256)
set(icon_outputs)
foreach(size ${TESSELO_ICON_SIZES})
  math(EXPR scale "${size} / 16")
  set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
  add_custom_command(OUTPUT ${dir}/soon.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E chdir ${dir} $<TARGET_FILE:tsl> png soon.tsl --scale ${scale}
    DEPENDS tsl ${CMAKE_BINARY_DIR}/soon.tsl ${CMAKE_BINARY_DIR}/tesselo.pal
    COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND icon_outputs ${dir}/soon.png)
  install(FILES ${dir}/soon.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME tesselo.png)
endforeach()

# The manual pages, compressed as Debian ships them (no time stamp, so builds repeat exactly).
set(man_outputs)
foreach(page tesselo tsl)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/man/${page}.1 ${CMAKE_BINARY_DIR}/man/
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_SOURCE_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}.1")
  list(APPEND man_outputs ${out})
  install(FILES ${out} DESTINATION share/man/man1)
endforeach()

set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(tesselo_install_files ALL DEPENDS ${icon_outputs} ${man_outputs} ${changelog})

configure_file(${CMAKE_SOURCE_DIR}/packaging/tesselo.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/tesselo.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/tesselo.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION share/doc/tesselo)

# The Debian package (make deb): build/tesselo_VERSION_ARCH.deb, its dependencies on the run-time
# libraries found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tesselo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TESSELO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile editor for QBasic and QB64 games")
# The summary above is the synopsis; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tesselo draws tiles of up to 20 x 20 pixels in a grid magnified five times,
with colours picked from a 256-colour palette, and saves them as files that a
QBasic game loads with BLOAD and draws with PUT. It re-creates a 1990s MS-DOS
program in a window that shows the old 320 x 200 screen pixel for pixel.
.
The tsl command works on tile files from the shell: info checks them, png and
import turn them into PNG pictures and back, sheet draws contact sheets, slice
cuts a sprite sheet into tiles, bas writes them as QBasic source for a game,
palette writes the palette for other paint programs, tileset writes them as a
Tiled tileset, and map turns a level laid out in Tiled into QBasic that loads
and draws it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TESSELO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so the desktop entry gets the package's own prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The installed program and its files, checked in a scratch installation, and the tools that draw
# the icons and the guides' pictures (tests/packaging/).
if(TESSELO_TESTS)
  set(root ${CMAKE_BINARY_DIR}/install-test)
  set(checks ${CMAKE_SOURCE_DIR}/tests/packaging)
  add_test(NAME install.setup COMMAND bash ${checks}/install_setup.sh ${CMAKE_BINARY_DIR} ${root})
  set_tests_properties(install.setup PROPERTIES FIXTURES_SETUP installed LABELS install)
  foreach(check layout headless_run launcher desktop_entry metainfo man_pages)
    add_test(NAME install.${check}
             COMMAND bash ${checks}/installed_test.sh ${check} ${root} ${CMAKE_BINARY_DIR})
    set_tests_properties(install.${check} PROPERTIES FIXTURES_REQUIRED installed LABELS install
                         SKIP_RETURN_CODE 77)
  endforeach()
  set_tests_properties(install.setup PROPERTIES RESOURCE_LOCK install_manifest)
  # The package is made from the plain build; a sanitizer build's programs are not shipped.
  if(NOT TESSELO_SANITIZE)
    add_test(NAME install.package COMMAND bash ${checks}/package_test.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(install.package PROPERTIES LABELS install SKIP_RETURN_CODE 77 TIMEOUT 600
                         RESOURCE_LOCK install_manifest)
  endif()

  file(GLOB packaging_sources CONFIGURE_DEPENDS ${checks}/*.cpp)
  add_executable(packaging_tests ${packaging_sources})
  target_link_libraries(packaging_tests PRIVATE tesselo_test_support tesselo_tsl GTest::gtest_main)
  target_compile_definitions(packaging_tests PRIVATE
      TESSELO_INSTALL_ROOT="${root}" TESSELO_ENLARGE="$<TARGET_FILE:tesselo-enlarge>")
  add_dependencies(packaging_tests tesselo-enlarge tesselo_install_files)
  gtest_discover_tests(packaging_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS install FIXTURES_REQUIRED installed)
endif()
