; The Windows installer of Lumbo3. It puts Lumbo3.scr into the system folder, where Windows looks
; for screen savers, registers an uninstaller under Add/Remove Programs and, unless the user
; unticks it, makes Lumbo3 the current screen saver. A 64-bit installer, so that neither the
; system folder nor the registry is redirected. Runs silently with /S, as does its uninstaller.
; cmake/windows-installer.cmake runs it:
;   makensis -DVERSION=1.0.0 -DPROGRAM=Lumbo3.scr -DLICENCE=licence.txt -DOUTFILE=setup.exe lumbo3.nsi

Unicode true
Target amd64-unicode

!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumbo3"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER_FILE "Lumbo3.scr"
; The exit code of a refusal: Windows' "access denied".
!define ACCESS_DENIED 5
; The exit code of an install or uninstall that a restart completes: Windows' "success, restart
; required", as Windows' own installer gives it.
!define RESTART_REQUIRED 3010
; How long the installer and the uninstaller wait for an ended saver to let go of its file: 20
; steps of 250 ms.
!define RELEASE_WAIT_STEPS 20
!define RELEASE_WAIT_STEP_MS 250

Name "Lumbo3"
OutFile "${OUTFILE}"
; The files keep no date of their own in the installer: two builds of one commit give the same
; installer, and the installed file is dated when it is installed.
SetDateSave off
RequestExecutionLevel admin
; The uninstaller's own folder; the saver itself goes to the system folder.
InstallDir "$PROGRAMFILES64\Lumbo3"
LicenseData "${LICENCE}"
ShowInstDetails show
ShowUninstDetails show

Page license
Page components
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Both refuse before they change anything when they cannot write the system folder (a user who
; is no administrator), rather than stop half-way. With /S the message box answers itself.
!macro RefuseWithoutSystemFolder un
Function ${un}RefuseWithoutSystemFolder
    ClearErrors
    FileOpen $0 "$SYSDIR\Lumbo3-rights-check.tmp" w
    ${If} ${Errors}
        MessageBox MB_OK|MB_ICONSTOP "Lumbo3 cannot be installed or removed without the rights to change $SYSDIR. Run this as an administrator." /SD IDOK
        SetErrorLevel ${ACCESS_DENIED}
        Quit
    ${EndIf}
    FileClose $0
    Delete "$SYSDIR\Lumbo3-rights-check.tmp"
FunctionEnd
!macroend
!insertmacro RefuseWithoutSystemFolder ""
!insertmacro RefuseWithoutSystemFolder "un."

; A running saver (the saver showing, its preview in the screen-saver settings, its dialog)
; holds its file, which then can neither be deleted nor replaced: Windows refuses, and wine says
; it deleted it but leaves it. So the file's being gone is what counts, not what Delete says. A
; saver that holds it is ended: it keeps nothing that could be lost. Leaves the file gone, or
; there when something else still holds it (another program that has it open).
!macro FreeSaverFile un
Function ${un}FreeSaverFile
    Delete "$SYSDIR\${SAVER_FILE}"
    ${IfNot} ${FileExists} "$SYSDIR\${SAVER_FILE}"
        Return
    ${EndIf}
    DetailPrint "Ending the running ${SAVER_FILE}"
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM ${SAVER_FILE}'
    Pop $0 ; "error" when taskkill cannot be run, else its exit code: 128 when nothing ran
    ; An ended process lets go of its file a moment later.
    StrCpy $1 0
    ${Do}
        Delete "$SYSDIR\${SAVER_FILE}"
        ${IfNot} ${FileExists} "$SYSDIR\${SAVER_FILE}"
            Return
        ${EndIf}
        Sleep ${RELEASE_WAIT_STEP_MS}
        IntOp $1 $1 + 1
    ${LoopUntil} $1 >= ${RELEASE_WAIT_STEPS}
FunctionEnd
!macroend
!insertmacro FreeSaverFile ""
!insertmacro FreeSaverFile "un."

Function .onInit
    SetRegView 64
    Call RefuseWithoutSystemFolder
FunctionEnd

Section "Lumbo3 screen saver" SectionSaver
    SectionIn RO
    SetOutPath "$SYSDIR"
    ; The new version goes in beside the old one, which a running saver holds, and takes its place
    ; once that is free. Where something else still holds it, the new version takes its place when
    ; Windows next starts: the installer says so, and with /S ends with 3010 instead of 0. Either
    ; way the new version is what runs next.
    File "/oname=${SAVER_FILE}.new" "${PROGRAM}"
    Call FreeSaverFile
    Rename /REBOOTOK "$SYSDIR\${SAVER_FILE}.new" "$SYSDIR\${SAVER_FILE}"
    ${If} ${RebootFlag}
        DetailPrint "$SYSDIR\${SAVER_FILE} is in use: the new version takes its place when Windows next starts."
        MessageBox MB_OK|MB_ICONINFORMATION "$SYSDIR\${SAVER_FILE} is in use by another program. The new version takes its place when Windows next starts." /SD IDOK
        SetErrorLevel ${RESTART_REQUIRED}
    ${EndIf}

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumbo3 screen saver"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\${SAVER_FILE},0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SectionSaver} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Make Lumbo3 the current screen saver" SectionCurrent
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\${SAVER_FILE}"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

Function un.onInit
    SetRegView 64
    Call un.RefuseWithoutSystemFolder
FunctionEnd

; What still holds the file once a running saver is ended (see FreeSaverFile) is taken away when
; Windows next starts, and the uninstaller says so.
Function un.DeleteSaver
    Call un.FreeSaverFile
    ${IfNot} ${FileExists} "$SYSDIR\${SAVER_FILE}"
        Return
    ${EndIf}
    Delete /REBOOTOK "$SYSDIR\${SAVER_FILE}"
    DetailPrint "$SYSDIR\${SAVER_FILE} is in use: it will be removed when Windows next starts."
    MessageBox MB_OK|MB_ICONINFORMATION "$SYSDIR\${SAVER_FILE} is in use by another program. It will be removed when Windows next starts." /SD IDOK
    SetErrorLevel ${RESTART_REQUIRED}
FunctionEnd

Section "Uninstall"
    Call un.DeleteSaver
    ; Another saver the user chose since stays chosen; Lumbo3, now gone, does not.
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${GetFileName} "$0" $1
    ${If} $1 == "${SAVER_FILE}"
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "0"
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
