#include "floor.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "hostdata/records.h"

namespace murvendi::bench {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string base_name(const std::string& name) {
  std::size_t sep = name.find_last_of("/\\");
  std::string b = sep == std::string::npos ? name : name.substr(sep + 1);
  for (char& c : b) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return b;
}

class CountingFile final : public FileWrapper {
 public:
  CountingFile(std::unique_ptr<File> f, CountingEnv::Counts* counts) : FileWrapper(std::move(f)), counts_(counts) {}
  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    int r = FileWrapper::read_at(offset, buf, n, got);
    counts_->bytes_read += *got;
    return r;
  }
  // A view's bytes cross from the kernel once, however often the night
  // looks at them: counted as the whole file read once when it is made.
  int map(std::unique_ptr<FileView>* out) override {
    int r = FileWrapper::map(out);
    if (r == 0 && *out) counts_->bytes_read += (*out)->size;
    return r;
  }

 private:
  CountingEnv::Counts* counts_;
};

// The record files; the message files are only appended to.
constexpr const char* kGameFiles[] = {QXUSER_DAT, QXSHIP_DAT, QXSECT_DAT, QXPLAN_DAT, MURVENDI_DAT, QXCFIG_DAT};

}  // namespace

int CountingEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  int r = EnvWrapper::open(name, mode, out);
  if (r != 0) return r;
  Counts& c = files[base_name(name)];
  ++c.opens;
  *out = std::make_unique<CountingFile>(std::move(*out), &c);
  return 0;
}

std::vector<FloorPass> floor_plan(const CountingEnv& counted, const std::string& game_dir) {
  std::vector<FloorPass> plan;
  for (const char* name : kGameFiles) {
    auto it = counted.files.find(name);
    if (it == counted.files.end() || it->second.bytes_read == 0) continue;
    std::string path = (std::filesystem::path(game_dir) / name).string();
    plan.push_back({path, std::filesystem::file_size(path), it->second.bytes_read});
  }
  return plan;
}

std::uint64_t read_floor(Env& env, const std::vector<FloorPass>& plan) {
  // On a page boundary, as the file's pages in the page cache are: the
  // kernel's copy is at its fastest then (on some processors several times
  // faster than into memory a few bytes past a boundary), and the floor is
  // the cheapest way of reading these bytes.
  alignas(4096) static unsigned char buf[kBlock];
  std::uint64_t total = 0;
  for (const FloorPass& p : plan) {
    std::uint64_t left = p.bytes;
    while (left > 0) {
      std::unique_ptr<File> f;
      if (env.open(p.path, OpenMode::ReadOnly, &f) != 0) throw std::runtime_error("cannot open " + p.path);
      std::uint64_t pass = left < p.file_bytes ? left : p.file_bytes;
      if (pass == 0) break;  // an empty file: nothing to read again
      std::uint64_t at = 0;
      while (at < pass) {
        std::size_t want = static_cast<std::size_t>(pass - at < kBlock ? pass - at : kBlock);
        std::size_t got = 0;
        if (f->read_at(at, buf, want, &got) != 0 || got == 0) throw std::runtime_error("cannot read " + p.path);
        at += got;
      }
      f->close();
      total += pass;
      left -= pass;
    }
  }
  return total;
}

std::string describe(const std::vector<FloorPass>& plan) {
  std::string s;
  for (const FloorPass& p : plan) {
    char buf[96];
    double passes = p.file_bytes == 0 ? 0.0 : static_cast<double>(p.bytes) / static_cast<double>(p.file_bytes);
    std::snprintf(buf, sizeof buf, "%s%s x%.1f", s.empty() ? "" : ", ", p.path.substr(p.path.find_last_of('/') + 1).c_str(),
                  passes);
    s += buf;
  }
  return s;
}

}  // namespace murvendi::bench
