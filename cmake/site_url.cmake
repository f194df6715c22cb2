# The address the browser build's folder is published at (KVONDACI_SITE_URL), for the page's
# link preview (cmake/page_index.cmake) and the AppStream metadata (window/desktop/metainfo.cmake):
# included at configure time and by those scripts under cmake -P.
#
#   kvondaci_check_site_url(WHAT URL)   a fatal error naming WHAT unless URL is empty or an http
#                                       or https address that can stand in markup as it is (no
#                                       blanks, quotes or markup)
#   kvondaci_site_folder(OUT URL)       OUT is URL ending with a slash: the page and the pictures
#                                       beside it lie in one folder

function(kvondaci_check_site_url what url)
  if(url AND NOT url MATCHES "^https?://[^ \"'<>&]+$")
    message(FATAL_ERROR "${what}: not an http or https address: ${url}")
  endif()
endfunction()

function(kvondaci_site_folder out url)
  if(NOT url MATCHES "/$")
    string(APPEND url "/")
  endif()
  set(${out} "${url}" PARENT_SCOPE)
endfunction()
