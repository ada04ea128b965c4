; The setup program of Horalign: a per-machine install into Program Files, a Start-menu
; shortcut, an entry in the list of installed programs, and the clock service as an option.
; The uninstaller takes all of it away again and asks whether to keep the user's settings.
;
;   makensis -DVERSION=<major.minor.patch> -DSTAGE=<staged files> -DICON=<icon>
;            -DOUTFILE=<setup.exe> horalign.nsi        (installer/make-package does this)
;
; Run silently with /S (the defaults: the clock service on); /D=<folder> chooses the folder.

!ifndef VERSION | STAGE | ICON | OUTFILE
  !error "VERSION, STAGE, ICON and OUTFILE must be defined (see installer/make-package)"
!endif

Unicode true
; The programs are 64-bit; so is their setup program, which then sees the 64-bit registry
; and Program Files folder without redirection.
Target amd64-unicode
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Horalign"
!define PUBLISHER "VRT Technology"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Horalign"
!define SETTINGS_KEY "Software\Horalix\G_r"
!define SETTINGS_PARENT "Software\Horalix"
!define SERVICE_NAME "HoralignClock"
!define SERVICE_KEY "System\CurrentControlSet\Services\${SERVICE_NAME}"
; The main window: the toolkit's form class with the program's title.
!define MAIN_CLASS "TForm"
!define MAIN_TITLE "Horalign"
; How long a running Horalign is given to close, in quarter seconds.
!define CLOSE_WAIT_QUARTERS 40

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; An installed Horalign is upgraded where it is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
; The progress pages stay until Next or Close, so that what was done (the clock service's
; registration above all) can be read.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN "$INSTDIR\horalign.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Horalign"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licence.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- shared by the setup program and the uninstaller ----

; Asks a running Horalign to close (WM_CLOSE to its main window) and waits for it. When it
; stays, says so and offers to try again; cancelling (and a silent run) stops here.
!macro CLOSE_RUNNING_HORALIGN un
Function ${un}CloseRunningHoralign
  Push $0
  Push $1
  FindWindow $0 "${MAIN_CLASS}" "${MAIN_TITLE}"
  ${If} $0 = 0
    Pop $1
    Pop $0
    Return
  ${EndIf}
  DetailPrint "Asking the running Horalign to close..."
  ${Do}
    StrCpy $1 0
    ${Do}
      FindWindow $0 "${MAIN_CLASS}" "${MAIN_TITLE}"
      ${If} $0 = 0
        DetailPrint "Horalign has closed."
        Pop $1
        Pop $0
        Return
      ${EndIf}
      SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
      Sleep 250
      IntOp $1 $1 + 1
    ${LoopUntil} $1 >= ${CLOSE_WAIT_QUARTERS}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Horalign is running and did not close when asked.$\r$\n$\r$\nClose Horalign (its window, or $\"Close Horalign$\" in the menu of its icon in the notification area), then choose Retry. Cancel stops here." \
      /SD IDCANCEL IDRETRY +2
    ${Break}
  ${Loop}
  DetailPrint "Horalign is still running; nothing was changed."
  SetErrorLevel 3
  Abort "Horalign is still running."
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_HORALIGN ""
!insertmacro CLOSE_RUNNING_HORALIGN "un."

; Stops and removes the registered clock service with the program it was registered with
; (which waits for the service to stop), so that its file can be replaced or removed. The
; exit status of that program in $0, 0 when no service was registered.
!macro REMOVE_CLOCK_SERVICE un
Function ${un}RemoveClockService
  Push $1
  Push $2
  StrCpy $0 0
  ReadRegStr $1 HKLM "${SERVICE_KEY}" "ImagePath"
  ${If} $1 != ""
    ; The registered command line is the program's path in quotes.
    StrCpy $2 $1 1
    ${If} $2 == '"'
      StrCpy $1 $1 "" 1
      StrCpy $1 $1 -1
    ${EndIf}
    ${If} ${FileExists} $1
      DetailPrint "Stopping and removing the clock service..."
      nsExec::ExecToLog '"$1" uninstall'
      Pop $0
    ${Else}
      DetailPrint "Removing the clock service, whose program $1 is gone..."
      nsExec::ExecToLog '"$SYSDIR\sc.exe" delete ${SERVICE_NAME}'
      Pop $0
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro REMOVE_CLOCK_SERVICE ""
!insertmacro REMOVE_CLOCK_SERVICE "un."

; ---- setup ----

Section "Horalign (required)" SecProgram
  SectionIn RO
  Call CloseRunningHoralign
  Call RemoveClockService
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP "The running clock service could not be stopped, so its program cannot be replaced. Stop $\"Horalign Clock Service$\" and run the setup again." /SD IDOK
    SetErrorLevel 4
    Abort "The clock service could not be stopped."
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${STAGE}\horalign.exe"
  File "${STAGE}\horalign-query.exe"
  File "${STAGE}\horalign-service.exe"
  File "${STAGE}\readme.txt"
  File "${STAGE}\licence.txt"
  SetOutPath "$INSTDIR\Help"
  File "${STAGE}\Help\HORALIGN.HLP"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The installing user's Startup folder, where Horalign puts its start-with-Windows
  ; shortcut: the uninstaller removes that shortcut when it still points here.
  SetShellVarContext current
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallingUserStartup" "$SMSTARTUP"
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\horalign.exe" "" "$INSTDIR\horalign.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\horalign.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Clock service (registered and started)" SecService
  DetailPrint "Registering the clock service..."
  nsExec::ExecToLog '"$INSTDIR\horalign-service.exe" install'
  Pop $0
  ${If} $0 == 0
    DetailPrint "Starting the clock service..."
    nsExec::ExecToLog '"$SYSDIR\sc.exe" start ${SERVICE_NAME}'
    Pop $0
  ${EndIf}
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "The clock service could not be registered or started (status $0); the details are in the list above. Horalign itself is installed." /SD IDOK
    SetErrorLevel 5
  ${EndIf}
SectionEnd

; ---- uninstaller ----

; The target of the shortcut whose path is on the stack, or "" when it cannot be read;
; replaces the path on the stack.
Function un.ShortcutTarget
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $3 ""
  System::Call "ole32::CoInitialize(p 0) i .r5"
  ; CLSID_ShellLink, IShellLinkW; IPersistFile
  System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, g '{000214F9-0000-0000-C000-000000000046}', *p .r1) i .r2"
  ${If} $2 = 0
    System::Call "$1->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r4) i .r2"
    ${If} $2 = 0
      System::Call "$4->5(w r0, i 0) i .r2"                                 ; IPersistFile::Load
      ${If} $2 = 0
        System::Call "$1->3(w .r3, i ${NSIS_MAX_STRLEN}, p 0, i 0) i .r2"    ; IShellLinkW::GetPath
        ${If} $2 != 0
          StrCpy $3 ""
        ${EndIf}
      ${EndIf}
      System::Call "$4->2()"
    ${EndIf}
    System::Call "$1->2()"
  ${EndIf}
  ${If} $5 >= 0
    System::Call "ole32::CoUninitialize()"
  ${EndIf}
  StrCpy $0 $3
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Section "Uninstall"
  ; Asked first, so that the answer is known before anything is removed.
  StrCpy $R9 "keep"
  MessageBox MB_YESNO|MB_ICONQUESTION \
    "Keep your Horalign settings (time server, date format, automatic update, start with Windows, start minimised) for a later installation?" \
    /SD IDYES IDYES +2
  StrCpy $R9 "remove"
  Call un.CloseRunningHoralign
  Call un.RemoveClockService
  ${If} $0 != 0
    DetailPrint "The clock service could not be removed (status $0)."
    SetErrorLevel 4
  ${EndIf}

  ; The installing user's start-with-Windows shortcut, when it starts this Horalign.
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallingUserStartup"
  ${If} $1 == ""
    SetShellVarContext current
    StrCpy $1 $SMSTARTUP
  ${EndIf}
  ${If} ${FileExists} "$1\${PRODUCT}.lnk"
    Push "$1\${PRODUCT}.lnk"
    Call un.ShortcutTarget
    Pop $2
    ${If} $2 == "$INSTDIR\horalign.exe"
      DetailPrint "Removing the start-with-Windows shortcut $1\${PRODUCT}.lnk"
      Delete "$1\${PRODUCT}.lnk"
    ${EndIf}
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  Delete "$INSTDIR\horalign.exe"
  Delete "$INSTDIR\horalign-query.exe"
  Delete "$INSTDIR\horalign-service.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\licence.txt"
  Delete "$INSTDIR\Help\HORALIGN.HLP"
  ; What the help viewer writes beside a help file it has opened.
  Delete "$INSTDIR\Help\HORALIGN.GID"
  Delete "$INSTDIR\Help\HORALIGN.FTS"
  RMDir "$INSTDIR\Help"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    DetailPrint "$INSTDIR holds files that were not installed; it stays."
  ${EndIf}

  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ${If} $R9 == "remove"
    DetailPrint "Removing the settings HKEY_CURRENT_USER\${SETTINGS_KEY}"
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "${SETTINGS_PARENT}"
  ${Else}
    DetailPrint "The settings stay in HKEY_CURRENT_USER\${SETTINGS_KEY}"
  ${EndIf}
SectionEnd
