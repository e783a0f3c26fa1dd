# Fenced headers: each library's public include directory is a root of its own in the build tree
# that holds one link, <root>/<layer> -> src/<layer>. A target sees "layer/file.h" only for its own
# layer and the layers of the libraries it links, so an include across the layers fails to compile.
set(ZEMP_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# Gives target the include root of layer (the folder under src/) as its public include directory.
function(zemp_fence_headers target layer)
  set(root ${ZEMP_INCLUDE_ROOTS}/${layer})
  if(NOT EXISTS ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
