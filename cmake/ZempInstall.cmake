# Installation of the programs: each program adds itself with one line in its own CMakeLists.txt,
#   zemp_install_program(<target or built file> [MAN <page>])
# which installs the program into bin/ and its manual page (section 1) into share/man/man1/.
# A page path may be relative to the calling CMakeLists.txt. Install with, for example,
#   cmake --install build/release --prefix ~/.local
include(GNUInstallDirs)

function(zemp_install_program program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAN" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zemp_install_program: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  else()
    # A program made by a custom command (the installer with its update appended).
    install(PROGRAMS ${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(arg_MAN)
    install(FILES ${arg_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endfunction()
