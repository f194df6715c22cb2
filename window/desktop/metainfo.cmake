# The AppStream metadata, run as a script (cmake -P) when the build is configured: SOURCE with
# the component's id, summary and version filled in, and in place of its line "@SITE_PARTS@"
# the homepage and the store screenshots under SITE_URL, the address the browser build's folder
# is published at (it holds the screenshots: cmake/web.cmake draws them). Without SITE_URL those
# are left out, as store screenshots must be addresses.
#
#   -DSOURCE=file.metainfo.xml.in -DOUTPUT=file -DAPP_ID=id -DSUMMARY=text -DVERSION=1.2.3.4
#   -DSITE_URL=https://...

cmake_minimum_required(VERSION 3.25)  # its policies, here in script mode too
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/site_url.cmake")

# The screenshots: file, width, height and caption.
set(kScreenshots
  "screenshot-playing.png|1226|720|A game under way: shot marks on the wall and the street, and a walker that was hit falling apart"
  "screenshot-over.png|1226|720|The end of a game: Konec hry (game over) over the street, and the walkers walk on")

foreach(name SOURCE OUTPUT APP_ID SUMMARY VERSION)
  if(NOT DEFINED ${name} OR "${${name}}" STREQUAL "")
    message(FATAL_ERROR "metainfo.cmake: -D${name}= is missing")
  endif()
endforeach()
kvondaci_check_site_url("metainfo.cmake: SITE_URL" "${SITE_URL}")

set(SITE_PARTS "")
if(SITE_URL)
  kvondaci_site_folder(site "${SITE_URL}")
  string(APPEND SITE_PARTS "  <url type=\"homepage\">${site}</url>\n  <screenshots>\n")
  set(kind " type=\"default\"")
  foreach(shot IN LISTS kScreenshots)
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 file)
    list(GET shot 1 width)
    list(GET shot 2 height)
    list(GET shot 3 caption)
    string(APPEND SITE_PARTS
      "    <screenshot${kind}>\n"
      "      <caption>${caption}</caption>\n"
      "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${site}${file}</image>\n"
      "    </screenshot>\n")
    set(kind "")
  endforeach()
  string(APPEND SITE_PARTS "  </screenshots>\n")
endif()

file(READ "${SOURCE}" text)
string(FIND "${text}" "@SITE_PARTS@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} lacks the line @SITE_PARTS@")
endif()
string(CONFIGURE "${text}" text @ONLY)
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
