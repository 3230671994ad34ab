# The outside libraries, gathered behind one interface target that brevantis_lib carries as a
# usage requirement, so that a project embedding Brevantis links brevantis_lib alone.
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS date_time)
find_package(Threads REQUIRED)

pkg_check_modules(BREVANTIS_PKG REQUIRED IMPORTED_TARGET
  lua5.4 libqpdf poppler freetype2 harfbuzz harfbuzz-subset fontconfig lcms2
  libtiff-4 libpng libjpeg zlib libcurl fribidi)

# RXP ships no pkg-config file; its headers must be compiled with the character size the
# library was built with (16-bit characters on Debian).
find_path(RXP_INCLUDE_DIR rxp/xmlparser.h REQUIRED)
find_library(RXP_LIBRARY rxp REQUIRED)
find_library(GIF_LIBRARY gif REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
find_library(CURLPP_LIBRARY curlpp REQUIRED)

add_library(brevantis_deps INTERFACE)
target_include_directories(brevantis_deps INTERFACE ${RXP_INCLUDE_DIR} ${RXP_INCLUDE_DIR}/rxp)
target_link_libraries(brevantis_deps INTERFACE
  PkgConfig::BREVANTIS_PKG Boost::headers Boost::date_time
  ${RXP_LIBRARY} ${GIF_LIBRARY} ${ZINT_LIBRARY} ${CURLPP_LIBRARY} Threads::Threads)
