# Draws icon.svg at the sizes Explorer asks for and packs them into one .ico
# (16 to 48 pixels as bitmaps, 256 as PNG). The same SVG gives the same bytes.
#   cmake -DRSVG=... -DCONVERT=... -DSVG=icon.svg -DOUT=icon.ico -DWORK=dir -P make_icon.cmake
file(MAKE_DIRECTORY "${WORK}")
set(pngs)
foreach(size 16 24 32 48 256)
  set(png "${WORK}/icon-${size}.png")
  execute_process(COMMAND "${RSVG}" -w ${size} -h ${size} -o "${png}" "${SVG}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SVG}: rsvg-convert failed at ${size} pixels (${result})")
  endif()
  list(APPEND pngs "${png}")
endforeach()
execute_process(COMMAND "${CONVERT}" ${pngs} "${OUT}.tmp.ico" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OUT}: convert failed (${result})")
endif()
file(RENAME "${OUT}.tmp.ico" "${OUT}")
