# Writes the site's service worker (sw.js) from SOURCE into SITE: each of the site's files with the
# SHA-256 of its contents, and a version hash of them all, so that any change of a file gives a
# new worker. Run by the web build once every other file is in place: cmake -DSOURCE=sw.js.in
# -DSITE=DIR -P site_version.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(entries "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  list(APPEND entries "  \"${f}\": \"${digest}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TESSELO_SITE_VERSION)
list(JOIN entries ",\n" joined)
set(TESSELO_SITE_FILES_JSON "{\n${joined}\n}")
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)
