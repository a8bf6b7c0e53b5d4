# examtext_library(NAME [SOURCES files...] [BACKEND folder] [PUBLIC deps...] [PRIVATE deps...])
# A static library of the given sources, or else of the folder's *.cpp files
# and those of its backend folder (the part of a layer written over a third
# party: Qt, ICU, Duktape). Third-party libraries are linked PRIVATE, so the
# layers above get neither their headers' paths nor their libraries.
function(examtext_library name)
  cmake_parse_arguments(ARG "" "BACKEND" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(ARG_BACKEND)
      file(GLOB backend CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_BACKEND}/*.cpp)
      list(APPEND sources ${backend})
    endif()
  endif()
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${EXAMTEXT_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()
