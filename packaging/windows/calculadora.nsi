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
!include LogicLib.nsh
!include WordFunc.nsh
; CALC_STAGE_FILES DIR, CALC_EACH_FILE MACRO, CALC_EACH_FOLDER MACRO.
!include "${FILES}"

!define PRODUCT "Calculadora Norvale"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\NorvaleCalculadora"
!define UNINSTALLER "desinstalar.exe"
; The new files are unpacked here, and the old ones put here while the new
; ones move in: folders of the installation itself, so on the same volume.
!define STAGE "$INSTDIR\~instalacion"
!define BACKUP "$INSTDIR\~anterior"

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

; $0: "" when every installed file can be replaced; otherwise "abierta" when
; a calculator runs from $INSTDIR, or the first file that cannot be replaced.
; Nothing is changed: a running calculator holds a mutex named after its
; folder, and older ones without it hold their exe and DLLs, which then
; cannot be opened for writing.
!macro CALC_CHECK_ONE FILE
    ${If} $0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\${FILE}"
        ClearErrors
        FileOpen $2 "$INSTDIR\${FILE}" a
        ${If} ${Errors}
            StrCpy $0 "${FILE}"
        ${Else}
            FileClose $2
        ${EndIf}
    ${EndIf}
!macroend
Function CheckReplaceable
    StrCpy $0 ""
    StrCpy $1 "$INSTDIR"
    System::Call "user32::CharLowerW(w r1 r1)"
    ${WordReplace} "$1" "\" "/" "+" $1
    System::Call "kernel32::OpenMutexW(i 0x00100000, i 0, w 'Local\NorvaleCalculadora:$1') p.r2"
    ${If} $2 <> 0
        System::Call "kernel32::CloseHandle(p r2)"
        StrCpy $0 "abierta"
        Return
    ${EndIf}
    !insertmacro CALC_EACH_FILE CALC_CHECK_ONE
FunctionEnd

; The old file aside, the new one in its place; after the first failure,
; nothing more.
!macro CALC_MOVE_ONE FILE
    ${IfNot} ${Errors}
        ${If} ${FileExists} "$INSTDIR\${FILE}"
            Rename "$INSTDIR\${FILE}" "${BACKUP}\${FILE}"
        ${EndIf}
        ${IfNot} ${Errors}
            Rename "${STAGE}\${FILE}" "$INSTDIR\${FILE}"
        ${EndIf}
    ${EndIf}
!macroend
; Undoes CALC_MOVE_ONE: a new file that moved in goes, the old one comes back.
!macro CALC_ROLLBACK_ONE FILE
    ${IfNot} ${FileExists} "${STAGE}\${FILE}"
        Delete "$INSTDIR\${FILE}"
    ${EndIf}
    ${If} ${FileExists} "${BACKUP}\${FILE}"
        Rename "${BACKUP}\${FILE}" "$INSTDIR\${FILE}"
    ${EndIf}
!macroend
!macro CALC_MAKE_FOLDER FOLDER
    CreateDirectory "$INSTDIR\${FOLDER}"
    CreateDirectory "${BACKUP}\${FOLDER}"
!macroend

; An upgrade replaces every file or none, and nothing while the calculator
; is open; the settings (calculadora.ini) and the user's files stay.
Section
    SetShellVarContext current
retry:
    Call CheckReplaceable
    ${If} $0 != ""
        ${If} $0 == "abierta"
        ${OrIf} $0 == "calculadora.exe"
            StrCpy $1 "La calculadora está abierta. Ciérrela y pulse Reintentar."
        ${Else}
            StrCpy $1 "Otro programa está usando $INSTDIR\$0. Ciérrelo y pulse Reintentar."
        ${EndIf}
        StrCpy $1 "$1$\r$\n$\r$\nCancelar deja la calculadora como está."
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$1" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Abort "No se ha instalado nada: $1"
    ${EndIf}

    ; Leftovers of an installation stopped half-way are this installer's own.
    RMDir /r "${STAGE}"
    RMDir /r "${BACKUP}"
    ClearErrors
    !insertmacro CALC_STAGE_FILES "${STAGE}"
    SetOutPath "$INSTDIR"
    ${If} ${Errors}
        RMDir /r "${STAGE}"
        SetErrorLevel 2
        Abort "No se han podido preparar los archivos nuevos: no se ha instalado nada."
    ${EndIf}
    !insertmacro CALC_EACH_FOLDER CALC_MAKE_FOLDER
    ClearErrors
    !insertmacro CALC_EACH_FILE CALC_MOVE_ONE
    ${If} ${Errors}
        !insertmacro CALC_EACH_FILE CALC_ROLLBACK_ONE
        RMDir /r "${STAGE}"
        RMDir /r "${BACKUP}"
        SetErrorLevel 2
        Abort "No se han podido reemplazar los archivos: la calculadora queda como estaba."
    ${EndIf}
    RMDir /r "${BACKUP}"
    RMDir /r "${STAGE}"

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

!macro CALC_DELETE_ONE FILE
    Delete "$INSTDIR\${FILE}"
!macroend
!macro CALC_REMOVE_FOLDER FOLDER
    RMDir "$INSTDIR\${FOLDER}"
!macroend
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
    !insertmacro CALC_EACH_FILE CALC_DELETE_ONE
    !insertmacro CALC_EACH_FOLDER CALC_REMOVE_FOLDER
    RMDir /r "${STAGE}"
    RMDir /r "${BACKUP}"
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
