# The WebAssembly build (emcmake): the same target names as the desktop build, pointing at
# the libraries scripts/web-deps.sh built from Debian sources and at header-only packages
# reached through a folder of links (never the host's /usr/include).
if(NOT PINBLOOM_WEB_DEPS OR NOT EXISTS "${PINBLOOM_WEB_DEPS}")
  message(FATAL_ERROR "Set PINBLOOM_WEB_DEPS to the deps.cmake written by scripts/web-deps.sh")
endif()
include(${PINBLOOM_WEB_DEPS})

function(pinbloom_web_target name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES "${W_INCLUDES}"
      INTERFACE_LINK_LIBRARIES "${W_LIBS}"
      INTERFACE_COMPILE_DEFINITIONS "${W_DEFINES}")
  endif()
endfunction()

set(web_headers ${PINBLOOM_WEB_HEADERS})
pinbloom_web_target(SDL2::SDL2 INCLUDES ${PINBLOOM_WEB_SDL2}/include/SDL2 LIBS ${PINBLOOM_WEB_SDL2}/lib/libSDL2.a)
pinbloom_web_target(SDL2_mixer::SDL2_mixer INCLUDES ${PINBLOOM_WEB_MIXER}/include/SDL2
  LIBS "${PINBLOOM_WEB_MIXER}/lib/libSDL2_mixer.a;SDL2::SDL2")
pinbloom_web_target(pinbloom::bullet INCLUDES ${PINBLOOM_WEB_BULLET}/include/bullet
  LIBS "${PINBLOOM_WEB_BULLET}/lib/libBulletDynamics.a;${PINBLOOM_WEB_BULLET}/lib/libBulletCollision.a;${PINBLOOM_WEB_BULLET}/lib/libLinearMath.a")
pinbloom_web_target(SQLite::SQLite3 INCLUDES ${PINBLOOM_WEB_SQLITE}/include LIBS ${PINBLOOM_WEB_SQLITE}/lib/libsqlite3.a)
pinbloom_web_target(glm::glm INCLUDES ${web_headers})
pinbloom_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
pinbloom_web_target(fmt::fmt INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY)
pinbloom_web_target(spdlog::spdlog INCLUDES ${web_headers} LIBS fmt::fmt)
pinbloom_web_target(CLI11::CLI11 INCLUDES ${web_headers})
pinbloom_web_target(pinbloom::stb INCLUDES ${web_headers}/stb)
# The browser answers HTTP requests itself (emscripten_fetch) and the build has no threads.
pinbloom_web_target(CURL::libcurl)
pinbloom_web_target(Threads::Threads)

# libc++ 13 keeps coroutines in std::experimental; the shim folder lends them to std.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine
  "SHELL:-isystem ${PROJECT_SOURCE_DIR}/engine/platform/web/shim")
add_link_options(-fexceptions -mtail-call)
