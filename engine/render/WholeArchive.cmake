# CMake de-duplicates repeated link options, so a list of
# "LINKER:--whole-archive" <archive> "LINKER:--no-whole-archive" triplets keeps
# only the first pair of switches and later archives link plainly (losing
# their self-registrations). This rewrites the triplets of a target into one
# SHELL: item each, which CMake keeps as they are.
function(render_keep_archives_whole target)
  get_target_property(opts ${target} LINK_OPTIONS)
  if(NOT opts)
    return()
  endif()
  set(out "")
  list(LENGTH opts n)
  set(i 0)
  while(i LESS n)
    list(GET opts ${i} item)
    math(EXPR j "${i} + 2")
    if(item STREQUAL "LINKER:--whole-archive" AND j LESS n)
      math(EXPR k "${i} + 1")
      list(GET opts ${k} archive)
      list(APPEND out "SHELL:-Wl,--whole-archive ${archive} -Wl,--no-whole-archive")
      math(EXPR i "${i} + 3")
    else()
      list(APPEND out "${item}")
      math(EXPR i "${i} + 1")
    endif()
  endwhile()
  set_target_properties(${target} PROPERTIES LINK_OPTIONS "${out}")
endfunction()
