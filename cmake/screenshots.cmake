# The store screenshots and the link preview, run as a script (cmake -P) at build time: the replay
# tool plays SCRIPT, and the picture the run ends on becomes each of PICTURES, the scene enlarged
# by SCALE as the game shows it and placed on a picture of its own size (cmake/store_picture.py).
# The same script, tool and Python give the same bytes.
#
#   -DREPLAY=tool -DRUNNER=prefix -DSCRIPT=file.replay -DPYTHON=python3 -DTOOL=store_picture.py
#   -DWORK=dir -DSCALE=2 -DBACKGROUND=#rrggbb -DPICTURES=file.png=WxH[=X,Y]|...
# RUNNER, the command the tool runs under (node for the browser build), and PICTURES have their
# list separators as "|": a ";" would split them on the way here. X,Y puts the enlarged scene's
# top left corner there rather than centring it.

string(REPLACE "|" ";" runner "${RUNNER}")
string(REPLACE "|" ";" pictures "${PICTURES}")
if(NOT pictures)
  message(FATAL_ERROR "screenshots.cmake: no PICTURES for ${SCRIPT}")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(frame "${WORK}/last.png")
execute_process(COMMAND ${runner} "${REPLAY}" --last-png "${frame}" "${SCRIPT}"
  OUTPUT_QUIET RESULT_VARIABLE replayed)
if(NOT replayed EQUAL 0 OR NOT EXISTS "${frame}")
  message(FATAL_ERROR "${REPLAY} --last-png ${SCRIPT}: exit ${replayed}")
endif()
foreach(picture IN LISTS pictures)
  string(REPLACE "=" ";" parts "${picture}")
  list(LENGTH parts count)
  if(count LESS 2 OR count GREATER 3)
    message(FATAL_ERROR "screenshots.cmake: '${picture}' is not FILE=WxH or FILE=WxH=X,Y")
  endif()
  list(GET parts 0 output)
  list(GET parts 1 size)
  set(corner)
  if(count EQUAL 3)
    list(GET parts 2 corner)
  endif()
  execute_process(COMMAND "${PYTHON}" "${TOOL}" "${frame}" "${SCALE}" "${size}" "${BACKGROUND}"
                          "${output}" ${corner}
    RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${output}: exit ${made}")
  endif()
endforeach()
