; The Windows installer: for the current user only (no administrator), into
; %LOCALAPPDATA%\Programs\Windcourier, with a Start-menu entry and an
; uninstaller listed in the user's Apps list. Built by packaging/windows.cmake:
;   makensis -DVERSION=0.1 -DFILEVERSION=0.1.0.0 -DSOURCE=<folder> -DICON=<ico> -DOUTFILE=<exe>
;            [-DHOMEPAGE=<address>] windcourier.nsi
; The uninstaller keeps the user's settings unless told otherwise: it asks,
; and a silent uninstall removes them only with /REMOVESETTINGS.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT "Windcourier"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Windcourier"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The window class another copy of the program finds it by.
!define WINDOW_CLASS "Windcourier"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Windcourier"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FILEVERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "CompanyName" "The Windcourier developers"
VIAddVersionKey "LegalCopyright" "The Windcourier developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\windcourier.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Asks a running copy to close, so that its files can be replaced or removed,
; and waits up to five seconds for it to go.
!macro CloseRunningProgram un
Function ${un}CloseRunningProgram
  StrCpy $1 0
  loop:
    FindWindow $0 "${WINDOW_CLASS}"
    IntCmp $0 0 done
    SendMessage $0 ${WM_CLOSE} 0 0
    Sleep 250
    IntOp $1 $1 + 1
    IntCmp $1 20 done loop done
  done:
FunctionEnd
!macroend
!insertmacro CloseRunningProgram ""
!insertmacro CloseRunningProgram "un."

Section "Windcourier"
  SetShellVarContext current
  Call CloseRunningProgram
  SetOutPath "$INSTDIR"
  File "${SOURCE}/windcourier.exe"
  File "${SOURCE}/http.dll"
  File "${SOURCE}/README.txt"
  File "${SOURCE}/windcourier.sample.ini"
  SetOutPath "$INSTDIR\Data"
  File "${SOURCE}/Data/*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Windcourier.lnk" "$INSTDIR\windcourier.exe" "" "$INSTDIR\windcourier.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Windcourier developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\windcourier.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  !ifdef HOMEPAGE
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  !endif
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; What the program writes for the user, in the program's folder (where it can
; write there) and in the user's own folders.
!macro RemoveSettingsIn folder
  Delete "${folder}\settings.bin"
  Delete "${folder}\permanent.bin"
  Delete "${folder}\announced.bin"
  Delete "${folder}\data.bin"
  Delete "${folder}\oauth.bin"
  Delete "${folder}\windcourier.ini"
  Delete "${folder}\windcourier.log"
  Delete "${folder}\windcourier.log.1"
  Delete "${folder}\atom"
  Delete "${folder}\atom.part"
  Delete "${folder}\site.php"
  Delete "${folder}\site.php.part"
!macroend

Section "Uninstall"
  SetShellVarContext current
  Call un.CloseRunningProgram
  Delete "$SMPROGRAMS\Windcourier.lnk"
  Delete "$INSTDIR\windcourier.exe"
  Delete "$INSTDIR\http.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\windcourier.sample.ini"
  RMDir /r "$INSTDIR\Data"
  Delete "$INSTDIR\uninstall.exe"
  ; The one-copy lock holds nothing once the program has ended.
  Delete "$INSTDIR\windcourier.lock"
  Delete "$APPDATA\Windcourier\windcourier.lock"
  ; Start at log-on points at the program just removed.
  DeleteRegValue HKCU "${RUN_KEY}" "Windcourier"

  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVESETTINGS" $1
  IfErrors 0 remove
  IfSilent keep
  MessageBox MB_YESNO|MB_ICONQUESTION "Remove your Windcourier settings and mail account too?$\n$\nChoose No to keep them for a later installation." /SD IDNO IDNO keep
  remove:
    !insertmacro RemoveSettingsIn "$INSTDIR"
    !insertmacro RemoveSettingsIn "$APPDATA\Windcourier"
    !insertmacro RemoveSettingsIn "$LOCALAPPDATA\Windcourier"
    RMDir "$APPDATA\Windcourier"
    RMDir "$LOCALAPPDATA\Windcourier"
  keep:
  ; The folder goes when nothing of the user's is left in it.
  RMDir "$INSTDIR"
  ; Last, so that the Apps list names the program until it is gone.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
