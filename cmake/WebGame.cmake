# The game as a web page (the browser build, configured by the "web" preset through emcmake):
# build/web/springshot.js, springshot.wasm and springshot.data (the packed assets, icon atlas and
# interface fonts), with our own index.html, its script and icon beside them. scripts/web.sh
# builds it.

# The browser's C++ library has coroutines only under std::experimental; web/include gives them
# their standard names.
target_include_directories(springshot_base INTERFACE "${CMAKE_SOURCE_DIR}/web/include")

# The icon atlas is made by the desktop tree's own tool (scripts/web.sh builds its icon_atlas
# target into build/web-host).
set(SPRINGSHOT_WEB_ICONS "${CMAKE_SOURCE_DIR}/build/web-host/icons" CACHE PATH
  "The folder holding icons.png and icons.json")
if(NOT EXISTS "${SPRINGSHOT_WEB_ICONS}/icons.json")
  message(FATAL_ERROR "No icon atlas in ${SPRINGSHOT_WEB_ICONS}; scripts/web.sh makes it")
endif()

add_executable(springshot web/main.cpp)
# The commit, as the desktop's --version names it.
springshot_build_commit(springshot)
springshot_link_modules(springshot app platform/web)
target_link_libraries(springshot PRIVATE CLI11::CLI11)
set_target_properties(springshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# What the page packs: the same Resources as the desktop's assets, the atlas and the fonts, at
# the paths the game looks in (its assets folder, "icons" beside the executable, the fonts).
set(web_packed
  "--preload-file=${SPRINGSHOT_ASSETS_DIR}/Resources@/assets/Resources"
  "--preload-file=${SPRINGSHOT_WEB_ICONS}/icons.png@/icons/icons.png"
  "--preload-file=${SPRINGSHOT_WEB_ICONS}/icons.json@/icons/icons.json"
  "--preload-file=${SPRINGSHOT_WEB_PREFIX}/fonts@/fonts")
target_link_options(springshot PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  -sDISABLE_EXCEPTION_CATCHING=0
  # The page's script starts the game once the stored data is loaded (web/page.js).
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS']"
  -sMODULARIZE=0
  ${web_packed})

# The page around the game: our own index.html, its script, style and icon.
set(web_page_files index.html page.js page.css)
foreach(file IN LISTS web_page_files)
  configure_file("${CMAKE_SOURCE_DIR}/web/${file}" "${CMAKE_BINARY_DIR}/${file}" COPYONLY)
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/packaging/springshot.svg" "${CMAKE_BINARY_DIR}/icon.svg"
  COPYONLY)
