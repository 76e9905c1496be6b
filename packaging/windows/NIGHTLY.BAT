@ECHO OFF
REM NIGHTLY.BAT: one night of MURVENDI, with a backup of the game first.
REM
REM Call it from the board's nightly event while nobody can play:
REM   CALL C:\DOORS\MURVENDI\NIGHTLY.BAT
REM Arguments go on to MURVENDI (! + .EXT or a sector number).
REM
REM It copies the game folder to BACKUP\LAST (last night's copy becomes
REM BACKUP\PREVIOUS), runs MURVENDI, appends a line with the date, the time
REM and the exit code to STATUS.TXT beside MURVENDI, and ends with MURVENDI's
REM own ERRORLEVEL (0 the night ran to its end; 1, 2, 3, 4, 5, 100, 101, 103,
REM 203, 205: see the guide), or with 73 when the backup failed: MURVENDI
REM then did not run.
REM
REM Set these three folders (no blanks in them: use short names).
SETLOCAL
SET MURVENDI=C:\DOORS\MURVENDI
SET GAME=C:\BBS\QUEXAR
SET BACKUP=C:\DOORS\MURVENDI\BACKUP

IF NOT EXIST %BACKUP%\NUL MD %BACKUP%
IF EXIST %BACKUP%\PREVIOUS\NUL RD /S /Q %BACKUP%\PREVIOUS
REM A PREVIOUS or LAST still there (a file in use) would mix two nights'
REM files into tonight's copy, and it would pass for a good backup.
IF EXIST %BACKUP%\PREVIOUS\NUL GOTO BACKUPFAILED
IF EXIST %BACKUP%\LAST\NUL MOVE %BACKUP%\LAST %BACKUP%\PREVIOUS >NUL
IF EXIST %BACKUP%\LAST\NUL GOTO BACKUPFAILED
XCOPY %GAME% %BACKUP%\LAST\ /E /I /Q /Y >NUL
IF ERRORLEVEL 1 GOTO BACKUPFAILED

%MURVENDI%\MURVENDI.EXE %*
SET CODE=%ERRORLEVEL%
>>%MURVENDI%\STATUS.TXT ECHO %DATE% %TIME% exit %CODE%
IF %CODE%==0 GOTO END
ECHO MURVENDI stopped with exit code %CODE%: see its console, the run log and the guide.
ECHO The game as it was before tonight is in %BACKUP%\LAST.
GOTO END

:BACKUPFAILED
>>%MURVENDI%\STATUS.TXT ECHO %DATE% %TIME% exit 73 backup of %GAME% failed, MURVENDI did not run
ECHO The backup of %GAME% to %BACKUP%\LAST failed; MURVENDI did not run.
SET CODE=73

:END
ENDLOCAL & EXIT /B %CODE%
