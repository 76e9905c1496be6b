/*
 * Simulates the passing of time and shares mapped views between files opened through one env. A
 * wait is recorded and added to the clock, so it returns at once. On POSIX, with keep_views set,
 * mapping an opened file looks first for a kept view. Such a file refers to the env's own list, so
 * it must not be mapped after the env is gone.
 */
#include "platform/scratch_env.h"

#include <utility>

namespace murvendi {

static int days_in_month(int year, int month) {
  static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : month_days[month - 1];
}

// Counts hundredths since midnight, 8640000 to a day. From 23:59:59.50, 600 ms gives 8639950 + 60
// = 8640010: one day carried, 00:00:00.10 left. Milliseconds below ten are dropped.
void advance_clock(ClockReading& reading, unsigned long long ms) {
  unsigned long long minutes =
      static_cast<unsigned long long>(reading.hour) * 60 + static_cast<unsigned long long>(reading.minute);
  unsigned long long seconds = minutes * 60 + static_cast<unsigned long long>(reading.second);
  unsigned long long cs = seconds * 100 + static_cast<unsigned long long>(reading.hundredths) + ms / 10;
  unsigned long long days = cs / 8640000ULL;
  cs %= 8640000ULL;
  reading.hundredths = static_cast<int>(cs % 100);
  reading.second = static_cast<int>(cs / 100 % 60);
  reading.minute = static_cast<int>(cs / 6000 % 60);
  reading.hour = static_cast<int>(cs / 360000);
  // Carried day by day, as month lengths differ: 28 February leads to the 29th in 2024 but to 1
  // March in 2023.
  while (days-- > 0) {
    if (++reading.day > days_in_month(reading.year, reading.month)) {
      reading.day = 1;
      if (++reading.month > 12) {
        reading.month = 1;
        ++reading.year;
      }
    }
  }
}

namespace {

// Another look through a view kept by the env.
class SharedView final : public FileView {
 public:
  explicit SharedView(std::shared_ptr<const FileView> kept) : kept_(std::move(kept)) {
    data = kept_->data;
    size = kept_->size;
  }

 private:
  std::shared_ptr<const FileView> kept_;
};

// A file whose views come from the env's kept ones where they still fit.
class ViewKeepingFile final : public FileWrapper {
 public:
  ViewKeepingFile(std::unique_ptr<File> target, std::vector<ScratchEnv::KeptView>& kept)
      : FileWrapper(std::move(target)), kept_(kept) {}

  int map(std::unique_ptr<FileView>* out) override {
    FileId id;
    std::uint64_t length = 0;
    // Without an identity and a length no kept view can be matched, so the file is mapped
    // directly.
    if (target()->id(&id) != 0 || target()->size(&length) != 0) return target()->map(out);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (!(it->id == id)) continue;
      if (it->view->size == length) {
        *out = std::make_unique<SharedView>(it->view);
        return 0;
      }
      // Erasing invalidates the iterator, so the loop must end here; a SharedView handed out
      // earlier still holds the old view.
      kept_.erase(it);  // the file's length has changed: a view of it anew
      break;
    }
    std::unique_ptr<FileView> made;
    if (int e = target()->map(&made)) {
      out->reset();
      return e;
    }
    std::shared_ptr<const FileView> view(std::move(made));
    kept_.push_back({id, view});
    *out = std::make_unique<SharedView>(std::move(view));
    return 0;
  }

 private:
  std::vector<ScratchEnv::KeptView>& kept_;
};

}  // namespace

int ScratchEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  int e = EnvWrapper::open(name, mode, out);
#ifndef _WIN32
  if (e == 0 && keep_views) *out = std::make_unique<ViewKeepingFile>(std::move(*out), kept_);
#endif
  return e;
}

void ScratchEnv::sleep_ms(unsigned ms) {
  sleeps.push_back(ms);
  advance_clock(clock, ms);
}

}  // namespace murvendi
