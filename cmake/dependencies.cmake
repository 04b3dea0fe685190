# Every third-party library comes from Debian's packages (scripts/setup installs them).
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(Bullet REQUIRED) # CMake's own module; the package's CONFIG file is broken
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
find_path(TINYGLTF_INCLUDE_DIR tiny_gltf.h PATH_SUFFIXES tinygltf REQUIRED)
find_package(GTest)
find_package(benchmark)

if(NOT TARGET slicerun::bullet)
  add_library(slicerun::bullet INTERFACE IMPORTED)
  target_include_directories(slicerun::bullet INTERFACE ${BULLET_INCLUDE_DIRS})
  target_link_libraries(slicerun::bullet INTERFACE ${BULLET_LIBRARIES})
endif()

# SQLite and stb are linked from Debian's static archives where they are installed: every run of
# the game uses both, and each shared object a program loads costs its start a few tenths of a
# millisecond (the same library code either way).
find_library(SQLITE3_ARCHIVE NAMES libsqlite3.a)
if(SQLITE3_ARCHIVE)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${SQLITE3_ARCHIVE})
  set_property(TARGET SQLite::SQLite3 APPEND PROPERTY INTERFACE_LINK_LIBRARIES m ${CMAKE_DL_LIBS})
endif()
find_library(STB_ARCHIVE NAMES libstb.a HINTS ${STB_LIBRARY_DIRS})
if(STB_ARCHIVE)
  # ImGui's pkg-config file names stb too.
  foreach(target PkgConfig::STB PkgConfig::IMGUI)
    get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
    list(TRANSFORM libraries REPLACE ".*/libstb\\.so$" "${STB_ARCHIVE}")
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${libraries};m")
  endforeach()
endif()
