#pragma once
// A page of a mapped file that is gone when it is touched (the file was cut
// short by someone else, or its disk failed) raises SIGBUS. Without a word
// the night would die of the signal; with its views watched here it stops as
// a failed read does: "Runtime error 100: cannot read <file> ..." on the
// console, exit code 100. Views are only ever touched before the commit
// (the night drops them before it changes a file), so the game is then as
// the night found it, and the line says so.
//
// POSIX only; elsewhere these do nothing. A fault outside every watched
// view keeps the signal's own action.

#include <cstddef>
#include <string>

namespace murvendi {

// Watches [start, start + size) as the view of the file named name (as the
// console should name it). Best effort: beyond a few dozen views at once the
// rest go unwatched.
void watch_view(const void* start, std::size_t size, const std::string& name);
// Before the view is unmapped.
void unwatch_view(const void* start);

}  // namespace murvendi
