# The browser build (make web, through emcmake): the same layers as the native program, over the
# web host of the platform layer, linked into tesselo.js and tesselo.wasm and put with the page and
# the shipped files into TESSELO_WEB_OUT.
set(TESSELO_WEB_OUT ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page and the program go")

# The data tool runs on the build machine, so it is built with the build machine's compiler.
find_program(TESSELO_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(mkdata ${CMAKE_BINARY_DIR}/tesselo-mkdata)
add_custom_command(OUTPUT ${mkdata}
  COMMAND ${TESSELO_HOST_CXX} -std=c++20 -O1 -o ${mkdata} ${CMAKE_SOURCE_DIR}/tools/mkdata.cpp
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/mkdata.cpp
  COMMENT "Building the data tool for the build machine")
file(GLOB data_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/src/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/generated/bios_font.inc
  COMMAND ${mkdata} --bios-font ${CMAKE_SOURCE_DIR}/data/src ${CMAKE_BINARY_DIR}/generated/bios_font.inc
  DEPENDS ${mkdata} ${data_sources}
  COMMENT "Building the 8 x 8 character font from data/src")

set(site_outputs)
foreach(f ${TESSELO_DATA_FILES})
  add_custom_command(OUTPUT ${TESSELO_WEB_OUT}/data/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/${f} ${TESSELO_WEB_OUT}/data/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${f})
  list(APPEND site_outputs ${TESSELO_WEB_OUT}/data/${f})
endforeach()
foreach(f page.css storage.js files.js message.js input.js crc32.js zip.js folder.js help.js
         help.html offline.js)
  add_custom_command(OUTPUT ${TESSELO_WEB_OUT}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${f} ${TESSELO_WEB_OUT}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${f})
  list(APPEND site_outputs ${TESSELO_WEB_OUT}/${f})
endforeach()
# The page learns the shipped files' names from the build: a stored file of such a name is read
# at the start in place of the shipped one.
list(JOIN TESSELO_DATA_FILES "\", \"" data_list)
set(TESSELO_DATA_FILES_JSON "[\"${data_list}\"]")
configure_file(${CMAKE_SOURCE_DIR}/web/page.js ${TESSELO_WEB_OUT}/page.js @ONLY)

# The installed app's colours are the program's own: the boxes' face and the screen's black.
function(tesselo_palette_colour index out)
  math(EXPR at "7 + 4 * ${index}")
  file(READ ${CMAKE_SOURCE_DIR}/data/tesselo.pal levels OFFSET ${at} LIMIT 3 HEX)
  set(colour "#")
  foreach(i 0 2 4)
    string(SUBSTRING ${levels} ${i} 2 level)
    # Six-bit DAC levels to eight bits, as the screen shows them.
    math(EXPR v "(((0x${level} << 2) | (0x${level} >> 4)) & 255) + 256" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${v} 3 2 v)
    string(APPEND colour ${v})
  endforeach()
  string(TOLOWER ${colour} colour)
  set(${out} ${colour} PARENT_SCOPE)
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/tesselo.pal)
tesselo_palette_colour(54 TESSELO_THEME_COLOUR)
tesselo_palette_colour(0 TESSELO_BACKGROUND_COLOUR)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html ${TESSELO_WEB_OUT}/index.html @ONLY)

# The icons are the sample tile (16 x 16 pixels), each pixel a square of whole pixels, drawn by
# the native tsl, which `make web` builds first: the favicon's sizes and the app's.
set(TESSELO_TSL ${CMAKE_SOURCE_DIR}/build/tsl CACHE FILEPATH "The native tsl, which draws the icons")
set(TESSELO_WEB_ICON_SIZES 16 32 48 192 512)
set(icons)
foreach(size ${TESSELO_WEB_ICON_SIZES})
  math(EXPR scale "${size} / 16")
  set(icon ${TESSELO_WEB_OUT}/icons/tesselo-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSELO_WEB_OUT}/icons
    COMMAND ${TESSELO_TSL} png ${CMAKE_SOURCE_DIR}/data/soon.tsl
            --palette ${CMAKE_SOURCE_DIR}/data/tesselo.pal --scale ${scale} -o ${icon}
    DEPENDS ${TESSELO_TSL} ${CMAKE_SOURCE_DIR}/data/soon.tsl ${CMAKE_SOURCE_DIR}/data/tesselo.pal
    COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND site_outputs ${icon})
  if(size GREATER_EQUAL 48)
    list(APPEND icons "    {\"src\": \"icons/tesselo-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
  endif()
endforeach()
list(JOIN icons ",\n" TESSELO_MANIFEST_ICONS)
configure_file(${CMAKE_SOURCE_DIR}/web/manifest.webmanifest.in
               ${TESSELO_WEB_OUT}/manifest.webmanifest @ONLY)
# The shipped files come inside the program, so its start asks the server for none of them; the
# site keeps its own copies for the help's downloads.
list(TRANSFORM TESSELO_DATA_FILES PREPEND ${CMAKE_SOURCE_DIR}/data/ OUTPUT_VARIABLE shipped_paths)
list(JOIN TESSELO_DATA_FILES "," shipped_names)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/shipped_files.inc
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/data -DFILES=${shipped_names}
          -DOUTPUT=${CMAKE_BINARY_DIR}/generated/shipped_files.inc
          -P ${CMAKE_SOURCE_DIR}/web/shipped_files.cmake
  DEPENDS ${shipped_paths} ${CMAKE_SOURCE_DIR}/web/shipped_files.cmake
  COMMENT "Building the shipped files into the program")
add_custom_target(tesselo_data ALL DEPENDS ${site_outputs} ${CMAKE_BINARY_DIR}/generated/bios_font.inc
                  ${CMAKE_BINARY_DIR}/generated/shipped_files.inc)

# Exceptions cross the host's waits, which Asyncify turns into returns to the browser.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

tesselo_layer(platform)
tesselo_layer(device tesselo_platform)
add_dependencies(tesselo_platform tesselo_data)
add_dependencies(tesselo_device tesselo_data)
tesselo_layer(toolkit tesselo_device)
tesselo_layer(editor tesselo_toolkit)
tesselo_layer(progger tesselo_toolkit)
tesselo_layer(shell tesselo_editor tesselo_progger)

set(web_library ${CMAKE_SOURCE_DIR}/src/platform/web/web_library.js)
add_executable(tesselo ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(tesselo PRIVATE tesselo_shell)
set_target_properties(tesselo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TESSELO_WEB_OUT}
                                         LINK_DEPENDS ${web_library})
target_link_options(tesselo PRIVATE
  --js-library ${web_library}
  # The program's files are its own (web_files.cpp): none of Emscripten's file system.
  -sFILESYSTEM=0
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['tesselo_web_wait']"
  -sENVIRONMENT=web
  -sASYNCIFY_STACK_SIZE=16384
  # The program's buffers are small and fixed: a little memory to start with, more if needed.
  -sINITIAL_MEMORY=4194304
  -sTOTAL_STACK=1048576
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=['_main','_tesselo_web_screenshot','_tesselo_web_mouse_reads','_tesselo_web_add_file','_tesselo_web_refusal','_tesselo_web_pointer','_tesselo_web_type','_tesselo_web_put_file','_tesselo_web_remove_file','_tesselo_web_block_file','_tesselo_web_file_names','_tesselo_web_file_bytes','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','HEAPU8','HEAP32','stringToUTF8','UTF8ToString','lengthBytesUTF8','addRunDependency','removeRunDependency']")

# The service worker comes last: it lists every file of the site with a hash of their contents.
add_custom_command(OUTPUT ${TESSELO_WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/sw.js.in -DSITE=${TESSELO_WEB_OUT}
          -P ${CMAKE_SOURCE_DIR}/web/site_version.cmake
  DEPENDS tesselo tesselo_data ${site_outputs} ${TESSELO_WEB_OUT}/page.js
          ${TESSELO_WEB_OUT}/index.html ${TESSELO_WEB_OUT}/manifest.webmanifest
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/web/site_version.cmake
  COMMENT "Writing the service worker with the site's version")
add_custom_target(tesselo_site ALL DEPENDS ${TESSELO_WEB_OUT}/sw.js)
