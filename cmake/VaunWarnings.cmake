# Project-wide compile settings, attached to every target through vaun_options.
add_library(vaun_options INTERFACE)
target_compile_options(vaun_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wformat=2)
if(VAUN_WERROR)
  target_compile_options(vaun_options INTERFACE -Werror)
endif()
if(VAUN_SANITIZE)
  target_compile_options(vaun_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vaun_options INTERFACE -fsanitize=address,undefined)
endif()
