# The library of a program's folder under src/ (and of the program shell's): every source of the
# folder but those matching the EXCLUDE patterns (the program's main, a target of its own), its
# fenced headers (ZempFence.cmake), and the libraries it links.
function(zemp_program_library layer)
  cmake_parse_arguments(arg "" "" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(zemp_${layer} STATIC ${sources})
  zemp_fence_headers(zemp_${layer} ${layer})
  target_link_libraries(zemp_${layer} PUBLIC ${arg_LINKS})
endfunction()
