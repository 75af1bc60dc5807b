# The home folder the tests run with: emptied before them (MODE=setup) and found
# still empty after them (MODE=check). Every per-user folder a test could reach for
# by itself (preferences, state, documents) lies under it, so a test that touches
# the player's real files instead of a temporary folder of its own fails the check.
if(NOT HOME)
  message(FATAL_ERROR "HOME is not given")
endif()
if(MODE STREQUAL "setup")
  file(REMOVE_RECURSE "${HOME}")
  file(MAKE_DIRECTORY "${HOME}")
elseif(MODE STREQUAL "check")
  file(GLOB_RECURSE written LIST_DIRECTORIES true RELATIVE "${HOME}" "${HOME}/*")
  if(written)
    list(JOIN written "\n  " shown)
    message(FATAL_ERROR "tests wrote into the home folder ${HOME}; give them a folder of their own:\n  ${shown}")
  endif()
else()
  message(FATAL_ERROR "MODE is setup or check, not '${MODE}'")
endif()
