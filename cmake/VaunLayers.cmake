# The layers of the tree: which folders and which outside libraries each folder's
# code may use. This table is the one statement of the layering; the build checks its
# libraries' links against it when it is configured, and the `layering` test checks
# every source file's includes against it.
#
# Each entry is "folder: what it may use". A name of one of our folders allows every
# header of that folder; "folder/file.h" allows that header alone (and linking the
# folder's library); "*" allows everything. Outside libraries are named by the groups
# of VAUN_OUTSIDE_LIBRARIES below; any other outside header (the standard library,
# the platform, nlohmann/json) is open to all.
set(VAUN_LAYERS
  "common: "
  "rules: common"
  "net: common boost openssl"
  "session: common rules net"
  "ui: common SDL png"
  "play: common rules session/model.h net/ws_url.h ui sheet SDL"
  "sheet: common rules session/model.h ui SDL"
  "create: common rules session/model.h ui sheet SDL"
  "a11y: common ui SDL atk speechd"
  "app: common rules net session ui play sheet create a11y SDL"
  "server: common rules boost openssl"
  "tools: common rules ui SDL"
  "bench: common rules net session ui play sheet create a11y app SDL benchmark"
  "fuzz: common rules net session ui a11y app server SDL openssl"
  "tests: *")

# Outside libraries kept to some folders: "group: include prefixes | link targets".
set(VAUN_OUTSIDE_LIBRARIES
  "SDL: SDL3/ SDL3_ttf/ | SDL3::SDL3 SDL3_ttf::SDL3_ttf"
  "boost: boost/ | Boost::headers"
  "openssl: openssl/ | OpenSSL::SSL OpenSSL::Crypto"
  "png: png.h | PNG::PNG"
  "atk: atk/ atk-bridge.h glib.h glib-object.h | PkgConfig::ATK"
  "speechd: libspeechd.h | PkgConfig::SPEECHD"
  "benchmark: benchmark/ | benchmark::benchmark benchmark::benchmark_main"
  "gtest: gtest/ gmock/ | GTest::gtest GTest::gtest_main GTest::gmock")

# vaun_layer_folders(<out>): every folder the table names.
function(vaun_layer_folders out)
  set(folders "")
  foreach(entry IN LISTS VAUN_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND folders ${folder})
  endforeach()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# vaun_layer_uses(<folder> <out>): what the folder may use, as written in the table;
# "NOTFOUND" when the table has no entry for it.
function(vaun_layer_uses folder out)
  set(${out} NOTFOUND PARENT_SCOPE)
  foreach(entry IN LISTS VAUN_LAYERS)
    if(entry MATCHES "^${folder}:(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" uses)
      separate_arguments(uses UNIX_COMMAND "${uses}")
      set(${out} "${uses}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# vaun_outside_group(<include path or link target> <out>): the group of VAUN_OUTSIDE_LIBRARIES
# it belongs to, or empty.
function(vaun_outside_group name out)
  set(${out} "" PARENT_SCOPE)
  foreach(entry IN LISTS VAUN_OUTSIDE_LIBRARIES)
    string(REGEX MATCH "^([^:]+): ([^|]*)\\| (.*)$" ignored "${entry}")
    set(group ${CMAKE_MATCH_1})
    separate_arguments(prefixes UNIX_COMMAND "${CMAKE_MATCH_2}")
    separate_arguments(targets UNIX_COMMAND "${CMAKE_MATCH_3}")
    if(name IN_LIST targets)
      set(${out} ${group} PARENT_SCOPE)
      return()
    endif()
    foreach(prefix IN LISTS prefixes)
      string(FIND "${name}" "${prefix}" at)
      if(at EQUAL 0)
        set(${out} ${group} PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# vaun_layer_allows(<folder> <used> <out>): whether code in <folder> may use <used>: an
# include path of ours ("ui/theme.h"), or a folder's library ("ui") or an outside
# group ("SDL") it links. A folder's own files are always allowed.
function(vaun_layer_allows folder used out)
  vaun_layer_uses(${folder} uses)
  set(${out} TRUE PARENT_SCOPE)
  string(REGEX REPLACE "/.*" "" used_folder "${used}")
  if(used_folder STREQUAL folder OR "*" IN_LIST uses OR used IN_LIST uses OR used_folder IN_LIST uses)
    return()
  endif()
  # Linking a folder's library is allowed when one of its headers is.
  if(used STREQUAL used_folder)
    foreach(use IN LISTS uses)
      string(REGEX REPLACE "/.*" "" use_folder "${use}")
      if(use_folder STREQUAL used)
        return()
      endif()
    endforeach()
  endif()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# vaun_expose(<target> <folder> [PUBLIC|PRIVATE]): gives the target an include root in
# which <folder> is the only folder, so "<folder>/x.h" is found and no other folder
# of the tree is: a library reaches another's headers only by linking it. The root
# holds a link to the source folder; where links cannot be made (Windows without the
# right to make them) the whole tree is the root, and the layering test still holds
# the line.
function(vaun_expose target folder)
  set(scope PUBLIC)
  if(ARGN)
    set(scope ${ARGN})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  set(link ${root}/${folder})
  set(source ${PROJECT_SOURCE_DIR}/${folder})
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(NOT current STREQUAL source)
      file(REMOVE ${link})
    endif()
  endif()
  if(NOT IS_SYMLINK ${link})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source} ${link} RESULT failed SYMBOLIC)
    if(failed)
      message(WARNING "no include root for ${folder} (${failed}); ${target} sees the whole tree")
      set(root ${PROJECT_SOURCE_DIR})
    endif()
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The folder of the tree a target is defined in.
function(vaun_target_folder target out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

function(vaun_directory_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vaun_directory_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# vaun_check_layer_links(): stops the configuration when a target links a library of a
# folder, or an outside library, that the table does not allow its folder.
function(vaun_check_layer_links)
  vaun_directory_targets(${PROJECT_SOURCE_DIR} targets)
  set(problems "")
  foreach(target IN LISTS targets)
    vaun_target_folder(${target} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    vaun_layer_uses(${folder} uses)
    if(uses STREQUAL "NOTFOUND")
      list(APPEND problems "${folder}/ has no entry in VAUN_LAYERS (cmake/VaunLayers.cmake)")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links interface)
      if(NOT TARGET ${lib})
        continue()
      endif()
      get_target_property(imported ${lib} IMPORTED)
      if(imported)
        vaun_outside_group(${lib} used)
      else()
        vaun_target_folder(${lib} used)
      endif()
      if(NOT used STREQUAL "")
        vaun_layer_allows(${folder} ${used} allowed)
        if(NOT allowed)
          list(APPEND problems "${target} (${folder}/) links ${lib}, but ${folder} may not use ${used}")
        endif()
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(REMOVE_DUPLICATES problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The build breaks the layering of cmake/VaunLayers.cmake:\n  ${text}")
  endif()
endfunction()

# vaun_link_closure(<target> <out>): every target <target> links, directly or through
# the libraries it links.
function(vaun_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(links ${current} LINK_LIBRARIES)
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(TARGET ${lib})
        list(APPEND todo ${lib})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# vaun_check_links_none_of(<target> <group>): stops the configuration when <target>
# links, however indirectly, a library of the outside group <group>.
function(vaun_check_links_none_of target group)
  vaun_link_closure(${target} linked)
  foreach(lib IN LISTS linked)
    vaun_outside_group(${lib} used)
    if(used STREQUAL group)
      message(FATAL_ERROR "${target} links ${lib}; it must run without ${group}")
    endif()
  endforeach()
endfunction()
