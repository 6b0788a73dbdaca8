# System headers that nearly every unit includes (Win32, the standard library and, for the tests,
# the test framework), compiled once per folder tree and build tree and reused by its targets.

function(collect_build_targets dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    collect_build_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# share_precompiled_headers(<name> HEADERS ... [LIBS ...]): makes target <name> compile the
# headers (with the LIBS' usage requirements) and every target of the current folder's tree that
# compiles sources of this project and links the LIBS reuse them. Call it after the folder's
# targets exist.
function(share_precompiled_headers name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS" ${ARGN})
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${stub})
    file(WRITE ${stub} "")
  endif()
  collect_build_targets(${CMAKE_CURRENT_SOURCE_DIR} targets)
  add_library(${name} STATIC ${stub})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(links ${target} LINK_LIBRARIES)
    string(FIND "${source_dir}/" "${CMAKE_SOURCE_DIR}/" in_project)
    set(reuse ${in_project})
    foreach(lib ${P_LIBS})
      if(NOT lib IN_LIST links)
        set(reuse -1)
      endif()
    endforeach()
    if(reuse EQUAL 0 AND type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_precompile_headers(${target} REUSE_FROM ${name})
    endif()
  endforeach()
endfunction()
