# The program's icon as pictures made from app/examtext.svg when the build
# runs (rsvg-convert): the PNG sizes that desktops and Explorer use (the
# installed hicolor theme takes some of them), and on Windows an .ico
# holding them.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: install librsvg2-bin (tools/install-deps.sh)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(EXAMTEXT_ICON_SVG ${PROJECT_SOURCE_DIR}/app/examtext.svg)
set(EXAMTEXT_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(EXAMTEXT_ICON_SIZES 16 20 24 32 40 48 64 128 256)
set(EXAMTEXT_ICON_PNGS)
foreach(size ${EXAMTEXT_ICON_SIZES})
  set(png ${EXAMTEXT_ICON_DIR}/examtext-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${EXAMTEXT_ICON_DIR}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${EXAMTEXT_ICON_SVG}
    DEPENDS ${EXAMTEXT_ICON_SVG}
    COMMENT "Icon picture ${size} px")
  list(APPEND EXAMTEXT_ICON_PNGS ${png})
endforeach()

if(NOT WIN32)
  add_custom_target(examtext_icons ALL DEPENDS ${EXAMTEXT_ICON_PNGS})
  return()
endif()

set(EXAMTEXT_ICON_ICO ${EXAMTEXT_ICON_DIR}/examtext.ico)
add_custom_command(OUTPUT ${EXAMTEXT_ICON_ICO}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make-icon.py ${EXAMTEXT_ICON_ICO} ${EXAMTEXT_ICON_PNGS}
  DEPENDS ${EXAMTEXT_ICON_PNGS} ${PROJECT_SOURCE_DIR}/tools/make-icon.py
  COMMENT "The program's icon for Windows")
add_custom_target(examtext_icons ALL DEPENDS ${EXAMTEXT_ICON_PNGS} ${EXAMTEXT_ICON_ICO})
