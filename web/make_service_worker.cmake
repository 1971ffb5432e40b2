# Writes a page's offline worker:
#   cmake -DPAGE_DIR=dir -DFILES=a,b,... -DTEMPLATE=sw.js.in -P this
# FILES: what the page loads before its first frame, which the worker takes from the browser's
# cache instead of downloading it again.
# The version is a digest of every listed file, so any change to the build gives a new worker.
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
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
