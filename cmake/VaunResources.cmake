# Windows programs carry the emblem and the version in their resources; elsewhere
# this does nothing.
if(WIN32)
  enable_language(RC)
endif()

# vaun_windows_resources(<target> <program name> <description>)
function(vaun_windows_resources target program description)
  if(NOT WIN32)
    return()
  endif()
  set(VAUN_ICON "${PROJECT_SOURCE_DIR}/packaging/windows/vaun.ico")
  set(VAUN_PROGRAM "${program}")
  set(VAUN_DESCRIPTION "${description}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${program}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/vaun.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
endfunction()
