# The Poppler PDF library's core with FreeType and the project's JPEG codec, from Debian's source
# packages: the PDF engine reads existing PDF files with it.
third_party_build(poppler poppler_root DEPENDS ${libjpeg_root})

add_library(poppler_freetype STATIC IMPORTED GLOBAL)
set_target_properties(poppler_freetype PROPERTIES
  IMPORTED_LOCATION ${poppler_root}/freetype/lib/libfreetype.a
  INTERFACE_INCLUDE_DIRECTORIES ${poppler_root}/freetype/include/freetype2)

add_library(poppler STATIC IMPORTED GLOBAL)
set_target_properties(poppler PROPERTIES
  IMPORTED_LOCATION ${poppler_root}/poppler/lib/libpoppler.a
  INTERFACE_INCLUDE_DIRECTORIES "${poppler_root}/poppler/include;${poppler_root}/poppler/include/poppler"
  INTERFACE_LINK_LIBRARIES "poppler_freetype;libjpeg;gdi32;shell32;advapi32")
