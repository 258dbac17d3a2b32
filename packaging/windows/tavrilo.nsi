; The Windows installer: per machine under Program Files, a Start-menu entry, an optional desktop
; shortcut and an uninstaller. makensis -DVERSION=x.y.z -DSTAGE=<program folder> -DOUTFILE=<exe>
; Silent: setup.exe /S [/D=C:\folder]; uninstall.exe /S.
; A 64-bit installer: the program is 64-bit, and so it runs where only 64-bit Wine is.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define APPNAME "Tavrilo"
!define SHORTCUT "Tavrilo软件"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrilo"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${APPNAME}"
InstallDirRegKey HKLM "${UNINSTKEY}" "InstallLocation"
BrandingText "${APPNAME} ${VERSION}"

!define MUI_ICON "${STAGE}\tavrilo.ico"
!define MUI_UNICON "${STAGE}\tavrilo.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrilo.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Tavrilo 主程序" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\tavrilo.exe" "" "$INSTDIR\tavrilo.exe" 0
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\tavrilo.exe"
    WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section "桌面快捷方式" SecDesktop
    CreateShortCut "$DESKTOP\${SHORTCUT}.lnk" "$INSTDIR\tavrilo.exe" "" "$INSTDIR\tavrilo.exe" 0
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "程序、它的设置文件 Time.ini 和所需的库。"
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "在桌面上放一个“${SHORTCUT}”快捷方式。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Each user's own settings copy and journal (under %LOCALAPPDATA%) stay: they are the user's.
Section "Uninstall"
    Delete "$DESKTOP\${SHORTCUT}.lnk"
    Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
    RMDir /r "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
