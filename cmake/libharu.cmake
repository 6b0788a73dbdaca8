# zlib and the Haru PDF library for the PDF engine, from Debian's source packages.
third_party_build(libharu libharu_root)
set(ZLIB_PREFIX ${libharu_root}/zlib)
set(LIBHARU_PREFIX ${libharu_root}/libharu)

add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES
  IMPORTED_LOCATION ${ZLIB_PREFIX}/lib/libz.a
  INTERFACE_INCLUDE_DIRECTORIES ${ZLIB_PREFIX}/include)

add_library(libharu STATIC IMPORTED GLOBAL)
set_target_properties(libharu PROPERTIES
  IMPORTED_LOCATION ${LIBHARU_PREFIX}/lib/libhpdf.a
  INTERFACE_INCLUDE_DIRECTORIES ${LIBHARU_PREFIX}/include
  INTERFACE_LINK_LIBRARIES zlib)
