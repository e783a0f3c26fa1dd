# Builds each probe target of the header fence and checks the outcome: a legal include compiles, an
# illegal one fails because the compiler does not find the header (not for any other reason).
# -DBUILD_DIR=<build tree> -DCASES=<target>:<legal|illegal>:<header>:<probe source>;...
set(failures 0)
foreach(case IN LISTS CASES)
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 target)
  list(GET parts 1 expect)
  list(GET parts 2 header)
  list(GET parts 3 source)
  # Always compile afresh: an object left by an earlier run would hide the outcome.
  file(TOUCH ${source})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCH "${header}: No such file or directory" not_found "${output}")
  if(expect STREQUAL "legal" AND NOT result EQUAL 0)
    message(SEND_ERROR "${target}: including ${header} should compile:\n${output}")
    math(EXPR failures "${failures} + 1")
  elseif(expect STREQUAL "illegal" AND (result EQUAL 0 OR NOT not_found))
    message(SEND_ERROR "${target}: including ${header} should fail as not found (exit ${result}):\n${output}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${target}: ${header} ${expect} as expected")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} probe(s) crossed the header fence")
endif()
