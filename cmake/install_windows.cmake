# Installing the Windows editor and packaging it with `cpack`: an NSIS installer (a Start-menu
# entry with the editor's icon, and an uninstaller) and a portable zip. The programs go to
# the top of the install folder, where the game, vorrin2.exe, is put beside them.
install(TARGETS vorrin-tarvo RUNTIME DESTINATION .)
if(TARGET vorrin-level)
    install(TARGETS vorrin-level RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)

set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME vorrin-tarvo)
set(CPACK_PACKAGE_VENDOR "${VORRIN_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Level editor for a tile-maze arcade game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vorrin Tarvo")
# The tests name the installer too (include(CPack) leaves CPACK_PACKAGE_FILE_NAME changed).
set(VORRIN_WINDOWS_PACKAGE vorrin-tarvo-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_FILE_NAME ${VORRIN_WINDOWS_PACKAGE})
set(CPACK_STRIP_FILES ON)
# Start menu: "Vorrin Tarvo" starts the editor; CPack adds the uninstaller's entry.
set(CPACK_PACKAGE_EXECUTABLES vorrin-tarvo "Vorrin Tarvo")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_PACKAGE_NAME "Vorrin Tarvo")
set(CPACK_NSIS_DISPLAY_NAME "Vorrin Tarvo")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/model/art/editor.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/model/art/editor.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME vorrin-tarvo.exe)
# The NSIS lines below are written as NSIS reads them, backslashes and all.
set(CPACK_VERBATIM_VARIABLES ON)
# A new version goes where the installed one is (the folder the installer keeps under
# Software\<vendor>), so it replaces it in place: one entry, one Start-menu shortcut. /D still
# chooses.
set(vorrin_key "Software\\${CPACK_PACKAGE_VENDOR}\\${CPACK_PACKAGE_INSTALL_DIRECTORY}")
set(CPACK_NSIS_DEFINES "Target amd64-unicode
InstallDirRegKey HKLM \"${vorrin_key}\" \"\"
!include FileFunc.nsh")
set(vorrin_uninstall_key
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_DIRECTORY}")
# "Open with" offers the editor for text files (the desktop entry's MimeType on Linux), and the
# list of installed programs shows the size of the folder.
set(vorrin_application "Software\\Classes\\Applications\\vorrin-tarvo.exe")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  \${GetSize} \"$INSTDIR\" \"/S=0K\" $0 $1 $2
  WriteRegDWORD SHCTX \"${vorrin_uninstall_key}\" \"EstimatedSize\" $0
  WriteRegStr SHCTX \"${vorrin_application}\" \"FriendlyAppName\" \"Vorrin Tarvo\"
  WriteRegStr SHCTX \"${vorrin_application}\\SupportedTypes\" \".txt\" \"\"
  WriteRegStr SHCTX \"${vorrin_application}\\shell\\open\\command\" \"\" '\"$INSTDIR\\vorrin-tarvo.exe\" \"%1\"'
")
# Uninstalling leaves what is the user's: levels in the folder (the folder stays when it holds
# any) and the editor's own setting under HKEY_CURRENT_USER.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"${vorrin_application}\"
  DeleteRegKey SHCTX \"${vorrin_key}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
")
include(CPack)
