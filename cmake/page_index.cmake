# The page's index.html, run as a script (cmake -P) at build time: SOURCE with its line
# "<!-- @LINK-PREVIEW-ADDRESSES@ -->" replaced by the link preview's absolute addresses under
# SITE_URL (the picture PICTURE and the page itself), or removed when SITE_URL is empty.
#
#   -DSOURCE=web/index.html -DOUTPUT=file -DSITE_URL=https://... -DPICTURE=link-preview.png

include("${CMAKE_CURRENT_LIST_DIR}/site_url.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/without_comments.cmake")

set(kMark "<!-- @LINK-PREVIEW-ADDRESSES@ -->\n")
# The picture's own size: the card link scrapers show (cmake/web.cmake draws it), and what it
# shows, in the page's language.
set(kPictureWidth 1200)
set(kPictureHeight 630)
set(kPictureAlt "Cihlová zeď a ulice, na ní kvondáci v červených čepicích, zaměřovač a díry po \
výstřelech; jeden zasažený kvondák se právě rozpadá.")

file(READ "${SOURCE}" page)
string(FIND "${page}" "${kMark}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} lacks the line ${kMark}")
endif()
set(addresses "")
if(SITE_URL)
  kvondaci_site_folder(site "${SITE_URL}")
  string(CONCAT addresses
    "<meta property=\"og:url\" content=\"${site}\">\n"
    "<meta property=\"og:image\" content=\"${site}${PICTURE}\">\n"
    "<meta property=\"og:image:type\" content=\"image/png\">\n"
    "<meta property=\"og:image:width\" content=\"${kPictureWidth}\">\n"
    "<meta property=\"og:image:height\" content=\"${kPictureHeight}\">\n"
    "<meta property=\"og:image:alt\" content=\"${kPictureAlt}\">\n"
    "<meta name=\"twitter:image\" content=\"${site}${PICTURE}\">\n"
    "<meta name=\"twitter:image:alt\" content=\"${kPictureAlt}\">\n")
endif()
string(REPLACE "${kMark}" "${addresses}" page "${page}")
# The comments are the source's, for its readers: the page goes without them (a quarter of its
# bytes, and a first visit loads it twice: by the folder's address and by name for the worker).
kvondaci_without_comments(page "${page}" "<!--" "-->")
file(WRITE "${OUTPUT}.part" "${page}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
