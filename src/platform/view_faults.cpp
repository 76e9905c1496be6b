/*
 * Turns a SIGBUS from reading a watched file view into a message on standard output and an exit
 * with E_READ_PAST_END. Watching a view installs the handler on first use and publishes the view's
 * range and name in a fixed table, which the handler searches for the faulting address. The
 * handler can interrupt a thread anywhere, so it takes no lock and relies on the atomic start of
 * each slot. On Windows both functions do nothing.
 */
#include "platform/view_faults.h"

#ifndef _WIN32

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/errors.h"

namespace murvendi {

namespace {

// What the signal handler may read: plain memory filled before the view's
// start is published, and cleared (start first) before it is unmapped.
struct Watched {
  // Null marks a free slot; size and name count only while this is set.
  std::atomic<const unsigned char*> start{nullptr};
  std::size_t size = 0;
  char name[512] = {};
  std::size_t name_length = 0;
};
constexpr std::size_t kWatched = 64;
Watched watched[kWatched];
std::mutex slots;  // between threads that watch and unwatch; never in the handler
struct sigaction previous;

// A write may take only part of the text, so the rest is sent again; an error ends the attempt, as
// the handler has nowhere to report it.
void say(const char* text, std::size_t n) {
  while (n > 0) {
    ssize_t wrote = ::write(STDOUT_FILENO, text, n);
    if (wrote <= 0) return;
    text += wrote;
    n -= static_cast<std::size_t>(wrote);
  }
}

void on_sigbus(int sig, siginfo_t* info, void* context) {
  const auto* at = static_cast<const unsigned char*>(info->si_addr);
  // A signal sent by a process (si_code <= 0) names no address.
  const std::size_t looked_at = info->si_code > 0 ? kWatched : 0;
  for (std::size_t i = 0; i < looked_at; ++i) {
    const Watched& w = watched[i];
    const unsigned char* start = w.start.load(std::memory_order_acquire);
    // The end is exclusive: a view at 0x1000 of size 0x200 covers 0x1000 to 0x11ff.
    if (start == nullptr || at < start || at >= start + w.size) continue;
    static const char head[] = "Runtime error 100: cannot read ";
    static const char tail[] =
        ": it was cut short, or could not be read, while the night read it; none of the night's changes were "
        "written\n";
    say(head, sizeof head - 1);
    say(w.name, w.name_length);
    say(tail, sizeof tail - 1);
    ::_exit(E_READ_PAST_END);
  }
  // Not a view of ours: what the signal would have done.
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction != nullptr) return previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
    return previous.sa_handler(sig);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void install_once() {
  static std::once_flag installed;
  // Once only: a second installation would store on_sigbus itself in previous, and a foreign fault
  // would then be forwarded to it endlessly.
  std::call_once(installed, [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_sigbus;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previous);
  });
}

}  // namespace

// Names longer than 512 bytes are cut to fit, and a view that finds all 64 slots taken goes
// unwatched.
void watch_view(const void* start, std::size_t size, const std::string& name) {
  if (start == nullptr || size == 0) return;
  install_once();
  std::lock_guard<std::mutex> lock(slots);
  for (Watched& w : watched) {
    if (w.start.load(std::memory_order_relaxed) != nullptr) continue;
    w.size = size;
    w.name_length = std::min(name.size(), sizeof w.name);
    std::memcpy(w.name, name.data(), w.name_length);
    // Stored last, with release: a handler that loads this start with acquire also sees the size
    // and name written above.
    w.start.store(static_cast<const unsigned char*>(start), std::memory_order_release);
    return;
  }
}

void unwatch_view(const void* start) {
  if (start == nullptr) return;
  std::lock_guard<std::mutex> lock(slots);
  for (Watched& w : watched) {
    if (w.start.load(std::memory_order_relaxed) == start) w.start.store(nullptr, std::memory_order_release);
  }
}

}  // namespace murvendi

#else

namespace murvendi {
void watch_view(const void*, std::size_t, const std::string&) {}
void unwatch_view(const void*) {}
}  // namespace murvendi

#endif
