# The JPEG codec, from Debian's libjpeg-turbo source package.
third_party_build(libjpeg libjpeg_root)
set(LIBJPEG_PREFIX ${libjpeg_root}/libjpeg)

add_library(libjpeg STATIC IMPORTED GLOBAL)
set_target_properties(libjpeg PROPERTIES
  IMPORTED_LOCATION ${LIBJPEG_PREFIX}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${LIBJPEG_PREFIX}/include)
