; The Windows installer: for the current user into %LOCALAPPDATA%\Programs\Tavrilo when it runs
; without administrator rights (an office machine's typist), for all users under Program Files
; when elevated; a Start-menu entry, an optional desktop shortcut, the recordings' file types
; under 打开方式 and an uninstaller, all of them the user's own or the machine's by that choice.
; makensis -DVERSION=x.y.z -DSTAGE=<program folder> -DOUTFILE=<exe>
; Silent: setup.exe /S [/CurrentUser | /AllUsers] [/D=C:\folder]; uninstall.exe /S.
; A 64-bit installer: the program is 64-bit, and so it runs where only 64-bit Wine is.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define APPNAME "Tavrilo"
!define SHORTCUT "Tavrilo软件"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrilo"
!define PROGID "Tavrilo.Recording"
!define APPKEY "Software\Classes\Applications\tavrilo.exe"

; An administrator is asked to elevate (and may still choose an install of their own alone);
; anyone else installs for their own account without being asked.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APPNAME}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
; /AllUsers without the rights is refused (Quit: exit code 2), without waiting for a click when
; silent (the header's message box has no silent answer of its own; the closing quote lends one).
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE '您没有管理员权限，不能为本机所有用户安装 $(^Name)。" /SD "IDOK'
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "${APPNAME} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APPNAME} ${VERSION}"

!define MUI_ICON "${STAGE}\tavrilo.ico"
!define MUI_UNICON "${STAGE}\tavrilo.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrilo.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; The recordings Explorer offers Tavrilo for: the common audio and video files that the player's
; FFmpeg reads. ${DO} is called with each extension.
!macro ForEachRecordingType DO
    !insertmacro ${DO} ".mp3"
    !insertmacro ${DO} ".wav"
    !insertmacro ${DO} ".wma"
    !insertmacro ${DO} ".m4a"
    !insertmacro ${DO} ".aac"
    !insertmacro ${DO} ".flac"
    !insertmacro ${DO} ".ogg"
    !insertmacro ${DO} ".oga"
    !insertmacro ${DO} ".opus"
    !insertmacro ${DO} ".amr"
    !insertmacro ${DO} ".ape"
    !insertmacro ${DO} ".aif"
    !insertmacro ${DO} ".aiff"
    !insertmacro ${DO} ".wv"
    !insertmacro ${DO} ".mka"
    !insertmacro ${DO} ".mp4"
    !insertmacro ${DO} ".m4v"
    !insertmacro ${DO} ".mov"
    !insertmacro ${DO} ".3gp"
    !insertmacro ${DO} ".avi"
    !insertmacro ${DO} ".wmv"
    !insertmacro ${DO} ".asf"
    !insertmacro ${DO} ".mkv"
    !insertmacro ${DO} ".webm"
    !insertmacro ${DO} ".flv"
    !insertmacro ${DO} ".mpg"
    !insertmacro ${DO} ".mpeg"
    !insertmacro ${DO} ".ts"
    !insertmacro ${DO} ".mts"
    !insertmacro ${DO} ".m2ts"
!macroend

; Offered under 打开方式, never made the default: Windows leaves that choice to the user.
!macro OfferType EXT
    WriteRegStr SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
    WriteRegStr SHCTX "${APPKEY}\SupportedTypes" "${EXT}" ""
!macroend

; Only Tavrilo's own value goes; a key is removed only when nothing else is left in it.
!macro WithdrawType EXT
    DeleteRegValue SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}\OpenWithProgids"
    DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}"
!macroend

; The per-user mode's folder and registry follow from the rights; a folder given with /D= wins.
Function .onInit
    SetRegView 64
    StrCpy $0 $INSTDIR
    !insertmacro MULTIUSER_INIT
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

; The uninstaller removes what its own installation made: the mode whose uninstall entry names
; its folder, whoever runs it.
Function un.onInit
    SetRegView 64
    !insertmacro MULTIUSER_UNINIT
    ; Compared in their short forms: the uninstaller may be started by a short path.
    GetFullPathName /SHORT $2 $INSTDIR
    ReadRegStr $0 HKCU "${UNINSTKEY}" "InstallLocation"
    GetFullPathName /SHORT $0 $0
    ReadRegStr $1 HKLM "${UNINSTKEY}" "InstallLocation"
    GetFullPathName /SHORT $1 $1
    ${If} $0 != ""
    ${AndIf} $0 == $2
        Call un.MultiUser.InstallMode.CurrentUser
    ${ElseIf} $1 != ""
    ${AndIf} $1 == $2
        ${If} $MultiUser.Privileges != "Admin"
        ${AndIf} $MultiUser.Privileges != "Power"
            MessageBox MB_OK|MB_ICONSTOP "${APPNAME} 是为本机所有用户安装的，卸载它需要管理员权限。" /SD IDOK
            Quit
        ${EndIf}
        Call un.MultiUser.InstallMode.AllUsers
    ${EndIf}
FunctionEnd

Section "Tavrilo 主程序" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r /x Time.ini "${STAGE}\*.*"
    ; An update keeps the settings as they are: a per-user install's user changes them here.
    SetOverwrite off
    File "${STAGE}\Time.ini"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortCut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\tavrilo.exe" "" "$INSTDIR\tavrilo.exe" 0
    ; SHCTX is HKCU or HKLM, as MultiUser set the shell's context.
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\tavrilo.exe"
    WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1

    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "录音文件"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\tavrilo.exe",0'
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\tavrilo.exe" "%1"'
    WriteRegStr SHCTX "${APPKEY}" "FriendlyAppName" "${APPNAME}"
    WriteRegStr SHCTX "${APPKEY}\DefaultIcon" "" '"$INSTDIR\tavrilo.exe",0'
    WriteRegStr SHCTX "${APPKEY}\shell\open\command" "" '"$INSTDIR\tavrilo.exe" "%1"'
    !insertmacro ForEachRecordingType OfferType
    ; Explorer reads the associations again (SHCNE_ASSOCCHANGED).
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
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
    !insertmacro ForEachRecordingType WithdrawType
    DeleteRegKey SHCTX "${APPKEY}"
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegKey SHCTX "${UNINSTKEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
