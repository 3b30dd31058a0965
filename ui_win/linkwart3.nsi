; The installer of Linkwart 3 for Windows: the program and its German README
; into the programs folder, an entry in the start menu, and an uninstaller
; that Windows' list of programs knows. scripts/build-windows.sh runs it with
; VERSION, STAGE (the folder it packed the zip from) and OUTFILE.
Unicode true
; 64-bit like the program: it runs where the program runs, Wine's 64-bit-only
; builds included.
Target amd64-unicode

Name "Linkwart 3"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Linkwart 3"
RequestExecutionLevel admin
LoadLanguageFile "${NSISDIR}\Contrib\Language files\German.nlf"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Linkwart3"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${STAGE}\linkwart3.exe"
  File "${STAGE}\LIESMICH.txt"
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Linkwart 3.lnk" "$INSTDIR\linkwart3.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Linkwart 3"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Linkwart 3.lnk"
  Delete "$INSTDIR\linkwart3.exe"
  Delete "$INSTDIR\LIESMICH.txt"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
