/*
 * Calls the command's body and passes on its exit code; a failure of the listed kinds becomes one
 * line on err and exit code 1, while other exceptions go on to the caller.
 */
#include "command/tool_failures.h"

#include <new>

#include "base/stop.h"
#include "command/tool_files.h"

namespace murvendi::tools {

int run_telling_failures(std::string_view command, std::ostream& err, const std::function<int()>& body) {
  try {
    return body();
  } catch (const ToolError& e) {
    err << "murvendi-tool " << command << ": " << e.message << "\n";
  } catch (const RuntimeError& e) {
    err << "murvendi-tool " << command << ": " << runtime_error_line(e) << "\n";
  } catch (const std::bad_alloc&) {
    err << "murvendi-tool " << command << ": out of memory\n";
  }
  return 1;
}

}  // namespace murvendi::tools
