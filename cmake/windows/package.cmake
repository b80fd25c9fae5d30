# The Windows programs' resources (manifest, icon) and the zip users download:
# build/windows/tesselo-VERSION-win64.zip (make windows).
enable_language(RC)

# tesselo.exe opens no console window of its own (the Windows subsystem); tsl.exe is a
# console program.
set_target_properties(tesselo PROPERTIES WIN32_EXECUTABLE ON)

# Every program of the build takes the manifest: the UTF-8 code page for the C library's narrow
# names, DPI awareness for the window.
set(TESSELO_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(windows_dir ${CMAKE_BINARY_DIR}/windows-resources)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/tesselo.manifest
               ${windows_dir}/tesselo.manifest @ONLY)
file(WRITE ${windows_dir}/manifest.rc "1 24 \"${windows_dir}/tesselo.manifest\"\n")

# The icon is the sample tile the editor opens with (16 x 16 pixels), each pixel a square of
# whole screen pixels, as the Linux icons are.
add_executable(tesselo-icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
set(icon_pngs)
foreach(size 16 32 48 256)
  math(EXPR scale "${size} / 16")
  set(png ${windows_dir}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND tsl png ${CMAKE_BINARY_DIR}/soon.tsl --scale ${scale} -o ${png}
    DEPENDS tsl ${CMAKE_BINARY_DIR}/soon.tsl ${CMAKE_BINARY_DIR}/tesselo.pal
    COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${windows_dir}/tesselo.ico
  COMMAND tesselo-icon ${windows_dir}/tesselo.ico ${icon_pngs}
  DEPENDS tesselo-icon ${icon_pngs}
  COMMENT "Packing the Windows icon")
file(WRITE ${windows_dir}/tesselo.rc
     "1 24 \"${windows_dir}/tesselo.manifest\"\n1 ICON \"${windows_dir}/tesselo.ico\"\n")
set_source_files_properties(${windows_dir}/tesselo.rc PROPERTIES
                            OBJECT_DEPENDS "${windows_dir}/tesselo.ico;${windows_dir}/tesselo.manifest")
target_sources(tesselo PRIVATE ${windows_dir}/tesselo.rc)
set(manifest_programs tsl tesselo-mkdata tesselo-icon)
foreach(layer ${test_layers})
  list(APPEND manifest_programs ${layer}_tests)
endforeach()
foreach(t ${manifest_programs})
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${windows_dir}/manifest.rc)
  endif()
endforeach()

# The zip: the two programs (without their debugging information), the shipped files in a
# folder "data" of their own (where a double-click's saves, beside the programs, never reach
# them), the README for Windows users (with Windows line ends) and the licences of what is
# linked in.
set(TESSELO_WINDOWS_OUT "${CMAKE_BINARY_DIR}/windows" CACHE PATH "Where the zip is written")
set(zip_name tesselo-${PROJECT_VERSION}-win64)
set(zip_stage ${CMAKE_BINARY_DIR}/zip/${zip_name})
set(zip_file ${TESSELO_WINDOWS_OUT}/${zip_name}.zip)
set(TESSELO_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${windows_dir}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
# SDL2's, libpng's, zlib's, MinGW-w64's, pugixml's, zstd's and nlohmann-json's are the ones the
# dependency builds took from their Debian packages; GCC's runtime (libgcc, libstdc++) comes with
# Debian's compiler.
set(licences ${TESSELO_WINDOWS_PREFIX}/share/licenses/SDL2.txt
    ${TESSELO_WINDOWS_PREFIX}/share/licenses/libpng.txt
    ${TESSELO_WINDOWS_PREFIX}/share/licenses/zlib.txt
    ${TESSELO_WINDOWS_PREFIX}/share/licenses/mingw-w64.txt ${TESSELO_MAP_LICENCES})
set(gcc_licence /usr/share/doc/gcc-mingw-w64-base/copyright)
set(zip_data)
foreach(f ${TESSELO_DATA_FILES})
  list(APPEND zip_data ${CMAKE_BINARY_DIR}/${f})
endforeach()
add_custom_command(OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}/data ${zip_stage}/licences
          ${TESSELO_WINDOWS_OUT}
  COMMAND ${CMAKE_STRIP} -o ${zip_stage}/tesselo.exe $<TARGET_FILE:tesselo>
  COMMAND ${CMAKE_STRIP} -o ${zip_stage}/tsl.exe $<TARGET_FILE:tsl>
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_data} ${zip_stage}/data/
  COMMAND ${CMAKE_COMMAND} -E copy ${windows_dir}/README.txt ${zip_stage}/
  COMMAND ${CMAKE_COMMAND} -E copy ${licences} ${zip_stage}/licences/
  COMMAND ${CMAKE_COMMAND} -E copy ${gcc_licence} ${zip_stage}/licences/gcc-runtime.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip_file}
  # A fixed time stamp: the same sources give the same zip.
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip "--mtime=2026-01-01 00:00:00 UTC"
          ${zip_name}
  DEPENDS tesselo tsl ${zip_data} ${windows_dir}/README.txt ${licences} ${gcc_licence}
  COMMENT "Packing ${zip_file}")
add_custom_target(windows-zip DEPENDS ${zip_file})

if(TESSELO_TESTS)
  # Run by make windows-test, which makes the zip first.
  add_test(NAME windows.zip
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/zip_test.sh ${zip_file}
                   ${CMAKE_SOURCE_DIR}/scripts/wine-run.sh ${CMAKE_BINARY_DIR}/wine)
  set_tests_properties(windows.zip PROPERTIES LABELS windows REQUIRED_FILES ${zip_file})
endif()
