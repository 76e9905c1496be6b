#pragma once
// The sub-commands' command lines, each declared once: its options and
// positional arguments bound to the variables that take them. One reader
// (CLI11) and one set of messages serve every command, so the same mistake
// is told in the same words everywhere: "murvendi-tool COMMAND: what is
// wrong", a pointer to the command's help, and exit code 2.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace murvendi::tools {

// A wrong command line, found by a command after its arguments were read.
struct UsageError {
  std::string message;
};

// "--days must be a whole number from 1 to 36500, not '0'"
std::string whole_number_problem(std::string_view option, std::uint64_t lo, std::uint64_t hi, std::string_view value);

// "-h", "--help", "-?" or "/?".
bool wants_help(const std::string& arg);

class CommandLine {
 public:
  // help: the command's whole help text, printed for --help.
  CommandLine(std::string command, const char* help);
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // --name, a switch.
  void flag(const std::string& name, bool& target);
  // --name VALUE or --name=VALUE; the last one given counts.
  void text(const std::string& name, std::optional<std::string>& target);
  // --name N, a whole number from lo to hi, handed to set.
  void whole(const std::string& name, std::uint64_t lo, std::uint64_t hi, std::function<void(std::uint64_t)> set);
  template <class T>
  void whole(const std::string& name, std::uint64_t lo, std::uint64_t hi, std::optional<T>& target) {
    whole(name, lo, hi, [&target](std::uint64_t v) { target = static_cast<T>(v); });
  }
  // The next positional argument. needed: the message when it is missing
  // ("DIR, the game directory, is needed"); nullptr when it may be left out.
  void positional(const std::string& name, std::optional<std::string>& target, const char* needed);
  // Every positional argument after the declared ones (for the nightly
  // program's own arguments). Without it a further one is "too many".
  void rest(std::vector<std::string>& target);

  // Reads args (without the command's name). nullopt: go on and run the
  // command. Otherwise the exit code: 0 after the help was printed on out,
  // 2 after a wrong command line was told on err.
  std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // Tells a mistake found later, as parse() tells its own; returns 2.
  int usage_failure(std::ostream& err, const std::string& message) const;

 private:
  std::string command_;
  const char* help_;
  std::unique_ptr<CLI::App> app_;
  struct Needed {
    CLI::Option* option;
    const char* message;
  };
  std::vector<Needed> needed_;
};

}  // namespace murvendi::tools
