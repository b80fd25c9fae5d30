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
