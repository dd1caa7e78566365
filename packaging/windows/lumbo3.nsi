; The Windows installer of Lumbo3. It puts Lumbo3.scr into the system folder, where Windows looks
; for screen savers, registers an uninstaller under Add/Remove Programs and, unless the user
; unticks it, makes Lumbo3 the current screen saver. A 64-bit installer, so that neither the
; system folder nor the registry is redirected. Runs silently with /S, as does its uninstaller.
; cmake/windows-installer.cmake runs it:
;   makensis -DVERSION=1.0.0 -DPROGRAM=Lumbo3.scr -DLICENCE=licence.txt -DOUTFILE=setup.exe lumbo3.nsi

Unicode true
Target amd64-unicode

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumbo3"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SAVER_FILE "Lumbo3.scr"
!define UNINSTALLER "uninstall.exe"
; The exit code of a refusal: Windows' "access denied".
!define ACCESS_DENIED 5
; The exit code of an install or uninstall that a restart completes: Windows' "success, restart
; required", as Windows' own installer gives it.
!define RESTART_REQUIRED 3010
; How long the installer and the uninstaller wait for an ended saver to let go of its file: 20
; steps of 250 ms.
!define RELEASE_WAIT_STEPS 20
!define RELEASE_WAIT_STEP_MS 250
; How often they look whether an ended saver is gone: 50 steps of 100 ms at most.
!define END_WAIT_STEPS 50
!define END_WAIT_STEP_MS 100
; taskkill's exit code when no process has the name.
!define NO_SUCH_PROCESS 128

Name "Lumbo3"
OutFile "${OUTFILE}"
; The files keep no date of their own in the installer: two builds of one commit give the same
; installer, and the installed file is dated when it is installed.
SetDateSave off
RequestExecutionLevel admin
; The uninstaller's own folder; the saver itself goes to the system folder.
InstallDir "$PROGRAMFILES64\Lumbo3"
ShowInstDetails show
ShowUninstDetails show

; The version block of the installer (and of the uninstaller it writes), as Explorer's
; Properties show it; the Windows form of the version has four numbers.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Lumbo3"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Lumbo3 screen saver setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence; Qt under the LGPL"
VIAddVersionKey /LANG=1033 "CompanyName" "Lumbo3"

; The program's own icon, on the installer and the uninstaller alike.
!define MUI_ICON "${__FILEDIR__}/../../resources/lumbo3.ico"
!define MUI_UNICON "${__FILEDIR__}/../../resources/lumbo3.ico"
!define MUI_ABORTWARNING

; Every text names the places the files really go: the saver into the system folder, only the
; uninstaller into its own folder.
!define MUI_WELCOMEPAGE_TEXT "This installs the Lumbo3 screen saver for everyone on this computer: $SYSDIR\${SAVER_FILE}, where Windows looks for screen savers, and its uninstaller, $INSTDIR\${UNINSTALLER}, which Add/Remove Programs runs.$\r$\n$\r$\nA Lumbo3 that runs meanwhile is ended first.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "$SYSDIR\${SAVER_FILE} is installed."
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Lumbo3 is installed as $SYSDIR\${SAVER_FILE}. The screen-saver settings list it as Lumbo3."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the screen-saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSaverSettings
!insertmacro MUI_PAGE_FINISH

!define MUI_WELCOMEPAGE_TEXT "This removes the Lumbo3 screen saver, $SYSDIR\${SAVER_FILE}, and its uninstaller, $INSTDIR\${UNINSTALLER}. A Lumbo3 that runs meanwhile is ended first; if it is the current screen saver, there is none afterwards.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_UNPAGE_WELCOME
!define MUI_UNTEXT_UNINSTALLING_SUBTITLE "Please wait while $SYSDIR\${SAVER_FILE} and its uninstaller are removed."
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "$SYSDIR\${SAVER_FILE} and its uninstaller are removed."
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

Function OpenSaverSettings
    Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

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
    ; Every running saver is ended, and waited for until it is gone: an installer that returns
    ; while the old saver still shows would leave its picture on the screen after the upgrade.
    nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM ${SAVER_FILE}'
    Pop $0 ; "error" when taskkill cannot be run, else its exit code: 128 when nothing ran
    ${If} $0 == 0
        DetailPrint "Ended the running ${SAVER_FILE}"
        StrCpy $1 0
        ; Asked again until no process of that name is left.
        ${Do}
            Sleep ${END_WAIT_STEP_MS}
            nsExec::Exec '"$SYSDIR\taskkill.exe" /F /IM ${SAVER_FILE}'
            Pop $0
            IntOp $1 $1 + 1
            ${If} $0 == ${NO_SUCH_PROCESS}
            ${OrIf} $1 >= ${END_WAIT_STEPS}
                ${ExitDo}
            ${EndIf}
        ${Loop}
    ${EndIf}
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
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumbo3 screen saver"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\${SAVER_FILE},0"
    ; Both commands run the uninstaller in place (_?=, unquoted as NSIS takes it) rather than
    ; let it hand its work to a copy of itself and return at once: whoever runs them (Add/Remove
    ; Programs, a deployment tool) waits for the real end and gets its exit code, 3010 included.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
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
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AFTER=" $0
    ${IfNot} ${Errors}
        Call un.RemoveAfter
        Quit
    ${EndIf}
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
    Call un.RemoveUninstaller
SectionEnd

; Run in place, as the registered commands run it, the uninstaller cannot delete or move its
; own file while it runs (it reads itself). A copy of it in the temporary folder, started with
; /AFTER=PROCESS-ID, waits until this process has ended, then takes the file and its folder away,
; a moment after the command returned; the copy itself goes when Windows next starts, and asks
; for no restart, as nothing that the user sees waits for that. Run from a copy of itself (started
; without _?=), the uninstaller deletes the file at once.
Function un.RemoveUninstaller
    ${If} $EXEPATH != "$INSTDIR\${UNINSTALLER}"
        Delete "$INSTDIR\${UNINSTALLER}"
        SetOutPath "$TEMP"
        RMDir "$INSTDIR"
        Return
    ${EndIf}
    GetTempFileName $0
    Rename "$0" "$0.exe"
    CopyFiles /SILENT "$EXEPATH" "$0.exe"
    System::Call 'kernel32::GetCurrentProcessId() i .r1'
    Exec '"$0.exe" /S /AFTER=$1 _?=$INSTDIR'
FunctionEnd

; The copy's work (see un.RemoveUninstaller): the uninstaller's file, once the process that ran
; it has ended, and its folder.
Function un.RemoveAfter
    ; SYNCHRONIZE, to wait for it; 20 s at most.
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r0) p .r1'
    ${If} $1 != 0
        System::Call 'kernel32::WaitForSingleObject(p r1, i 20000) i'
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    StrCpy $2 0
    ${Do}
        Delete "$INSTDIR\${UNINSTALLER}"
        ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
        ${OrIf} $2 >= ${RELEASE_WAIT_STEPS}
            ${ExitDo}
        ${EndIf}
        Sleep ${RELEASE_WAIT_STEP_MS}
        IntOp $2 $2 + 1
    ${Loop}
    SetOutPath "$TEMP"
    RMDir "$INSTDIR"
    ; MOVEFILE_DELAY_UNTIL_REBOOT, without NSIS's restart flag.
    System::Call 'kernel32::MoveFileExW(w "$EXEPATH", p 0, i 4) i'
FunctionEnd
