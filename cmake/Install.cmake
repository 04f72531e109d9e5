# What makes the game a desktop program: where each executable finds the assets, the commit
# in --version, the icons, `cmake --install` and the packages (scripts/package.sh).
#
# Installed (and in the packages) the game is laid out as
#   bin/springshot
#   share/springshot/Resources/...                      the assets
#   share/applications/com.pimgames.springshot.desktop
#   share/icons/hicolor/{scalable,NxN}/apps/com.pimgames.springshot.{svg,png}
#   share/metainfo/com.pimgames.springshot.metainfo.xml
#   share/doc/springshot/{copyright,changelog.gz}
#   share/man/man6/springshot.6.gz
# and the executable finds its assets as ../share/springshot from its own folder, so the tree
# runs from any prefix and from wherever the archive is unpacked.
include(GNUInstallDirs)

set(SPRINGSHOT_APP_ID "com.pimgames.springshot")
set(SPRINGSHOT_HOMEPAGE "https://springshot.example" CACHE STRING
  "The game's web page; the store listing's screenshots are under /screenshots")
set(SPRINGSHOT_MAINTAINER "Springshot developers <developers@springshot.example>" CACHE STRING
  "Maintainer of the Debian package")
set(SPRINGSHOT_COMMIT "" CACHE STRING "Commit of a build outside git (default: asked from git)")

# In the build tree the executables find the source tree's assets through a one-line file
# beside it (never installed).
foreach(target springshot springshot_game_data_tests springshot_bench)
  if(TARGET ${target})
    file(GENERATE OUTPUT "$<TARGET_FILE_DIR:${target}>/springshot-assets.txt"
      CONTENT "${SPRINGSHOT_ASSETS_DIR}\n")
  endif()
endforeach()

# The commit for --version, asked from git on every build (only a new commit recompiles).
springshot_build_commit(springshot)
# A crash's call stack names the game's functions (their symbols are exported).
set_target_properties(springshot PROPERTIES ENABLE_EXPORTS ON)

# The icons: the drawing as it is, and PNGs of every hicolor size rasterised from it. The
# window takes the 128 pixel one (build tree: icons/ beside the executable; installed: the
# hicolor theme).
find_program(SPRINGSHOT_RSVG_CONVERT rsvg-convert)
if(NOT SPRINGSHOT_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian: librsvg2-bin) is needed to draw the icons; "
    "scripts/install-deps.sh installs it")
endif()
set(SPRINGSHOT_ICON_SVG "${CMAKE_SOURCE_DIR}/packaging/springshot.svg")
set(SPRINGSHOT_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_pngs "")
foreach(size IN LISTS SPRINGSHOT_ICON_SIZES)
  set(dir "${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps")
  set(png "${dir}/${SPRINGSHOT_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${SPRINGSHOT_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${SPRINGSHOT_ICON_SVG}"
    DEPENDS "${SPRINGSHOT_ICON_SVG}"
    VERBATIM)
  list(APPEND icon_pngs "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# The store listing and the Debian changelog, with this build's version.
configure_file("${CMAKE_SOURCE_DIR}/packaging/${SPRINGSHOT_APP_ID}.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/packaging/${SPRINGSHOT_APP_ID}.metainfo.xml" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/changelog.in"
  "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)
set(SPRINGSHOT_CHANGELOG_GZ "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
find_program(SPRINGSHOT_GZIP gzip REQUIRED)
add_custom_command(OUTPUT "${SPRINGSHOT_CHANGELOG_GZ}"
  COMMAND ${SPRINGSHOT_GZIP} -9nf "${CMAKE_BINARY_DIR}/packaging/changelog"
          -c > "${SPRINGSHOT_CHANGELOG_GZ}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog.in"
  VERBATIM)
set(SPRINGSHOT_MAN_GZ "${CMAKE_BINARY_DIR}/packaging/springshot.6.gz")
add_custom_command(OUTPUT "${SPRINGSHOT_MAN_GZ}"
  COMMAND ${SPRINGSHOT_GZIP} -9nf "${CMAKE_SOURCE_DIR}/packaging/springshot.6"
          -c > "${SPRINGSHOT_MAN_GZ}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/springshot.6"
  VERBATIM)
add_custom_target(springshot_desktop_files ALL
  DEPENDS ${icon_pngs} "${SPRINGSHOT_CHANGELOG_GZ}" "${SPRINGSHOT_MAN_GZ}")
add_dependencies(springshot springshot_desktop_files)

install(TARGETS springshot RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The icon atlas made at build time, beside the assets (IconAtlas finds it from the executable).
install(FILES "${SPRINGSHOT_ICON_DIR}/icons.png" "${SPRINGSHOT_ICON_DIR}/icons.json"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/springshot/icons")
install(DIRECTORY "${SPRINGSHOT_ASSETS_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/springshot"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/${SPRINGSHOT_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${SPRINGSHOT_ICON_SVG}" RENAME "${SPRINGSHOT_APP_ID}.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${SPRINGSHOT_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/copyright" "${SPRINGSHOT_CHANGELOG_GZ}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/springshot")
install(FILES "${SPRINGSHOT_MAN_GZ}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# Packages: a .deb depending on the run-time libraries the executable links (found by
# dpkg-shlibdeps) plus what it opens at run time, and a .tar.gz of the same tree.
set(CPACK_PACKAGE_NAME "springshot")
set(CPACK_PACKAGE_VENDOR "Pim Games")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "casual 3D racing-and-dunking game on trampolines")
set(CPACK_PACKAGE_DESCRIPTION
  "Racers bounce from trampoline to trampoline along parallel lanes and move on\n only by dunking a basketball into their own lane's basket. Campaign levels on\n three tracks, gems, chests, a daily reward, a lucky wheel and challenges.")
set(CPACK_PACKAGE_CONTACT "${SPRINGSHOT_MAINTAINER}")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "springshot-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# Debian's section "games" means an executable in /usr/games; this one lives in bin/ like in the
# archive, where it finds ../share/springshot, so the package is filed under "misc".
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SPRINGSHOT_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# OpenGL and EGL are opened by libepoxy at run time, the font is looked up through fontconfig,
# and FFmpeg's libraries are opened when the first promotion video plays (so dpkg-shlibdeps does
# not see them): Debian names their packages by the library and its major version.
set(springshot_video_packages "")
foreach(lib libavformat libavcodec libswscale libavutil)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_${lib}_VERSION}")
  if(NOT major)
    message(FATAL_ERROR "No version of ${lib} from pkg-config for the package's dependencies")
  endif()
  list(APPEND springshot_video_packages "${lib}${major}")
endforeach()
list(JOIN springshot_video_packages ", " springshot_video_depends)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-dejavu-core, libgl1, libegl1, ${springshot_video_depends}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
include(CPack)
