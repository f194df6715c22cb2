# The test page from the page: index.html with page.js, the page's entry, replaced by
# test_page.js, which runs the same page with the tests' probe.
#   cmake -DFROM=web/index.html -DTO=build-web/test-web/index.html -P cmake/test_page.cmake
file(READ "${FROM}" page)
set(entry [[<script type="module" src="page.js"></script>]])
string(FIND "${page}" "${entry}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FROM} does not load page.js as ${entry}")
endif()
string(REPLACE "${entry}" [[<script type="module" src="test_page.js"></script>]] page "${page}")
file(WRITE "${TO}" "${page}")
