# The page's first picture, run as a script (cmake -P) at build time: the replay tool plays
# SCRIPT and the last tick it draws is written as AVIF to OUTPUT. The game draws it; the same
# script, tool and avifenc give the same bytes (with one encoder thread, so that no scheduling
# can change them).
#
#   -DREPLAY=tool -DRUNNER=prefix -DSCRIPT=file -DAVIFENC=avifenc -DWORK=dir -DOUTPUT=file.avif
# RUNNER, the command the tool runs under (node for the browser build), has its list separators
# as "|": a ";" would split it on the way here.

# Quantisers 34 to 38 of 63 keep the street's grain about as WebP did at quality 70 (PSNR
# 31.7 dB against 32.1) in 20 KB instead of 38; full-resolution colour (4:4:4) keeps the
# walkers' red edges from bleeding into the asphalt. Speed 0 is aom's slowest and smallest,
# about 5 s.
set(kAvifOptions --speed 0 --min 34 --max 38 --yuv 444 --jobs 1 --ignore-exif --ignore-xmp)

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
execute_process(COMMAND "${AVIFENC}" ${kAvifOptions} "${last}" "${OUTPUT}.part.avif"
  OUTPUT_QUIET RESULT_VARIABLE encoded)
if(NOT encoded EQUAL 0)
  message(FATAL_ERROR "${AVIFENC} ${last}: exit ${encoded}")
endif()
file(RENAME "${OUTPUT}.part.avif" "${OUTPUT}")
