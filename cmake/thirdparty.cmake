# Pinned third-party libraries, cross-built once per machine, target and build recipe into a
# cache outside the build tree, so that every checkout and build tree of the machine shares them.
if(DEFINED ENV{RADONMONITOR_CACHE})
  set(third_party_cache_default $ENV{RADONMONITOR_CACHE}/third-party)
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(third_party_cache_default $ENV{XDG_CACHE_HOME}/radonmonitor/third-party)
else()
  set(third_party_cache_default $ENV{HOME}/.cache/radonmonitor/third-party)
endif()
set(THIRD_PARTY_CACHE ${third_party_cache_default} CACHE PATH "Machine-wide third-party builds")

# third_party_build(<name> <result variable> [DEPENDS <cache folders>...]): builds
# scripts/build-<name>.sh unless its cache folder exists, and sets the variable to that folder.
# The folders it DEPENDS on (other libraries' cache folders) are handed to the script after its
# own arguments. The folder's name carries a hash of the recipe (the script, which pins the
# version, the toolchain files and the folders it depends on, whose names carry their recipes).
function(third_party_build name out_var)
  cmake_parse_arguments(T "" "" "DEPENDS" ${ARGN})
  set(script ${CMAKE_SOURCE_DIR}/scripts/build-${name}.sh)
  set(recipe "${T_DEPENDS}")
  foreach(file ${script} ${CMAKE_TOOLCHAIN_FILE} ${CMAKE_SOURCE_DIR}/cmake/mingw-common.cmake)
    file(READ ${file} content)
    string(APPEND recipe "${content}")
  endforeach()
  string(SHA256 key "${recipe}")
  string(SUBSTRING ${key} 0 16 key)
  set(prefix ${THIRD_PARTY_CACHE}/${CMAKE_SYSTEM_PROCESSOR}/${name}-${key})
  if(NOT EXISTS ${prefix}/.complete)
    message(STATUS "Building ${name} into ${prefix}")
    execute_process(
      COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/third-party.sh ${script} ${prefix}
              ${CMAKE_TOOLCHAIN_FILE} ${T_DEPENDS}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "building ${name} failed")
    endif()
  endif()
  set(${out_var} ${prefix} PARENT_SCOPE)
endfunction()
