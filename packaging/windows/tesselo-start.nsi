; The Start menu's Tesselo. The program reads and writes its tiles in the current folder, as it
; did under DOS, and a shortcut would start it in a folder it shares with every user or cannot
; write to. This launcher starts tesselo.exe, which lies beside it, in a folder of the user's
; own, Documents\Tesselo, made on the first start. It works for whoever starts it, wherever
; their Documents folder has been moved, and again after the folder was deleted; a shortcut's
; fixed working folder would do none of that. Built with NSIS as a silent program that has no
; window of its own:
;   makensis -DOUTFILE=tesselo-start.exe [-DICON=tesselo.ico] tesselo-start.nsi
Unicode true
Target amd64-unicode
SetCompressor zlib
SilentInstall silent
RequestExecutionLevel user
Name "Tesselo"
OutFile "${OUTFILE}"
!ifdef ICON
  Icon "${ICON}"
!endif

!include FileFunc.nsh
!include LogicLib.nsh

Section
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ; Exec starts the program in the output folder.
  SetOutPath "$DOCUMENTS\Tesselo"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "Tesselo cannot make its folder $DOCUMENTS\Tesselo."
    Quit
  ${EndIf}
  Exec '"$EXEDIR\tesselo.exe" $0'
  ${If} ${Errors}
    MessageBox MB_ICONSTOP "Tesselo cannot start $EXEDIR\tesselo.exe."
  ${EndIf}
SectionEnd
