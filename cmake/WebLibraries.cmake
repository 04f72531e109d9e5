# The browser build's backends under the desktop build's target names, from the prefix that
# scripts/web-deps.sh fills (static WebAssembly libraries, the header-only libraries and the
# interface fonts). OpenAL is emscripten's own, on the page's Web Audio.
set(SPRINGSHOT_WEB_PREFIX "$ENV{SPRINGSHOT_WEB_PREFIX}" CACHE PATH
  "The prefix scripts/web-deps.sh built the WebAssembly libraries into")
if(NOT EXISTS "${SPRINGSHOT_WEB_PREFIX}/.built-headers")
  message(FATAL_ERROR "SPRINGSHOT_WEB_PREFIX (\"${SPRINGSHOT_WEB_PREFIX}\") holds no libraries "
    "built by scripts/web-deps.sh; build the page with scripts/web.sh")
endif()
set(web_include "${SPRINGSHOT_WEB_PREFIX}/include")
set(web_lib "${SPRINGSHOT_WEB_PREFIX}/lib")

#   springshot_web_library(TARGET [INCLUDE dir...] [DEFINE def...] [LIBS file...])
# an interface target standing for a library of the desktop build.
function(springshot_web_library target)
  cmake_parse_arguments(LIB "" "" "INCLUDE;DEFINE;LIBS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  if(LIB_INCLUDE)
    target_include_directories(${target} SYSTEM INTERFACE ${LIB_INCLUDE})
  endif()
  if(LIB_DEFINE)
    target_compile_definitions(${target} INTERFACE ${LIB_DEFINE})
  endif()
  foreach(file IN LISTS LIB_LIBS)
    if(NOT EXISTS "${web_lib}/${file}")
      message(FATAL_ERROR "${web_lib}/${file} is missing; run scripts/web-deps.sh again")
    endif()
    target_link_libraries(${target} INTERFACE "${web_lib}/${file}")
  endforeach()
endfunction()

springshot_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
# fmt compiled into each file that uses it: no separate library to build.
springshot_web_library(fmt::fmt INCLUDE ${web_include} DEFINE FMT_HEADER_ONLY)
springshot_web_library(glm::glm INCLUDE ${web_include})
springshot_web_library(CLI11::CLI11 INCLUDE ${web_include})
springshot_web_library(SQLite::SQLite3 INCLUDE ${web_include} LIBS libsqlite3.a)
springshot_web_library(OpenSSL::Crypto INCLUDE ${web_include} LIBS libcrypto.a)
springshot_web_library(Freetype::Freetype INCLUDE ${web_include}/freetype2 LIBS libfreetype.a)
# Bullet's headers are included as <btBulletDynamicsCommon.h>, as with Debian's bullet.pc.
springshot_web_library(PkgConfig::BULLET INCLUDE ${web_include}/bullet
  LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
springshot_web_library(PkgConfig::SNDFILE INCLUDE ${web_include}
  LIBS libsndfile.a libvorbisenc.a libvorbisfile.a libvorbis.a libFLAC.a libopus.a libogg.a)
springshot_web_library(PkgConfig::OPENAL)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(springshot_stb INTERFACE)
target_include_directories(springshot_stb SYSTEM INTERFACE ${web_include})


# The game catches exceptions (JSON it reads, its command line); emscripten leaves them out
# unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The routines' coroutines hand over to each other by tail calls.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
