# Where the programs, the sample pages, the desktop entry and the icon go.
#
# The load dialog opens in the program's folder, so `examtext` gets a folder
# of its own (libexec/examtext) with the sample pages beside it, and bin/
# holds a relative symbolic link to it. The program's folder is that of the
# resolved executable, so starting it through the link still lands there.
# `examtext-cli` opens no dialog and goes straight into bin/.
include(GNUInstallDirs)

file(GLOB EXAMTEXT_SAMPLE_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*.html)
set(EXAMTEXT_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/examtext)

if(TARGET examtext)
  # The built program finds the samples beside it too, so `make run` shows them.
  add_custom_target(examtext_samples ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:examtext>
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${EXAMTEXT_SAMPLE_PAGES} $<TARGET_FILE_DIR:examtext>
    DEPENDS ${EXAMTEXT_SAMPLE_PAGES}
    COMMENT "Copying the sample pages beside examtext"
    VERBATIM)
  add_dependencies(examtext examtext_samples)

  install(TARGETS examtext RUNTIME DESTINATION ${EXAMTEXT_PROGRAM_DIR})
  install(FILES ${EXAMTEXT_SAMPLE_PAGES} DESTINATION ${EXAMTEXT_PROGRAM_DIR})

  # Made in the build tree and installed as a file, so the link is listed in
  # install_manifest.txt like everything else.
  file(RELATIVE_PATH link_target ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBEXECDIR}/examtext/examtext)
  set(link ${CMAKE_BINARY_DIR}/install-links/examtext)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
  file(CREATE_LINK ${link_target} ${link} SYMBOLIC)
  install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})

  install(FILES ${PROJECT_SOURCE_DIR}/app/examtext.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/app/examtext.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

if(TARGET examtext-cli)
  install(TARGETS examtext-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# What a desktop shows of the program: the icon at the sizes of the hicolor
# theme, the AppStream metadata (its id and homepage are the published
# project's: set them where it is published), and the manual pages.
set(EXAMTEXT_APP_ID org.example.examtext CACHE STRING "The AppStream component id (reverse DNS)")
set(EXAMTEXT_HOMEPAGE https://example.org/examtext CACHE STRING "The project's homepage, where docs/window.png is found")
if(TARGET examtext)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/icons/examtext-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME examtext.png)
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/app/examtext.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/metainfo/${EXAMTEXT_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/metainfo/${EXAMTEXT_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

set(EXAMTEXT_MAN_DIR ${CMAKE_BINARY_DIR}/man)  # the tests read them there too
foreach(page examtext examtext-cli)
  if(TARGET ${page})
    configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.in ${EXAMTEXT_MAN_DIR}/${page}.1 @ONLY)
    install(FILES ${EXAMTEXT_MAN_DIR}/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The sample pages with the text they give, as documentation too.
install(FILES ${EXAMTEXT_SAMPLE_PAGES} ${PROJECT_SOURCE_DIR}/samples/expected-output.txt
        ${PROJECT_SOURCE_DIR}/samples/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/samples)
