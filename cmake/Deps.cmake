# Imported targets for every Debian-packaged dependency, so subsystem
# CMakeLists only name what they link.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo fontconfig cairo)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
# libmpv: only its header (the library is loaded at run time); its pkg-config
# flags would put another Lua's headers on the include path.
find_path(MPV_INCLUDE_DIR mpv/client.h REQUIRED)
find_package(ZLIB REQUIRED)
# chipmunk ships no pkg-config file.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
add_library(veldra_chipmunk INTERFACE)
target_include_directories(veldra_chipmunk SYSTEM INTERFACE ${CHIPMUNK_INCLUDE_DIR})
target_link_libraries(veldra_chipmunk INTERFACE ${CHIPMUNK_LIBRARY} m)
add_library(veldra::chipmunk ALIAS veldra_chipmunk)
find_package(GIF 5 REQUIRED)
find_package(OpenGL REQUIRED)

# LuaJIT with the static tolua++ and lua-cjson archives: never liblua5.1, so
# only one Lua runtime lives in the process. LuaJIT's headers come first.
add_library(veldra_lua INTERFACE)
target_include_directories(veldra_lua SYSTEM BEFORE INTERFACE /usr/include/luajit-2.1)
target_link_libraries(veldra_lua INTERFACE
  /usr/lib/libtolua++5.1.a
  /usr/lib/x86_64-linux-gnu/liblua5.1-cjson.a
  /usr/lib/x86_64-linux-gnu/libluajit-5.1.a
  ${CMAKE_DL_LIBS} m)
add_library(veldra::lua ALIAS veldra_lua)
set(TOLUA_EXECUTABLE /usr/bin/tolua++5.1)
