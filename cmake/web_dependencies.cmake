# The web build's libraries (Emscripten): built from Debian's source packages by scripts/web-deps
# into one prefix, given as SLICERUN_WEB_DEPS. The targets carry the names the desktop's packages
# give them (cmake/dependencies.cmake), so every CMakeLists links the same names on both.
set(SLICERUN_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (printed by scripts/web-deps)")
if(NOT EXISTS "${SLICERUN_WEB_DEPS}/.complete")
  message(FATAL_ERROR "SLICERUN_WEB_DEPS ('${SLICERUN_WEB_DEPS}') holds no finished build of the web libraries: "
                      "run scripts/web-build, which makes them and passes their folder on")
endif()
set(web_include ${SLICERUN_WEB_DEPS}/include)
set(web_lib ${SLICERUN_WEB_DEPS}/lib)

# web_target(NAME INCLUDE_DIR [LIBRARY_FILES...])
function(web_target name include)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} INTERFACE ${include})
  foreach(library ${ARGN})
    if(NOT EXISTS ${web_lib}/lib${library}.a)
      message(FATAL_ERROR "The web libraries in ${SLICERUN_WEB_DEPS} lack lib${library}.a: rebuild them with scripts/web-deps")
    endif()
    target_link_libraries(${name} INTERFACE ${web_lib}/lib${library}.a)
  endforeach()
endfunction()

web_target(glm::glm ${web_include})
web_target(nlohmann_json::nlohmann_json ${web_include})
web_target(CLI11::CLI11 ${web_include})
web_target(SQLite::SQLite3 ${web_include} sqlite3)
web_target(SDL2::SDL2 ${web_include}/SDL2 SDL2)
web_target(SDL2_mixer::SDL2_mixer ${web_include}/SDL2 SDL2_mixer SDL2)
web_target(slicerun::bullet ${web_include}/bullet BulletDynamics BulletCollision LinearMath)
web_target(PkgConfig::STB ${web_include}/stb stb)
web_target(PkgConfig::IMGUI ${web_include}/imgui imgui)
# WebGL comes with Emscripten's own libraries; there are no threads in this build.
add_library(OpenGL::GL INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(TWEENY_INCLUDE_DIR ${web_include})
set(TINYGLTF_INCLUDE_DIR ${web_include})

# The engine and the game throw and catch (bad content, save data): keep C++ exceptions working,
# as WebAssembly's own exceptions (Chrome 95, Firefox 100, Safari 15.2 and later). Emscripten's
# JavaScript-based ones send every call that may throw past a destructor or a catch through a
# JavaScript wrapper: the game's steps took 15-25 % longer with them. (JavaScript exceptions that
# pass through wasm frames, such as the main loop's "unwind" out of main, now run the
# destructors of those frames: main keeps nothing there that the running game refers to.)
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
