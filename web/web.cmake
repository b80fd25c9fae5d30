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

# The program comes in two builds, each of the same layers over the same host. Where the browser
# can suspend wasm (WebAssembly.Suspending), the host's one wait is such a suspension and the
# exceptions are the wasm's own: tesselo-jspi.js and tesselo-jspi.wasm. Elsewhere Asyncify turns
# the wait into returns to the browser, and the exceptions that cross it go through JavaScript
# (Debian's emscripten cannot build wasm exceptions under Asyncify): tesselo.js and tesselo.wasm.
tesselo_layer(platform)
tesselo_layer(device tesselo_platform)
tesselo_layer(toolkit tesselo_device)
tesselo_layer(editor tesselo_toolkit)
tesselo_layer(progger tesselo_toolkit)
tesselo_layer(shell tesselo_editor tesselo_progger)
set(tesselo_layers platform device toolkit editor progger shell)
foreach(layer ${tesselo_layers})
  get_target_property(sources tesselo_${layer} SOURCES)
  get_target_property(includes tesselo_${layer} INCLUDE_DIRECTORIES)
  get_target_property(below tesselo_${layer} LINK_LIBRARIES)
  add_library(tesselo_jspi_${layer} STATIC ${sources})
  target_include_directories(tesselo_jspi_${layer} PUBLIC ${includes})
  if(below)
    list(TRANSFORM below REPLACE "^tesselo_" "tesselo_jspi_")
    target_link_libraries(tesselo_jspi_${layer} PUBLIC ${below})
  endif()
  target_compile_options(tesselo_${layer} PRIVATE -fexceptions)
  target_compile_options(tesselo_jspi_${layer} PRIVATE -fwasm-exceptions)
  add_dependencies(tesselo_${layer} tesselo_data)
  add_dependencies(tesselo_jspi_${layer} tesselo_data)
endforeach()

set(web_library ${CMAKE_SOURCE_DIR}/src/platform/web/web_library.js)
set(program_link_options
  --js-library ${web_library}
  # The program's files are its own (web_files.cpp): none of Emscripten's file system.
  -sFILESYSTEM=0
  -sENVIRONMENT=web
  # The program's buffers are small and fixed: a little memory to start with, more if needed.
  -sINITIAL_MEMORY=4194304
  -sTOTAL_STACK=1048576
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=['_main','_tesselo_web_screenshot','_tesselo_web_mouse_reads','_tesselo_web_add_file','_tesselo_web_refusal','_tesselo_web_pointer','_tesselo_web_type','_tesselo_web_put_file','_tesselo_web_remove_file','_tesselo_web_block_file','_tesselo_web_file_names','_tesselo_web_file_bytes','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','HEAPU8','HEAP32','stringToUTF8','UTF8ToString','lengthBytesUTF8','addRunDependency','removeRunDependency']"
  # The browser compiles each function whole on its first call. wasm-opt would inline every
  # function with one caller (the font's reading, the start, the main loop and its actions, all
  # into main), so the start would compile the program's whole top level before its first
  # frame; only small ones are inlined, and the start compiles little more than what it runs.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=100)
foreach(build tesselo tesselo-jspi)
  add_executable(${build} ${CMAKE_SOURCE_DIR}/src/main.cpp)
  set_target_properties(${build} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TESSELO_WEB_OUT}
                                            LINK_DEPENDS ${web_library})
  target_link_options(${build} PRIVATE ${program_link_options})
endforeach()
target_link_libraries(tesselo PRIVATE tesselo_shell)
target_compile_options(tesselo PRIVATE -fexceptions)
target_link_options(tesselo PRIVATE -fexceptions -sASYNCIFY
                    "-sASYNCIFY_IMPORTS=['tesselo_web_wait']" -sASYNCIFY_STACK_SIZE=16384)
target_link_libraries(tesselo-jspi PRIVATE tesselo_jspi_shell)
target_compile_options(tesselo-jspi PRIVATE -fwasm-exceptions)
# The page's start code finds the wait and main by their names: the library of exports by name
# keeps the wasm's imports and exports unminified.
target_link_options(tesselo-jspi PRIVATE -fwasm-exceptions -lexports.js)

# The service worker comes last: it lists every file of the site with a hash of their contents.
add_custom_command(OUTPUT ${TESSELO_WEB_OUT}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/sw.js.in -DSITE=${TESSELO_WEB_OUT}
          -P ${CMAKE_SOURCE_DIR}/web/site_version.cmake
  DEPENDS tesselo tesselo-jspi tesselo_data ${site_outputs} ${TESSELO_WEB_OUT}/page.js
          ${TESSELO_WEB_OUT}/index.html ${TESSELO_WEB_OUT}/manifest.webmanifest
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_SOURCE_DIR}/web/site_version.cmake
  COMMENT "Writing the service worker with the site's version")
add_custom_target(tesselo_site ALL DEPENDS ${TESSELO_WEB_OUT}/sw.js)
