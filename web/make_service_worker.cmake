# Writes a page's offline worker:
#   cmake -DPAGE_DIR=dir -DFILES=a,b,... -DFETCHED=a,... -DTEMPLATE=sw.js.in -P this
# FETCHED: the files the page loads before its first frame (the worker takes them from the
# browser's cache instead of downloading them again).
# The version is a digest of every listed file, so any change to the build gives a new worker.
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST), in a script run with -P
string(REPLACE "," ";" files "${FILES}")
set(digests "")
set(quoted "'./'")
foreach(f ${files})
  if(NOT EXISTS "${PAGE_DIR}/${f}")
    message(FATAL_ERROR "web: ${PAGE_DIR}/${f} is missing; the offline worker would cache a hole")
  endif()
  file(SHA256 "${PAGE_DIR}/${f}" digest)
  string(APPEND digests "${f}=${digest};")
  string(APPEND quoted ", '${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 TF_SW_VERSION)
set(TF_SW_FILES "${quoted}")
string(REPLACE "," ";" fetched "${FETCHED}")
set(TF_SW_FETCHED "'./'")
foreach(f ${fetched})
  if(NOT f IN_LIST files)
    message(FATAL_ERROR "web: ${f} is listed as fetched by the page but not cached by its worker")
  endif()
  string(APPEND TF_SW_FETCHED ", '${f}'")
endforeach()
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
