# The page's first picture, run as a script (cmake -P) at build time: the replay tool plays
# SCRIPT and the last tick it draws is written as WebP to OUTPUT. The game draws it; the same
# script, tool and cwebp give the same bytes.
#
#   -DREPLAY=tool -DRUNNER=prefix -DSCRIPT=file -DCWEBP=cwebp -DWORK=dir -DOUTPUT=file.webp
# RUNNER, the command the tool runs under (node for the browser build), has its list separators
# as "|": a ";" would split it on the way here.

# Quality 70 keeps the street's grain within the page's budget (40 KB); sharp_yuv keeps the
# walkers' red edges from bleeding into the asphalt.
set(kWebpOptions -q 70 -m 6 -sharp_yuv -metadata none)

string(REPLACE "|" ";" runner "${RUNNER}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${runner} "${REPLAY}" --png "${WORK}" "${SCRIPT}"
  OUTPUT_QUIET RESULT_VARIABLE replayed)
if(NOT replayed EQUAL 0)
  message(FATAL_ERROR "${REPLAY} ${SCRIPT}: exit ${replayed}")
endif()
file(GLOB ticks "${WORK}/tick-*.png")
if(NOT ticks)
  message(FATAL_ERROR "${SCRIPT} draws no tick")
endif()
list(SORT ticks)
list(GET ticks -1 last)
execute_process(COMMAND "${CWEBP}" -quiet ${kWebpOptions} "${last}" -o "${OUTPUT}.part"
  RESULT_VARIABLE encoded)
if(NOT encoded EQUAL 0)
  message(FATAL_ERROR "${CWEBP} ${last}: exit ${encoded}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
