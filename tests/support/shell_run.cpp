#include "support/shell_run.h"

#include <cstdlib>

#include "support/game_builder.h"
#include "support/log_lines.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace murvendi::testing {

std::vector<std::string> program_words(const std::filesystem::path& exe, const std::vector<std::string>& args) {
  std::vector<std::string> words;
#ifdef MURVENDI_PROGRAM_EMULATOR
  // The emulator's command as CMake has it: words apart by ';'.
  std::string emulator = MURVENDI_PROGRAM_EMULATOR;
  for (std::size_t from = 0; from <= emulator.size();) {
    std::size_t to = emulator.find(';', from);
    if (to == std::string::npos) to = emulator.size();
    if (to > from) words.push_back(emulator.substr(from, to - from));
    from = to + 1;
  }
#endif
  words.push_back(exe.string());
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

std::string program_command(const std::filesystem::path& exe) {
  std::string command;
  for (const std::string& w : program_words(exe)) {
    if (!command.empty()) command += ' ';
    command += quoted(w);
  }
  return command;
}

#ifndef _WIN32
void exec_program(const std::filesystem::path& exe, const std::vector<std::string>& args) {
  std::vector<std::string> words = program_words(exe, args);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The emulator is found on the PATH; a program's own path has a slash.
  ::execvp(argv[0], argv.data());
}
#endif

int run_shell(std::string command) {
#ifdef _WIN32
  command = "\"" + command + "\"";  // cmd.exe drops the outer pair of quotes
#endif
  int status = std::system(command.c_str());
#ifdef _WIN32
  return status;
#else
  // On POSIX, system() returns a wait status, not the exit code: exit code 3 typically arrives as
  // 768.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

ProgramRun run_program(const std::filesystem::path& exe, const std::string& args,
                       const std::filesystem::path& console_file) {
  ProgramRun r;
  r.exit_code = run_shell(program_command(exe) + " " + args + " > " + quoted(console_file.string()));
  r.console = console_lines_of(read_file(console_file));
  return r;
}

std::string lf_lines(std::string text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

Ran run_program(const std::filesystem::path& program, const TempDir& dir, const std::vector<std::string>& args,
                const std::string& prefix) {
  std::filesystem::path out = dir.path() / "tool-out.txt", err = dir.path() / "tool-err.txt";
  std::string cmd = prefix + program_command(program);
  for (const std::string& a : args) {
    // In two steps: GCC 12 warns (-Wrestrict) of an overlapping copy, which
    // there is not, when a literal is put in front of a temporary string.
    cmd += ' ';
    cmd += quoted(a);
  }
  cmd += " > " + quoted(out.string()) + " 2> " + quoted(err.string());
  int code = run_shell(cmd);
  return {code, lf_lines(read_file(out)), lf_lines(read_file(err))};
}

}  // namespace murvendi::testing
