# Third-party code compiled with the cross compiler: GoogleTest from Debian's source
# package (/usr/src/googletest). libjpeg-turbo is added here when the about box needs it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/third_party/googletest-build EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
  add_library(GTest::gmock ALIAS gmock)
endif()

# libjpeg-turbo from Debian's source package (fetched by scripts/fetch-sources), built as a
# static library with the same cross compiler. SIMD needs NASM and is not worth it for one
# small banner, so the portable C code is used.
file(GLOB HORALIGN_JPEG_SOURCE LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/build/third_party/libjpeg-turbo-*)
if(NOT HORALIGN_JPEG_SOURCE)
  message(FATAL_ERROR "libjpeg-turbo source not found in ${CMAKE_SOURCE_DIR}/build/third_party: run scripts/setup")
endif()
list(GET HORALIGN_JPEG_SOURCE 0 HORALIGN_JPEG_SOURCE)
include(ExternalProject)
set(HORALIGN_JPEG_PREFIX ${CMAKE_BINARY_DIR}/third_party/jpeg)
ExternalProject_Add(libjpeg_turbo
  SOURCE_DIR ${HORALIGN_JPEG_SOURCE}
  BINARY_DIR ${HORALIGN_JPEG_PREFIX}/build
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX=${HORALIGN_JPEG_PREFIX}/install
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static
  BUILD_BYPRODUCTS ${HORALIGN_JPEG_PREFIX}/build/libjpeg.a
  INSTALL_COMMAND "" UPDATE_COMMAND "" PATCH_COMMAND "")
file(MAKE_DIRECTORY ${HORALIGN_JPEG_PREFIX}/build)
add_library(jpeg STATIC IMPORTED GLOBAL)
set_target_properties(jpeg PROPERTIES
  IMPORTED_LOCATION ${HORALIGN_JPEG_PREFIX}/build/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES "${HORALIGN_JPEG_SOURCE};${HORALIGN_JPEG_PREFIX}/build")
add_dependencies(jpeg libjpeg_turbo)
