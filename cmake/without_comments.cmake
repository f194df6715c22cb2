# `text` without its comments from `open` to `close` ("<!--" and "-->", "/*" and "*/"), each
# with the line's indentation before it and the line's end after it when it fills its lines, into
# `out`. For the page's own HTML and CSS, whose comments never stand in a string; a comment left
# open is an error.
function(kvondaci_without_comments out text open close)
  set(result "")
  string(LENGTH "${open}" open_length)
  string(LENGTH "${close}" close_length)
  string(FIND "${text}" "${open}" at)
  while(NOT at EQUAL -1)
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR from "${at} + ${open_length}")
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${close}" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "a comment (${open}) is left open")
    endif()
    math(EXPR after "${end} + ${close_length}")
    string(SUBSTRING "${rest}" ${after} -1 text)
    # A comment on lines of its own goes with its indentation and its last line's end.
    if(before MATCHES "(^|\n)[ \t]*$" AND text MATCHES "^[ \t]*(\n|$)")
      string(REGEX REPLACE "[ \t]+$" "" before "${before}")
      string(REGEX REPLACE "^[ \t]*\n" "" text "${text}")
    endif()
    string(APPEND result "${before}")
    string(FIND "${text}" "${open}" at)
  endwhile()
  set(${out} "${result}${text}" PARENT_SCOPE)
endfunction()
