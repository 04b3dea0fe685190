# The Debian package (scripts/package runs cpack on a Release build): slicerun_<version>_<arch>.deb
# with what `cmake --install` puts under /usr: the game and its tools in bin/, the content in
# share/slicerun/content, the desktop entry and the icons. Tests and benchmarks install nothing.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slicerun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait 3D runner that slices what it meets and builds a figure")
set(CPACK_PACKAGE_DESCRIPTION "Your runner carries a blade along a track and slices the collectables it meets: \
every build-coloured item adds a slice to a figure rising on a pole, destroy-coloured items and lava \
take slices away, and each level ends in a multiplier run. Also a ball-sorting mode, a roller variant \
and the level-authoring tools (slicerun-author, slicerun-slice, slicerun-sounds, slicerun-figures, \
slicerun-balance).")
set(SLICERUN_PACKAGE_MAINTAINER "slicerun maintainers <maintainers@users.noreply.c-seed-ea125761.example>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${SLICERUN_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

# <name>_<version>_<arch>.deb, the architecture as dpkg names it.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the programs link (SDL2, Bullet, GL, EGL, the C++ runtime; SQLite and stb are
# linked in statically) come from dpkg-shlibdeps, which reads the window module too. Added by hand:
# what is loaded at run time rather than linked, namely SDL2_mixer (opened with the first sound
# device, engine/audio/mixer_library.h), Mesa's drivers behind libGL and libEGL, and the UI's
# DejaVu fonts read from /usr/share/fonts (engine/ui/ui_fonts.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0, libgl1, libegl1, libgl1-mesa-dri, libglx-mesa0, libegl-mesa0, fonts-dejavu-core")

include(CPack)
