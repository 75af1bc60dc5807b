# cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<tree> -P layers_test.cmake
#
# The layering check on a tree with planted faults: it must fail, name every fault,
# and pass over the includes the table allows.
execute_process(COMMAND ${CMAKE_COMMAND} -DVAUN_TREE=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
set(failures "")
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree with planted faults")
endif()
set(faults
  "stray/ has no entry in VAUN_LAYERS"
  "common/planted.h includes \"rules/character.h\": common may not use rules/character.h"
  "rules/planted.cpp includes \"SDL3/SDL.h\": rules may not use SDL"
  "rules/planted.cpp includes \"ui/theme.h\": rules may not use ui/theme.h"
  "create/planted.cpp includes \"play/cards.h\": create may not use play/cards.h"
  "create/planted.cpp includes \"net/link.h\": create may not use net/link.h"
  "create/planted.cpp includes \"../play/story_view.h\": reaches out of create/ by a relative path"
  "server/planted.cpp includes \"SDL3/SDL_log.h\": server may not use SDL"
  "server/planted.cpp includes \"net/link.h\": server may not use net/link.h"
  "session/planted.cpp includes \"SDL3/SDL_timer.h\": session may not use SDL"
  "session/planted.cpp includes \"ui/theme.h\": session may not use ui/theme.h")
foreach(fault IN LISTS faults)
  string(FIND "${report}" "${fault}" at)
  if(at EQUAL -1)
    list(APPEND failures "not reported: ${fault}")
  endif()
endforeach()
foreach(allowed IN ITEMS "rules/rules.h" "common/text.h" "session/model.h" "ui/painter.h" "nlohmann" "boost"
                         "net/if.h" "rules/build.h")
  string(FIND "${report}" "\"${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "reported although allowed: ${allowed}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The layering check misjudged its planted faults:\n  ${text}\nIts report:\n${report}")
endif()
