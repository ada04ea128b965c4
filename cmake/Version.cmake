# The product version reaches the programs through two files that CMake writes from it: the
# header HoralignVersion.h (version resource, about box) and the manifest horalign.manifest.
# The project's version is the one number; these routines only spread it.

# Writes HoralignVersion.h and horalign.manifest for `version` (major.minor.patch) into `dir`.
function(horalign_version_files dir version)
  if(NOT version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "The version '${version}' is not major.minor.patch")
  endif()
  set(HORALIGN_VERSION ${version})
  set(HORALIGN_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(HORALIGN_VERSION_MINOR ${CMAKE_MATCH_2})
  set(HORALIGN_VERSION_PATCH ${CMAKE_MATCH_3})
  set(HORALIGN_FILE_VERSION ${version}.0)
  configure_file(${CMAKE_SOURCE_DIR}/res/HoralignVersion.h.in ${dir}/HoralignVersion.h @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/res/horalign.manifest.in ${dir}/horalign.manifest @ONLY)
endfunction()

# The resource compiler reports no dependencies: the resource scripts given after
# `version_dir` depend on the files they pull in (res/*, and the version files written into
# `version_dir`), so that a changed manifest, icon, bitmap or version rebuilds them. Source
# properties belong to a folder: call this where the targets that compile the scripts are.
function(horalign_resource_dependencies version_dir)
  file(GLOB inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/*.ico ${CMAKE_SOURCE_DIR}/res/*.bmp
       ${CMAKE_SOURCE_DIR}/res/*.avi ${CMAKE_SOURCE_DIR}/res/*.jpg ${CMAKE_SOURCE_DIR}/res/version.rc
       ${CMAKE_SOURCE_DIR}/res/resource.h)
  set_source_files_properties(${ARGN} PROPERTIES OBJECT_DEPENDS
                              "${inputs};${version_dir}/HoralignVersion.h;${version_dir}/horalign.manifest")
endfunction()

# An object library `name` with the program's resources (res/horalign.rc) whose version
# files come from `version_dir`.
function(horalign_resources name version_dir)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/res/horalign.rc)
  target_include_directories(${name} PRIVATE ${version_dir} ${CMAKE_SOURCE_DIR}/res ${CMAKE_SOURCE_DIR}/src)
  horalign_resource_dependencies(${version_dir} ${CMAKE_SOURCE_DIR}/res/horalign.rc)
endfunction()

# A version below `version` (major.minor.patch) in `out`, for a test that needs an older build.
function(horalign_older_version out version)
  string(REPLACE "." ";" parts ${version})
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  if(patch GREATER 0)
    math(EXPR patch "${patch} - 1")
  elseif(minor GREATER 0)
    math(EXPR minor "${minor} - 1")
  elseif(major GREATER 0)
    math(EXPR major "${major} - 1")
  else()
    message(FATAL_ERROR "No version is older than ${version}")
  endif()
  set(${out} ${major}.${minor}.${patch} PARENT_SCOPE)
endfunction()
