# Project-wide compile settings, attached to every target through vaun_options.
add_library(vaun_options INTERFACE)
target_compile_options(vaun_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2)
if(VAUN_WERROR)
  target_compile_options(vaun_options INTERFACE -Werror)
endif()
if(VAUN_SANITIZE)
  # -O1 and line tables only, as the sanitizers advise: the reports still name their
  # lines, and the network sources, whose templates take minutes each at -O2 with full
  # debug information, build in half the time.
  target_compile_options(vaun_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g1)
  target_link_options(vaun_options INTERFACE -fsanitize=address,undefined)
endif()
if(VAUN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VAUN_FUZZ needs clang (libFuzzer): configure with CMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for every library the fuzzers reach but the JSON library (see the
  # list); the targets link libFuzzer itself.
  target_compile_options(vaun_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  target_link_options(vaun_options INTERFACE -fsanitize=address,undefined)
endif()

# vaun_beast_sources(<files...>): sources that include Boost.Beast. GCC's flow analysis
# misreads Beast's HTTP parser once it is inlined (seen under the sanitizers) and
# reports a false "may be used uninitialized" inside the library's own code.
function(vaun_beast_sources)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      APPEND PROPERTY COMPILE_OPTIONS -Wno-maybe-uninitialized)
  endif()
endfunction()
