# Sourced by the scripts, which all start the same way: from the top of the
# repository, with one job count and one main build folder.
#   MURVENDI_JOBS=N     compile and test jobs (default: all CPUs)
#   MURVENDI_BUILD=DIR  the main build, of scripts/test.sh, the demo and the
#                       soak (default: build)
cd "$(dirname "${BASH_SOURCE[0]}")/.."
root=$PWD
jobs=${MURVENDI_JOBS:-$(nproc 2>/dev/null || echo 2)}
main_build=${MURVENDI_BUILD:-build}

# prereqs [--no-tests] [--no-tools] [--arch ARCH] [debian-package...]:
# installs, or names, what the next step needs.
prereqs() { "$root/scripts/prereqs.sh" "$@"; }

# native_programs: builds murvendi and murvendi-tool in ${BUILD_DIR:-build}
# and sets native_exe and native_tool to their absolute paths, for the
# scripts that run the real programs.
native_programs() {
  local build=${BUILD_DIR:-build}
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$jobs" --target murvendi murvendi-tool >/dev/null
  native_exe=$(realpath "$build/murvendi")
  native_tool=$(realpath "$build/tools/murvendi-tool")
}

# stage_board DIR EXE TOOL: DIR as a board has it, for the scripts that run
# the real programs: murvendi and murvendi-tool side by side (as a package
# installs them, so the tool finds the program's configuration) and
# murvendi.cfg naming DIR/game and the run log in DIR.
stage_board() {
  mkdir -p "$1"
  cp "$2" "$1/murvendi"
  cp "$3" "$1/murvendi-tool"
  printf 'QXPATH=%s\r\nLOGPATH=%s\r\n' "$1/game" "$1" >"$1/murvendi.cfg"
}
