# The page's style sheet, run as a script (cmake -P) at build time: SOURCE without its comments.
#
#   -DSOURCE=web/page.css -DOUTPUT=file

include("${CMAKE_CURRENT_LIST_DIR}/without_comments.cmake")

file(READ "${SOURCE}" sheet)
kvondaci_without_comments(sheet "${sheet}" "/*" "*/")
file(WRITE "${OUTPUT}.part" "${sheet}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
