#include "journal/journal_env.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace murvendi {

namespace {

constexpr std::uint64_t kPage = JOURNAL_EXTENT_MAX;
constexpr std::size_t kWords = kPage / 64;

}  // namespace

// The night's bytes of one 4 KiB stretch of a file, and which of them it
// wrote (the others are the file's own).
struct JournalEnv::Page {
  unsigned char bytes[kPage] = {};
  std::uint64_t written[kWords] = {};

  bool is_written(std::size_t i) const { return (written[i / 64] >> (i % 64)) & 1u; }
  void mark(std::size_t from, std::size_t to) {
    while (from < to) {
      std::size_t bit = from % 64;
      std::size_t take = std::min<std::size_t>(64 - bit, to - from);
      std::uint64_t ones = take == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << take) - 1) << bit;
      written[from / 64] |= ones;
      from += take;
    }
  }
  // The first byte at or after i that is written (mark true) or not (false),
  // or kPage.
  std::size_t next(std::size_t i, bool mark) const {
    while (i < kPage) {
      std::uint64_t w = mark ? written[i / 64] : ~written[i / 64];
      w &= ~std::uint64_t{0} << (i % 64);
      if (w != 0) return (i / 64) * 64 + static_cast<std::size_t>(std::countr_zero(w));
      i = (i / 64 + 1) * 64;
    }
    return kPage;
  }
  void unmark_from(std::size_t from) {
    for (std::size_t i = from; i < kPage; ++i) written[i / 64] &= ~(std::uint64_t{1} << (i % 64));
    std::memset(bytes + from, 0, kPage - from);
  }
  bool empty() const {
    for (std::uint64_t w : written) {
      if (w != 0) return false;
    }
    return true;
  }
  // The written bytes of [from, to) over dest, which holds the file's own.
  void copy_written(std::size_t from, std::size_t to, unsigned char* dest) const {
    std::size_t i = from;
    while (i < to) {
      std::uint64_t w = written[i / 64];
      if (i % 64 == 0 && to - i >= 64 && (w == 0 || w == ~std::uint64_t{0})) {
        if (w != 0) std::memcpy(dest + (i - from), bytes + i, 64);
        i += 64;
        continue;
      }
      if (is_written(i)) dest[i - from] = bytes[i];
      ++i;
    }
  }
};

JournalEnv::Overlay::Overlay() = default;
JournalEnv::Overlay::~Overlay() = default;

namespace {

using Overlay = JournalEnv::Overlay;

// The night's bytes from..to of the file, over those of the real file.
void put_bytes(Overlay& ov, std::uint64_t from, std::uint64_t to, const unsigned char* src) {
  while (from < to) {
    std::uint64_t index = from / kPage;
    std::size_t in = static_cast<std::size_t>(from % kPage);
    std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kPage - in, to - from));
    std::unique_ptr<JournalEnv::Page>& page = ov.pages[index];
    if (!page) page = std::make_unique<JournalEnv::Page>();
    if (src) {
      std::memcpy(page->bytes + in, src, take);
      src += take;
    } else {
      std::memset(page->bytes + in, 0, take);
    }
    page->mark(in, in + take);
    from += take;
  }
}

// Bytes that the night's length leaves to zeros where the real file still
// holds others: written as zeros, so that the journal sets them too.
void zero_gap(Overlay& ov, std::uint64_t to) {
  std::uint64_t end = std::min(to, ov.real_size);
  if (ov.size < end) put_bytes(ov, ov.size, end, nullptr);
}

class OverlayFile final : public File {
 public:
  OverlayFile(std::unique_ptr<File> real, std::shared_ptr<Overlay> ov, bool writable)
      : real_(std::move(real)), ov_(std::move(ov)), writable_(writable) {}

  int read_at(std::uint64_t offset, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (!real_) return E_NOT_OPEN;
    Overlay& ov = *ov_;
    // Unchanged so far: the real file's own bytes, without asking its size.
    if (!ov.sized) return real_->read_at(offset, buf, n, got);
    if (offset >= ov.size) return 0;
    const std::uint64_t end = std::min<std::uint64_t>(offset + n, ov.size);
    unsigned char* out = static_cast<unsigned char*>(buf);
    // One read of the real file for the whole stretch, the night's pages
    // laid over it: fewer system calls than reading only between them.
    if (int r = real_bytes(offset, end, out)) return r;
    lay_pages(offset, end, out);
    *got = static_cast<std::size_t>(end - offset);
    return 0;
  }

  int write_at(std::uint64_t offset, const void* buf, std::size_t n) override {
    if (!real_) return E_NOT_OPEN;
    if (!writable_) return E_WRITE_FAILED;  // as a write on a read-only handle fails
    if (sized() != 0) return E_WRITE_FAILED;
    Overlay& ov = *ov_;
    if (offset > ov.size) zero_gap(ov, offset);
    put_bytes(ov, offset, offset + n, static_cast<const unsigned char*>(buf));
    ov.size = std::max<std::uint64_t>(ov.size, offset + n);
    return 0;
  }

  int size(std::uint64_t* out) override {
    if (!real_) return E_NOT_OPEN;
    if (int r = sized()) return r;
    *out = ov_->size;
    return 0;
  }

  int truncate(std::uint64_t length) override {
    if (!real_) return E_NOT_OPEN;
    if (!writable_) return E_WRITE_FAILED;
    if (sized() != 0) return E_WRITE_FAILED;
    Overlay& ov = *ov_;
    if (length < ov.size) {
      ov.pages.erase(ov.pages.lower_bound((length + kPage - 1) / kPage), ov.pages.end());
      if (length % kPage != 0) {
        auto it = ov.pages.find(length / kPage);
        if (it != ov.pages.end()) {
          it->second->unmark_from(static_cast<std::size_t>(length % kPage));
          if (it->second->empty()) ov.pages.erase(it);
        }
      }
    } else {
      zero_gap(ov, length);
    }
    ov.size = length;
    return 0;
  }

  int lend(std::uint64_t offset, std::size_t n, std::size_t whole, unsigned char* scratch, const unsigned char** out,
           std::size_t* got) override {
    *out = nullptr;
    *got = 0;
    if (!real_) return E_NOT_OPEN;
    if (int r = viewed()) return r;
    Overlay& ov = *ov_;
    if (offset >= ov.size) return 0;
    const std::uint64_t end = offset + std::min<std::uint64_t>(n, ov.size - offset);
    const std::uint64_t first = std::min(offset + whole, end);
    // Up to the first byte the night wrote, within the real file: the
    // view's own bytes.
    const std::uint64_t clean = std::min({end, first_written(offset, end), ov.real_size});
    if (clean >= first) {
      *out = view_->data + offset;
      *got = static_cast<std::size_t>(clean - offset);
      return 0;
    }
    const std::size_t length = static_cast<std::size_t>(first - offset);
    const std::uint64_t real_to = std::min(first, ov.real_size);
    std::size_t own = offset < real_to ? static_cast<std::size_t>(real_to - offset) : 0;
    if (own != 0) std::memcpy(scratch, view_->data + offset, own);
    std::memset(scratch + own, 0, length - own);
    lay_pages(offset, first, scratch);
    *out = scratch;
    *got = length;
    return 0;
  }

  // Room for the night's growth is claimed at the commit.
  int reserve(std::uint64_t) override { return real_ ? 0 : E_NOT_OPEN; }

  // Nothing of the night is on the device before the commit.
  int sync() override { return real_ ? 0 : E_NOT_OPEN; }

  int close() override {
    if (!real_) return E_NOT_OPEN;
    view_.reset();
    std::unique_ptr<File> real = std::move(real_);
    return real->close();
  }

 private:
  // The real size, at its first need.
  int sized() {
    Overlay& ov = *ov_;
    if (ov.sized) return 0;
    std::uint64_t s = 0;
    if (int r = real_->size(&s)) return r;
    ov.sized = true;
    ov.real_size = ov.size = s;
    return 0;
  }

  // The night's written bytes of [from, to) over out, which holds the real
  // file's.
  void lay_pages(std::uint64_t from, std::uint64_t to, unsigned char* out) const {
    const Overlay& ov = *ov_;
    for (auto it = ov.pages.lower_bound(from / kPage); it != ov.pages.end() && it->first * kPage < to; ++it) {
      std::uint64_t a = std::max(from, it->first * kPage), b = std::min(to, (it->first + 1) * kPage);
      std::size_t in = static_cast<std::size_t>(a % kPage);
      it->second->copy_written(in, in + static_cast<std::size_t>(b - a), out + (a - from));
    }
  }

  // The first byte in [from, to) that the night wrote, or to.
  std::uint64_t first_written(std::uint64_t from, std::uint64_t to) const {
    const Overlay& ov = *ov_;
    for (auto it = ov.pages.lower_bound(from / kPage); it != ov.pages.end() && it->first * kPage < to; ++it) {
      std::size_t in = it->first == from / kPage ? static_cast<std::size_t>(from % kPage) : 0;
      std::size_t i = it->second->next(in, true);
      if (i < kPage) return std::min(to, it->first * kPage + i);
    }
    return to;
  }

  // The night's view of the real file, mapped at the first lending of any
  // open of it. A file that cannot be mapped, for whatever reason, is read
  // instead (E_NOT_SUPPORTED): the view only spares copies, and the reads
  // report a failure of the file itself as they always have. So is one
  // whose length changed since the night first asked for it: the night's
  // bytes are those of the length it knows.
  int viewed() {
    if (view_) return 0;
    Overlay& ov = *ov_;
    if (!ov.mapped) {
      ov.mapped = true;
      std::unique_ptr<FileView> made;
      if (real_->map(&made) == 0 && made && (!ov.sized || made->size == ov.real_size)) {
        if (!ov.sized) {
          ov.sized = true;
          ov.real_size = ov.size = made->size;
        }
        ov.view = std::move(made);
      }
    }
    if (!ov.view) return E_NOT_SUPPORTED;
    // Held by this open too, so that its lent bytes outlive a commit's
    // dropping of the overlay's hold.
    view_ = ov.view;
    return 0;
  }

  // The real file's bytes of [from, to), zeros beyond its length. Bytes
  // of it that a cut took from the night's file and a regrowth brought
  // back are all written pages (zero_gap), so they need no limit here.
  int real_bytes(std::uint64_t from, std::uint64_t to, unsigned char* out) {
    std::uint64_t real_to = std::min(to, ov_->real_size);
    std::size_t got = 0;
    if (from < real_to) {
      if (int r = real_->read_at(from, out, static_cast<std::size_t>(real_to - from), &got)) return r;
    }
    std::memset(out + got, 0, static_cast<std::size_t>(to - from) - got);
    return 0;
  }

  std::unique_ptr<File> real_;
  std::shared_ptr<Overlay> ov_;
  bool writable_;
  std::shared_ptr<const FileView> view_;
};

}  // namespace

JournalEnv::JournalEnv(Env* target) : EnvWrapper(target) {}
JournalEnv::~JournalEnv() = default;

void JournalEnv::begin(const std::string& game_dir, std::string exempt) {
  files_.clear();
  game_dir_ = game_dir;
  exempt_ = std::move(exempt);
}

void JournalEnv::end() {
  files_.clear();
  game_dir_.clear();
  exempt_.clear();
}

bool JournalEnv::overlaid(const std::string& name) const {
  if (game_dir_.empty() || name.size() <= game_dir_.size()) return false;
  if (name.compare(0, game_dir_.size(), game_dir_) != 0) return false;
  return name != exempt_;
}

bool JournalEnv::changed() const {
  for (const auto& [name, ov] : files_) {
    if (ov->changed()) return true;
  }
  return false;
}

int JournalEnv::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* out) {
  if (!overlaid(name)) return EnvWrapper::open(name, mode, out);
  out->reset();
  // A night creates no file in the game directory: one that is missing
  // fails as an open for update does.
  if (mode == OpenMode::Create) mode = OpenMode::Update;
  std::unique_ptr<File> real;
  if (int r = EnvWrapper::open(name, mode, &real)) return r;
  std::shared_ptr<Overlay>& ov = files_[name];
  if (!ov) {
    ov = std::make_shared<Overlay>();
    ov->name = name.substr(game_dir_.size());
  }
  *out = std::make_unique<OverlayFile>(std::move(real), ov, mode != OpenMode::ReadOnly);
  return 0;
}

JournalStatus JournalEnv::commit() {
  // Every view of the night goes before a file changes (on Windows a
  // mapped file can be neither cut nor extended); later reads read. The
  // views go while the journal's bytes are on their way to the disk: the
  // journal holds copies of the night's pages, not views.
  auto drop_views = [this] {
    for (const auto& [name, ov] : files_) {
      ov->mapped = true;
      ov->view.reset();
    }
  };
  std::vector<JournalFileChange> changes;
  for (const auto& [name, ov] : files_) {
    if (!ov->changed()) continue;
    JournalFileChange c;
    c.name = ov->name;
    c.size_before = ov->real_size;
    c.size_after = ov->size;
    for (const auto& [index, page] : ov->pages) {
      for (std::size_t i = page->next(0, true); i < kPage; i = page->next(i, true)) {
        std::size_t run = page->next(i, false);
        c.extents.push_back({index * kPage + i, page->bytes + i, run - i});
        i = run;
      }
    }
    changes.push_back(std::move(c));
  }
  JournalStatus s;
  if (!changes.empty()) {
    JournalOptions o = options();
    o.while_journal_syncs = drop_views;
    s = commit_journal(*target(), game_dir_, changes, o);
  }
  drop_views();  // where nothing changed, or the journal was never whole
  // After a failure the changes are still the night's, unwritten (or, once
  // committed, the journal's), until end() drops them.
  if (s.error == 0) files_.clear();
  return s;
}

JournalOptions JournalEnv::options() {
  JournalOptions o;
  o.durable = durable;
  o.syncs = &syncs;
  o.files = files.empty() ? nullptr : &files;
  o.night = night;
  return o;
}

JournalStatus JournalEnv::recover(Recovery* outcome, RecoveryDetails* details) {
  files_.clear();
  return recover_journal(*target(), game_dir_, options(), outcome, details);
}

}  // namespace murvendi
