@ECHO OFF
REM NIGHTLY.BAT: one night of MURVENDI, with a backup of the game first.
REM
REM Keep it in the folder of MURVENDI.EXE and MURVENDI-TOOL.EXE and call it
REM from the board's nightly event while nobody can play:
REM   CALL C:\DOORS\MURVENDI\NIGHTLY.BAT
REM or let the Task Scheduler start it (NIGHTLY.XML; see the guide).
REM Arguments go on to MURVENDI (! + .EXT or a sector number).
REM
REM Each run
REM   1. asks murvendi-tool for the game folder that MURVENDI.CFG names
REM      (QXPATH; MURVENDI.EXT for an argument .EXT), the very folder that
REM      MURVENDI will change,
REM   2. backs that game up with murvendi-tool backup into a new folder
REM      BACKUP\<game>-YYYYMMDD-HHMMSS; it holds the game's lock while it
REM      copies, so it never copies a game that another night is changing,
REM   3. only once that backup is complete, removes the oldest backups of
REM      the game beyond KEEP,
REM   4. runs MURVENDI,
REM   5. appends one line to STATUS.TXT: the date and time, "exit N:" and
REM      what it means,
REM and ends with MURVENDI's own ERRORLEVEL (0 the night ran to its end;
REM 1, 2, 3, 4, 5, 100, 101, 103, 203, 205: see the guide) or with one of
REM its own, which MURVENDI never uses:
REM   64  a wrong setting below (KEEP), or arguments that MURVENDI-TOOL
REM       config refuses; nothing was done
REM   69  MURVENDI.EXE or MURVENDI-TOOL.EXE is not beside NIGHTLY.BAT
REM   70  MURVENDI ended with a code it never uses (it crashed)
REM   73  the backup could not be made; MURVENDI did not run
REM   74  the night ran to its end, but STATUS.TXT could not be written
REM   78  the configuration gives no game folder; MURVENDI did not run
REM
REM The settings. Folders may hold blanks; keep the quotes as they are.
SETLOCAL ENABLEEXTENSIONS
REM How many backups of the game to keep, the newest (1 or more).
SET "KEEP=14"
REM Where the backups go (made when missing); never inside the game folder.
SET "BACKUP=%~dp0BACKUP"
REM The status file.
SET "STATUS=%~dp0STATUS.TXT"

SET "HERE=%~dp0"
SET "PROGRAM=%HERE%MURVENDI.EXE"
SET "TOOL=%HERE%MURVENDI-TOOL.EXE"
SET "STARTED=%DATE% %TIME%"
SET "OUT=%TEMP%\MURVENDI-NIGHTLY-%RANDOM%.TXT"
IF NOT DEFINED TEMP SET "OUT=%HERE%NIGHTLY-%RANDOM%.TMP"
IF "%BACKUP:~-1%"=="\" SET "BACKUP=%BACKUP:~0,-1%"
SET "MADE="
SET "PRUNENOTE="
SET "CONFIGARGS="

REM KEEP: a plain whole number of 1 or more (SET /A reads 08 as octal).
SET /A "KEEPNUMBER=%KEEP%+0" 2>NUL
IF NOT "%KEEPNUMBER%"=="%KEEP%" GOTO BADKEEP
IF %KEEPNUMBER% LSS 1 GOTO BADKEEP
REM A .EXT argument makes MURVENDI read MURVENDI.EXT, and so maybe another
REM game folder: the tool is asked with it. The other arguments are
REM MURVENDI's to judge, as it always does.
FOR %%A IN (%*) DO CALL :CHECKARGUMENT "%%~A"
IF NOT EXIST "%PROGRAM%" GOTO NOPROGRAM
IF NOT EXIST "%TOOL%" GOTO NOPROGRAM

REM --- 1. the game folder, as MURVENDI will find it --------------------------
"%TOOL%" config --get QXPATH%CONFIGARGS% >"%OUT%"
SET "CONFIGCODE=%ERRORLEVEL%"
IF "%CONFIGCODE%"=="2" GOTO BADARGUMENTS
IF NOT "%CONFIGCODE%"=="0" GOTO NOCONFIG
SET "GAME="
FOR /F "usebackq delims=" %%L IN ("%OUT%") DO SET "GAME=%%L"
IF NOT DEFINED GAME GOTO NOCONFIG
IF "%GAME:~-1%"=="\" SET "GAME=%GAME:~0,-1%"
ECHO NIGHTLY.BAT: game: %GAME%

REM --- 2. the backup ---------------------------------------------------------
IF NOT EXIST "%BACKUP%\" MD "%BACKUP%"
IF NOT EXIST "%BACKUP%\" GOTO BACKUPFAILED
"%TOOL%" backup "%GAME%" "%BACKUP%" >"%OUT%"
SET "BACKUPCODE=%ERRORLEVEL%"
TYPE "%OUT%"
IF NOT "%BACKUPCODE%"=="0" GOTO BACKUPFAILED
REM The tool names the new folder on its last line.
FOR /F "usebackq delims=" %%L IN ("%OUT%") DO SET "MADE=%%L"
IF NOT DEFINED MADE GOTO BACKUPFAILED
IF NOT EXIST "%MADE%\" GOTO BACKUPFAILED
ECHO NIGHTLY.BAT: backup: %MADE%

REM --- 3. pruning, only now that tonight's backup is complete -----------------
REM Only this game's own backups, GAME-YYYYMMDD-HHMMSS, whose names sort by
REM date: the newest KEEP stay, and never the one just made.
FOR %%B IN ("%MADE%") DO SET "MADENAME=%%~nxB"
SET "GAMENAME=%MADENAME:~0,-16%"
FOR /F "skip=%KEEP% delims=" %%D IN ('DIR /B /AD /O-N "%BACKUP%\%GAMENAME%-????????-??????" 2^>NUL') DO CALL :PRUNE "%%D"

REM --- 4. the night ----------------------------------------------------------
"%PROGRAM%" %*
SET "CODE=%ERRORLEVEL%"

REM --- 5. what it means --------------------------------------------------------
REM The advice is the guide's: a night that stopped changed nothing, unless
REM it stopped while writing its changes; then MURVENDI.JNL waits in the game
REM folder and the next run completes the night from it, which a backup
REM restored over it would undo.
REM An empty MURVENDI.JNL is the one every finished night leaves for the next.
SET "JOURNAL="
FOR %%J IN ("%GAME%\MURVENDI.JNL") DO IF EXIST "%%~J" IF %%~zJ GTR 0 SET "JOURNAL=waits"
SET "STOPPED=the night stopped early and changed nothing of the game: see the console and the run log; the game as it was before tonight is in %MADE%"
IF DEFINED JOURNAL SET "STOPPED=MURVENDI.JNL waits in the game folder: run MURVENDI again before the game opens, it completes the night from it (do not restore a backup over it)"
SET "TEXT="
IF "%CODE%"=="0" SET "TEXT=the night ran to its end"
IF "%CODE%"=="1" SET "TEXT=MURVENDI stopped on its own (command line, configuration, run log or game not found, or another run holds the game); see its console"
IF "%CODE%"=="2" SET "TEXT=file not found; %STOPPED%"
IF "%CODE%"=="3" SET "TEXT=directory not found; %STOPPED%"
IF "%CODE%"=="4" SET "TEXT=too many open files; %STOPPED%"
IF "%CODE%"=="5" SET "TEXT=access denied; %STOPPED%"
IF "%CODE%"=="100" SET "TEXT=a game file is too short; %STOPPED%"
IF "%CODE%"=="101" SET "TEXT=a write failed; %STOPPED%"
IF "%CODE%"=="103" SET "TEXT=an operation on a file that was not open; %STOPPED%"
IF "%CODE%"=="203" SET "TEXT=out of memory; %STOPPED%"
IF "%CODE%"=="205" SET "TEXT=a number too large for the game; %STOPPED%"
IF NOT DEFINED TEXT GOTO UNKNOWNCODE
IF "%CODE%"=="1" IF DEFINED JOURNAL SET "TEXT=%TEXT%; %STOPPED%"
GOTO ADVICE
:UNKNOWNCODE
SET "TEXT=MURVENDI ended with code %CODE%, which it never uses; %STOPPED%"
SET "CODE=70"

:ADVICE
IF "%CODE%"=="0" GOTO STATUSLINE
ECHO NIGHTLY.BAT: MURVENDI ended with exit code %CODE%.
IF DEFINED JOURNAL GOTO ADVICEJOURNAL
ECHO NIGHTLY.BAT: None of tonight's changes was written: the game is as it
ECHO was before the night, and its backup is %MADE%.
ECHO Fix the cause (the console above, the run log, the guide's "Exit codes")
ECHO and run NIGHTLY.BAT again, or let the next night run.
GOTO STATUSLINE
:ADVICEJOURNAL
ECHO NIGHTLY.BAT: MURVENDI.JNL waits in %GAME%: the night stopped while
ECHO writing its changes. Run MURVENDI again before the game opens: it
ECHO completes the night from MURVENDI.JNL first. Do not restore a backup
ECHO over it, which would undo half a night.
GOTO STATUSLINE

:BADKEEP
ECHO NIGHTLY.BAT: KEEP=%KEEP% at the top of NIGHTLY.BAT: it wants a whole number of 1 or more. Nothing was done.
SET "CODE=64"
SET "TEXT=KEEP=%KEEP% is not a whole number of 1 or more; nothing was done"
GOTO STATUSLINE

:BADARGUMENTS
ECHO NIGHTLY.BAT: murvendi-tool config refuses the arguments (see above). Nothing was done.
SET "CODE=64"
SET "TEXT=wrong arguments%CONFIGARGS%; nothing was done"
GOTO STATUSLINE

:NOPROGRAM
ECHO NIGHTLY.BAT: MURVENDI.EXE and MURVENDI-TOOL.EXE must be beside NIGHTLY.BAT in %HERE%
SET "CODE=69"
SET "TEXT=MURVENDI.EXE or MURVENDI-TOOL.EXE is missing in %HERE%; MURVENDI did not run"
GOTO STATUSLINE

:NOCONFIG
ECHO NIGHTLY.BAT: the configuration gives no game folder (murvendi-tool config above says why); MURVENDI did not run.
SET "CODE=78"
SET "TEXT=the configuration gives no game folder (see murvendi-tool config); MURVENDI did not run"
GOTO STATUSLINE

:BACKUPFAILED
ECHO NIGHTLY.BAT: the backup of %GAME% into %BACKUP% failed; MURVENDI did not run and no backup was removed.
SET "CODE=73"
SET "TEXT=the backup of %GAME% into %BACKUP% failed; MURVENDI did not run"
GOTO STATUSLINE

:STATUSLINE
SET "LINE=%STARTED% exit %CODE%: %TEXT%%PRUNENOTE%"
REM Whether the line went in shows in the file's size: neither ERRORLEVEL
REM nor || tells a failed redirection the same way everywhere.
SET "SIZEBEFORE="
SET "SIZEAFTER="
IF EXIST "%STATUS%" FOR %%S IN ("%STATUS%") DO SET "SIZEBEFORE=%%~zS"
>>"%STATUS%" ECHO %LINE%
IF EXIST "%STATUS%" FOR %%S IN ("%STATUS%") DO SET "SIZEAFTER=%%~zS"
IF NOT DEFINED SIZEAFTER GOTO NOSTATUS
IF "%SIZEAFTER%"=="%SIZEBEFORE%" GOTO NOSTATUS
ECHO NIGHTLY.BAT: status: %LINE%
GOTO FINISH
:NOSTATUS
ECHO NIGHTLY.BAT: cannot append to the status file %STATUS%
IF "%CODE%"=="0" SET "CODE=74"

:FINISH
IF EXIST "%OUT%" DEL "%OUT%"
ENDLOCAL & EXIT /B %CODE%

REM Removes one old backup of the game, named GAME-YYYYMMDD-HHMMSS, and
REM notes a folder that will not go.
:PRUNE
SET "OLD=%~1"
IF /I "%OLD%"=="%MADENAME%" GOTO :EOF
IF /I NOT "%OLD:~0,-16%"=="%GAMENAME%" GOTO :EOF
IF NOT "%OLD:~-16,1%%OLD:~-7,1%"=="--" GOTO :EOF
RD /S /Q "%BACKUP%\%OLD%"
IF EXIST "%BACKUP%\%OLD%\" GOTO PRUNEFAILED
ECHO NIGHTLY.BAT: pruned: %BACKUP%\%OLD%
GOTO :EOF
:PRUNEFAILED
SET "PRUNENOTE=; the old backup %BACKUP%\%OLD% could not be removed"
GOTO :EOF

:CHECKARGUMENT
SET "ARGUMENT=%~1"
IF "%ARGUMENT:~0,1%"=="." SET "CONFIGARGS=%CONFIGARGS% %ARGUMENT%"
GOTO :EOF
