# Writes the site's service worker (sw.js) from SOURCE into SITE: the list of the site's files
# and a version hash of their contents, so that any change of a file gives a new worker.
# Run by the web build once every other file is in place: cmake -DSOURCE=sw.js.in -DSITE=DIR -P
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 TESSELO_SITE_VERSION)
list(JOIN files "\", \"" joined)
set(TESSELO_SITE_FILES_JSON "[\"${joined}\"]")
configure_file(${SOURCE} ${SITE}/sw.js @ONLY)
