# All third-party packages are found once here; modules link the targets below.
if(EMSCRIPTEN)
  include(WebDependencies)
  return()
endif()
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CURL REQUIRED)

# Bullet's CMake config points at a wrong include dir; module mode is reliable.
find_package(Bullet REQUIRED)
if(NOT TARGET pinbloom::bullet)
  add_library(pinbloom::bullet INTERFACE IMPORTED)
  set_target_properties(pinbloom::bullet PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${BULLET_INCLUDE_DIRS}"
    INTERFACE_LINK_LIBRARIES "${BULLET_LIBRARIES}")
endif()

if(NOT TARGET pinbloom::stb)
  add_library(pinbloom::stb INTERFACE IMPORTED)
  set_target_properties(pinbloom::stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES /usr/include/stb)
endif()

if(PINBLOOM_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(PINBLOOM_BENCH)
  find_package(benchmark REQUIRED)
endif()
