; Tesselo's Windows installer, built by scripts/windows-installer.sh from the files of the zip:
;   makensis -DVERSION=V -DVI_VERSION=A.B.C.D -DOUTFILE=SETUP.exe -DINSTALL_LIST=F -DUNINSTALL_LIST=F
;            -DLAUNCHER=tesselo-start.exe -DSIZE_KB=N [-DICON=tesselo.ico] tesselo.nsi
; INSTALL_LIST holds the File lines of every file of the zip and UNINSTALL_LIST a Delete line
; for each and an RMDir for each of its folders: the uninstaller removes exactly what was
; installed and leaves anything else, the user's tiles above all, where it is.
; Installs for all users into Program Files; tsl is made reachable by adding the install folder
; to the system PATH (and only that entry is taken out again on uninstall).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include WinMessages.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesselo"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "Tesselo ${VERSION}"
OutFile "${OUTFILE}"
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif
InstallDir "$PROGRAMFILES64\Tesselo"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VI_VERSION}"
VIAddVersionKey "ProductName" "Tesselo"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tesselo ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "Tesselo developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Finds NEEDLE in HAYSTACK, ignoring case as Windows does in paths.
;   Push HAYSTACK, Push NEEDLE, Call FindIn, Pop POSITION (-1 when it is not there)
Function FindIn
  Exch $R1 ; needle
  Exch
  Exch $R0 ; haystack
  Push $R2
  Push $R3
  Push $R4
  StrLen $R3 $R1
  StrCpy $R2 0
  ${Do}
    StrCpy $R4 $R0 $R3 $R2
    ${If} $R4 == ""
      StrCpy $R2 -1
      ${Break}
    ${EndIf}
    ${If} $R4 == $R1
      ${Break}
    ${EndIf}
    IntOp $R2 $R2 + 1
  ${Loop}
  StrCpy $R0 $R2
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Exch $R0
FunctionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Appends the install folder to the system PATH unless it is there already. NSIS handles strings
; of up to ${NSIS_MAX_STRLEN} characters: a PATH that long or longer is left alone rather than
; cut short, and the installer says where tsl is instead.
Function AddToPath
  ClearErrors
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 "$0;$INSTDIR"
  ${If} ${Errors}
  ${OrIf} $1 >= ${NSIS_MAX_STRLEN}
    DetailPrint "The system PATH is too long to change here: tsl is in $INSTDIR."
    Return
  ${EndIf}
  Push ";$0;"
  Push ";$INSTDIR;"
  Call FindIn
  Pop $1
  ${If} $1 >= 0
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    StrCpy $1 $0 1 -1
    ${If} $1 == ";"
      StrCpy $0 "$0$INSTDIR"
    ${Else}
      StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; Takes out of the system PATH the entry the installer added, every copy of it, and nothing else.
; The PATH may have grown past the ${NSIS_MAX_STRLEN} characters of NSIS' strings since the
; install, so it is read, changed and written in memory of its own size through the registry's
; calls, never through an NSIS string that would cut it short.
Function un.RemoveFromPath
  ClearErrors
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" "PathEntry"
  ${If} ${Errors}
  ${OrIf} $2 == ""
    Return
  ${EndIf}
  ; HKEY_LOCAL_MACHINE; KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY.
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000002, w "${ENVIRONMENT_KEY}", i 0, i 0x103, *p .r9) i .r0'
  ${If} $0 != 0
    Return
  ${EndIf}
  ; The value's type ($R6) and size in bytes ($R7).
  System::Call 'advapi32::RegQueryValueExW(p r9, w "Path", p 0, *i .R6, p 0, *i .R7) i .r0'
  ${If} $0 != 0
    System::Call 'advapi32::RegCloseKey(p r9)'
    Return
  ${EndIf}
  ; ";", the value, ";" and a NUL, in zeroed memory ($3): every entry then stands between two
  ; semicolons.
  IntOp $R8 $R7 + 8
  System::Alloc $R8
  Pop $3
  System::Call '*$3(&i2 59)'
  IntPtrOp $4 $3 + 2
  System::Call 'advapi32::RegQueryValueExW(p r9, w "Path", p 0, p 0, p r4, *i R7 R7) i .r0'
  ${If} $0 != 0
    System::Free $3
    System::Call 'advapi32::RegCloseKey(p r9)'
    Return
  ${EndIf}
  System::Call 'kernel32::lstrlenW(p r3) i .R8'
  IntOp $R8 $R8 * 2
  IntPtrOp $4 $3 + $R8
  System::Call '*$4(&i2 59)'
  ; Each ";ENTRY;" found (letter case ignored, as Windows ignores it) loses ";ENTRY": the rest,
  ; its NUL with it, moves over it.
  StrLen $5 ";$2"
  IntOp $5 $5 * 2
  ${Do}
    System::Call 'shlwapi::StrStrIW(p r3, w ";$2;") p .r4'
    ${If} $4 == 0
      ${Break}
    ${EndIf}
    IntPtrOp $6 $4 + $5
    System::Call 'kernel32::lstrlenW(p r6) i .r7'
    IntOp $7 $7 + 1
    IntOp $7 $7 * 2
    System::Call 'kernel32::RtlMoveMemory(p r4, p r6, p r7)'
  ${Loop}
  ; Without the semicolons put round it.
  System::Call 'kernel32::lstrlenW(p r3) i .R8'
  IntOp $R8 $R8 - 1
  IntOp $R8 $R8 * 2
  IntPtrOp $4 $3 + $R8
  System::Call '*$4(&i2 0)'
  IntPtrOp $4 $3 + 2
  System::Call 'kernel32::lstrlenW(p r4) i .R8'
  IntOp $R8 $R8 + 1
  IntOp $R8 $R8 * 2
  System::Call 'advapi32::RegSetValueExW(p r9, w "Path", i 0, i R6, p r4, i R8) i .r0'
  System::Free $3
  System::Call 'advapi32::RegCloseKey(p r9)'
  ${If} $0 != 0
    DetailPrint "The system PATH could not be written: $INSTDIR is still on it."
  ${EndIf}
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

Section "Tesselo"
  ; An earlier installation goes first, through its own uninstaller, so that files it had and
  ; this version lacks are not left behind for no uninstaller to remove. (With _?= it runs in
  ; place and waits, and so cannot delete itself.)
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR"
  File "/oname=tesselo-start.exe" "${LAUNCHER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Tesselo.lnk" "$INSTDIR\tesselo-start.exe" "" \
                 "$INSTDIR\tesselo.exe" 0 SW_SHOWNORMAL "" "Draw tiles for QBasic and QB64 games"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tesselo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tesselo developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tesselo.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  Call AddToPath
SectionEnd

Section "Uninstall"
  Call un.RemoveFromPath
  Delete "$SMPROGRAMS\Tesselo.lnk"
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\tesselo-start.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Not /r: a folder that still holds anything the installer did not put there stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
