# The include-layout table: every target the project defines, with its folder,
# its sources and what it links. The include check (tests/layout) reads it to
# hold each file to the libraries its own target links.
#
# One line per target, fields separated by '|':
#   name | type | folder (relative to the source tree) | sources ; ... |
#   linked targets ; ... | targets linked on to its users ; ... |
#   targets it loads at run time (build dependencies) ; ...

function(torvex_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    torvex_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(torvex_write_include_layout file)
  torvex_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(text "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    get_target_property(sources ${t} SOURCES)
    set(own "")
    foreach(s IN LISTS sources)
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${dir}/${s}")
      endif()
      cmake_path(NORMAL_PATH s)
      # Generated sources (resources, in the build folder) are not the tree's.
      cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${s}" NORMALIZE in_tree)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${s}" NORMALIZE in_build)
      if(in_tree AND NOT in_build)
        file(RELATIVE_PATH s ${CMAKE_SOURCE_DIR} ${s})
        list(APPEND own ${s})
      endif()
    endforeach()
    foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
      get_target_property(deps ${t} ${prop})
      set(kept_${prop} "")
      foreach(d IN LISTS deps)
        # $<LINK_ONLY:x> is a static library's private link, not a usage.
        if(d MATCHES "^\\$<LINK_ONLY:" OR d MATCHES "::" OR NOT TARGET "${d}")
          continue()
        endif()
        list(APPEND kept_${prop} ${d})
      endforeach()
    endforeach()
    set(linked "${kept_LINK_LIBRARIES}")
    set(passed "${kept_INTERFACE_LINK_LIBRARIES}")
    set(loaded "${kept_MANUALLY_ADDED_DEPENDENCIES}")
    string(APPEND text "${t}|${type}|${folder}|${own}|${linked}|${passed}|${loaded}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
