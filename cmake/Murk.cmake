# Shared helpers for module, test and benchmark targets.

# MURK_ONLY (a ;-list of folder names, e.g. "core;prefs") limits the build to
# those modules, their tests and benchmarks: a work-in-progress module
# elsewhere in the tree then cannot break the configure.
set(MURK_ONLY "" CACHE STRING "Build only these module folders (empty: all)")

function(murk_wanted name out)
  if(MURK_ONLY AND NOT name IN_LIST MURK_ONLY)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Adds every direct sub-folder of DIR that holds a CMakeLists.txt.
function(murk_add_subdirs dir)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    murk_wanted(${child} wanted)
    if(wanted AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

function(murk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  # GCC 12 reports false positives inside the standard library at -O2/-O3.
  target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds
                                           -Wno-maybe-uninitialized -Wno-dangling-pointer)
  if(MURK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Our modules register components and resource loaders from static objects,
# so executables link them whole. Modules link each other plainly (CMake
# forbids one library being linked both ways); murk_link walks the module
# dependencies of an executable and puts each module archive in whole ahead
# of the objects, and the plain links that follow pull nothing twice.
function(murk_plain out)
  set(items "")
  foreach(d IN LISTS ARGN)
    if(d MATCHES "^\\$<LINK_LIBRARY:WHOLE_ARCHIVE,(.+)>$")
      set(d "${CMAKE_MATCH_1}")
    endif()
    list(APPEND items "${d}")
  endforeach()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# murk_module(NAME SOURCES... [DEPS libs...] [PRIVATE_DEPS libs...]) : a static library of our code.
function(murk_module name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${M_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  murk_plain(pub ${M_DEPS})
  murk_plain(priv ${M_PRIVATE_DEPS})
  target_link_libraries(${name} PUBLIC ${pub} PRIVATE ${priv})
  murk_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY MURK_MODULES ${name})
endfunction()

# Our static libraries reachable from the given link items.
function(murk_collect_modules out)
  set(result "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    foreach(pattern "^\\$<LINK_LIBRARY:WHOLE_ARCHIVE,(.+)>$" "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$" "^\\$<LINK_ONLY:(.+)>$")
      if(item MATCHES "${pattern}")
        set(item "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(NOT TARGET "${item}" OR "${item}" IN_LIST result)
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    get_target_property(imported ${item} IMPORTED)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR imported)
      continue()
    endif()
    list(APPEND result ${item})
    get_target_property(deps ${item} LINK_LIBRARIES)
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Links modules (whole, with everything they depend on) into an executable.
function(murk_link target)
  murk_plain(items ${ARGN})
  target_link_libraries(${target} PRIVATE ${items})
  murk_collect_modules(mods ${items})
  # One option: CMake would fold repeated --whole-archive flags into one.
  set(files "")
  foreach(m IN LISTS mods)
    string(APPEND files " $<TARGET_FILE:${m}>")
  endforeach()
  if(files)
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive${files} -Wl,--no-whole-archive")
  endif()
endfunction()

# murk_gtest(NAME SOURCES... LIBS modules... [LABELS l...] [SERIAL])
function(murk_gtest name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  murk_warnings(${name})
  murk_link(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE MURK_DATA_DIR="${MURK_DATA_DIR}"
                                             MURK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# murk_bench(NAME SOURCES... LIBS modules...)
function(murk_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  murk_warnings(${name})
  murk_link(${name} ${B_LIBS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE MURK_DATA_DIR="${MURK_DATA_DIR}")
endfunction()
