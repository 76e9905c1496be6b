/*
 * Wraps CLI11 so that a command declares its options first and then calls parse once, with every
 * failure told in the tools' own words. Declaring stores callbacks that write to the caller's
 * variables while parse runs, so those variables must outlive it. Parse returns nullopt when the
 * command should go on, else the exit code: 0 after help, 2 after a usage error.
 */
#include "command/tool_command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "command/plain_text.h"

namespace murvendi::tools {

std::string whole_number_problem(std::string_view option, std::uint64_t lo, std::uint64_t hi, std::string_view value) {
  return std::string(option) + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
         ", not '" + std::string(value) + "'";
}

bool wants_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "-?" || arg == "/?"; }

CommandLine::CommandLine(std::string command, const char* help)
    : command_(std::move(command)), help_(help), app_(std::make_unique<CLI::App>()) {
  // The help is the command's own text, and what CLI11 cannot place is
  // told in our words below.
  app_->set_help_flag();
  // Unplaced arguments are then kept in remaining() instead of throwing, and parse sorts them out.
  app_->allow_extras();
}

CommandLine::~CommandLine() = default;

void CommandLine::flag(const std::string& name, bool& target) { app_->add_flag("--" + name, target); }

// An option not given leaves target untouched; of a repeated one the last value counts.
void CommandLine::text(const std::string& name, std::optional<std::string>& target) {
  app_->add_option_function<std::string>("--" + name, [&target](const std::string& v) { target = v; })
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void CommandLine::whole(const std::string& name, std::uint64_t lo, std::uint64_t hi,
                        std::function<void(std::uint64_t)> set) {
  // Copied into the callback, which runs long after this function has returned.
  std::string option = "--" + name;
  app_->add_option_function<std::string>(option,
                                         [option, lo, hi, set](const std::string& v) {
                                           auto n = parse_whole(v);
                                           // The value is taken as text so that a sign, a blank or
                                           // an overflow gets the same message as a number outside
                                           // lo to hi, both of which are allowed. The throw passes
                                           // through CLI11 up to the handler in parse.
                                           if (!n || *n < lo || *n > hi) {
                                             throw UsageError{whole_number_problem(option, lo, hi, v)};
                                           }
                                           set(*n);
                                         })
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void CommandLine::positional(const std::string& name, std::optional<std::string>& target, const char* needed) {
  CLI::Option* option = app_->add_option_function<std::string>(name, [&target](const std::string& v) { target = v; });
  // The check has to wait until parse has counted the arguments. A null needed makes the
  // positional optional.
  if (needed) needed_.push_back({option, needed});
}

void CommandLine::rest(std::vector<std::string>& target) { app_->add_option("rest", target); }

int CommandLine::usage_failure(std::ostream& err, const std::string& message) const {
  err << "murvendi-tool " << command_ << ": " << message << "\nTry 'murvendi-tool " << command_ << " --help'.\n";
  return 2;
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help wins over any mistake elsewhere on the line, because nothing has been parsed yet.
  if (std::any_of(args.begin(), args.end(), wants_help)) {
    out << help_;
    return 0;
  }
  try {
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app_->parse(reversed);
    for (const std::string& extra : app_->remaining()) {
      if (extra == "--") continue;
      // A lone "-" is not taken for an option and is reported as one argument too many.
      if (extra.size() > 1 && extra[0] == '-') throw UsageError{"unknown option '" + extra + "'"};
      throw UsageError{"too many arguments: '" + extra + "'"};
    }
    // Comes after the leftovers, so a mistyped option is named before a missing argument is.
    for (const Needed& n : needed_) {
      if (n.option->count() == 0) throw UsageError{n.message};
    }
  } catch (const UsageError& e) {
    return usage_failure(err, e.message);
  } catch (const CLI::ArgumentMismatch& e) {
    // The one mismatch an option of ours can have: no value after it.
    std::string what = e.what();
    // The text up to the first colon is the option's name. This handler must stand before the
    // ParseError one, its base class, which would otherwise catch the mismatch.
    return usage_failure(err, what.substr(0, what.find(':')) + " needs a value");
  } catch (const CLI::ParseError& e) {
    return usage_failure(err, e.what());
  }
  return std::nullopt;
}

}  // namespace murvendi::tools
