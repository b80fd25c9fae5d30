# Writes OUTPUT, the C++ source of the shipped files FILES (names in DIR, between commas) as
# byte arrays and a table of them by name, which the browser build holds in its program:
#   cmake -DDIR=... -DFILES=a,b -DOUTPUT=... -P shipped_files.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(text "// Written by web/shipped_files.cmake from the shipped files: not to be edited.\n")
set(table "")
set(index 0)
foreach(name ${FILES})
  file(READ ${DIR}/${name} hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(APPEND text "const uint8_t kShipped${index}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", kShipped${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "const std::pair<const char*, std::span<const uint8_t>> kShippedFiles[] = {\n"
       "${table}};\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
