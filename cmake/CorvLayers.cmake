# The include roots of the layers (ARCHITECTURE.md, "Layers and targets").
# A layer's target is given a folder of the build tree holding links to just
# the source folders (or headers) it exposes, never the repository root, so a
# file can only find by name what its layer may include:
#   corv_include_root(<var> <name> <link>=<source path> ...)
# makes build/include/<name>/<link> -> <source path> for each pair and sets
# <var> to build/include/<name>. Links are made afresh at every configure.
function(corv_include_root var name)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  # Removes the links only, never what they point to.
  file(REMOVE_RECURSE ${root})
  foreach(pair ${ARGN})
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} link)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${pair}" ${at} -1 source)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "corv_include_root(${name}): ${source} does not exist")
    endif()
    get_filename_component(parent ${root}/${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${link} SYMBOLIC)
  endforeach()
  set(${var} ${root} PARENT_SCOPE)
endfunction()
