# What `cmake --install` puts in the prefix: the binary and the social server (korvane-social-server), the
# desktop entry (the window's class is "korvane"), the icon in the hicolor theme's sizes, drawn at build time
# by the game's own code (app/tools/WriteIcons.cpp), the AppStream metadata, and the license of the font built
# into the binary.
include(GNUInstallDirs)

function(korvane_install)
  set(desktop "${CMAKE_SOURCE_DIR}/content/desktop")
  set(icons "${CMAKE_BINARY_DIR}/icons/hicolor")

  add_executable(korvane-icons "${CMAKE_SOURCE_DIR}/app/tools/WriteIcons.cpp")
  target_compile_options(korvane-icons PRIVATE ${KORVANE_WARNINGS})
  target_link_libraries(korvane-icons PRIVATE ${KORVANE_TOP_LIBRARY})
  set(drawn "")
  foreach(size IN ITEMS 16 32 48 64 128 256)  # content::GameIcon::kThemeSizes
    list(APPEND drawn "${icons}/${size}x${size}/apps/korvane.png")
  endforeach()
  add_custom_command(
    OUTPUT ${drawn}
    COMMAND korvane-icons "${icons}"
    DEPENDS korvane-icons
    COMMENT "Drawing the icon"
    VERBATIM)
  add_custom_target(korvane_icons ALL DEPENDS ${drawn})

  configure_file("${desktop}/com.velmora.korvane.metainfo.xml.in"
                 "${CMAKE_BINARY_DIR}/com.velmora.korvane.metainfo.xml" @ONLY)

  install(TARGETS korvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${desktop}/com.velmora.korvane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(DIRECTORY "${icons}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
  install(FILES "${CMAKE_BINARY_DIR}/com.velmora.korvane.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
  install(FILES "${KORVANE_FONT_LICENSE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/korvane" RENAME fonts-copyright)
endfunction()

# The social server is installed beside the game (its folder calls this once its target exists).
function(korvane_install_social_server)
  install(TARGETS korvane-social-server RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endfunction()
