; The Windows installer of Lumo Updater, made by makensis (Debian's nsis) in the Windows build:
;   cmake --build <build folder> --target windows-installer     (scripts/package-windows does it)
; dist/windows/CMakeLists.txt passes every name, version and path below as a define.
;
; It installs the program and the licence text for every user under Program Files, one Start-menu
; shortcut, and the entry under Windows' installed apps, all in 64-bit places. The uninstaller
; removes exactly what the installer made: it deletes the files by name and the folder only when
; it is left empty, so nothing a user put beside the program is ever deleted with it.

Unicode true
Target amd64-unicode
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!macro LumoRequireDefine name
  !ifndef ${name}
    !error "${name} is not defined: dist/windows/CMakeLists.txt passes it to makensis"
  !endif
!macroend
!insertmacro LumoRequireDefine APP_ID
!insertmacro LumoRequireDefine PRODUCT_NAME
!insertmacro LumoRequireDefine PUBLISHER
!insertmacro LumoRequireDefine COPYRIGHT
!insertmacro LumoRequireDefine VERSION
!insertmacro LumoRequireDefine PROGRAM
!insertmacro LumoRequireDefine CONSOLE_PROGRAM
!insertmacro LumoRequireDefine LICENCE
!insertmacro LumoRequireDefine ICON
!insertmacro LumoRequireDefine OUTFILE

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define PROGRAM_FILE "lumo-updater.exe"
; The same program for the console: "lumo-updater" typed at a command prompt finds it first.
!define CONSOLE_PROGRAM_FILE "lumo-updater.com"
!define LICENCE_FILE "copyright.txt"
!define UNINSTALLER_FILE "uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
!define DEFAULT_INSTDIR "$PROGRAMFILES64\${PRODUCT_NAME}"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_INSTDIR}"
BrandingText "${PRODUCT_NAME} ${VERSION}"

; The setup program's own file properties.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT_NAME} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

; ---- Pages

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- Install

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; A new version goes where the installed one is, unless /D= named another folder.
  ${If} $INSTDIR == "${DEFAULT_INSTDIR}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "${PRODUCT_NAME}" ProgramSection
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM_FILE}" "${PROGRAM}"
  File "/oname=${CONSOLE_PROGRAM_FILE}" "${CONSOLE_PROGRAM}"
  File "/oname=${LICENCE_FILE}" "${LICENCE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER_FILE}"

  ; Started in the program's folder (the output path above).
  CreateShortcut "${SHORTCUT}" "$INSTDIR\${PROGRAM_FILE}" "" "$INSTDIR\${PROGRAM_FILE}" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_FILE},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER_FILE}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER_FILE}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the installed-apps list expects.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; ---- Uninstall

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Uninstall"
  Delete "$INSTDIR\${PROGRAM_FILE}"
  Delete "$INSTDIR\${CONSOLE_PROGRAM_FILE}"
  Delete "$INSTDIR\${LICENCE_FILE}"
  Delete "$INSTDIR\${UNINSTALLER_FILE}"
  ; Without /r: a folder that still holds something of the user's stays.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
