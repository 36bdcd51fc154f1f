; Per-user installer of the calculator. It needs no administrator rights and
; installs into a folder the user can write, where the program keeps its
; settings file beside the exe.
; makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DVERSION_QUAD=1.2.3.0
;   -DOUTFILE=setup.exe -DFILES=files.nsh -DICON=calculadora.ico calculadora.nsi
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include FileFunc.nsh
!include "${FILES}"

!define PRODUCT "Calculadora Norvale"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaleCalculadora"
!define UNINSTALLER "desinstalar.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Calculadora"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\calculadora.exe"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Se quitará ${PRODUCT} de esta carpeta. Sus ajustes \
(calculadora.ini) se conservan en ella, por si vuelve a instalarla."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SpanishInternational"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "CompanyName" "Norvale"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "FileDescription" "Instalación de ${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "LegalCopyright" "© 2025-2026 Norvale"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISHINTERNATIONAL} "ProductVersion" "${VERSION}"

Section
    SetShellVarContext current
    !insertmacro CALC_INSTALL_FILES
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\calculadora.exe"

    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "Norvale"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\calculadora.exe,0"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ; In KiB, as the installed-programs list expects.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; A running calculator holds its exe and DLLs: remove nothing then.
retry:
    ClearErrors
    Delete "$INSTDIR\calculadora.exe"
    IfErrors 0 closed
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "La calculadora está abierta. Ciérrela y pulse Reintentar." /SD IDCANCEL IDRETRY retry
        Abort "La calculadora está abierta: no se ha desinstalado."
closed:
    !insertmacro CALC_UNINSTALL_FILES
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINST_KEY}"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; The lock the calculator takes around its settings saves.
    Delete "$INSTDIR\calculadora.ini.lock"
    ; Only the installed files go: the settings file, and anything else the
    ; user put there, keep the folder.
    RMDir "$INSTDIR"
    IfFileExists "$INSTDIR\calculadora.ini" 0 +2
        DetailPrint "Se conservan sus ajustes: $INSTDIR\calculadora.ini"
SectionEnd
