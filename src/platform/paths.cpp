/*
 * Holds the path helpers and the file writing that replaces a file only when the new one is whole.
 * AtomicOfstream writes to path + ".tmp" and renames it over the target on commit, removing the
 * temporary file whenever a step fails. Before the rename, publish lets the thread's open
 * FileTrial record the path and move an existing file aside to ".kept". Withdraw then removes the
 * new files and puts the replaced ones back, while Keep deletes the kept copies. Trials form a
 * per-thread stack through outer_ and the thread_local openTrial.
 */
#include "platform/paths.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/errors.h"

namespace wl {

namespace fs = std::filesystem;

static std::string Lower(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string CanonicalFolder(std::string_view name) {
  const std::string l = Lower(name);
  if (l == "data") return "DATA";
  if (l == "pca") return "PCA";
  if (l == "results") return "results";
  if (l == "help") return "help";
  return std::string(name);
}

std::string ProgramPath(std::string_view programDir, std::string_view path) {
  std::string p(path);
  for (auto& c : p) if (c == '\\') c = '/';
  // Only an absolute path that already lies under the program directory is returned unchanged; any
  // other leading slashes are stripped, so the path is joined below the directory.
  if (!p.empty() && p[0] == '/' && !programDir.empty() && p.rfind(std::string(programDir), 0) == 0) return p;
  while (!p.empty() && p[0] == '/') p.erase(0, 1);
  auto slash = p.find('/');
  std::string first = p.substr(0, slash);
  std::string rest = slash == std::string::npos ? std::string() : p.substr(slash);
  // With directory "/opt/wl", the path "\data\iris.dat" becomes "data/iris.dat", then
  // "DATA/iris.dat", and is returned as "/opt/wl/DATA/iris.dat".
  if (slash != std::string::npos || !first.empty()) p = CanonicalFolder(first) + rest;
  std::string dir(programDir);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // An empty path gives the directory itself; the trimming above keeps a lone "/" root.
  if (p.empty()) return dir;
  return dir + "/" + p;
}

std::string FileNameOf(std::string_view path) {
  auto pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool EnsureDirectory(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

void WriteFileAtomically(const std::string& path, const std::string& content) {
  AtomicOfstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) throw FileError("Cannot write file " + path);
  out << content;
  out.close();
  if (!out) throw FileError("Cannot write file " + path);
}

AtomicOfstream::~AtomicOfstream() { end_after_error(); }

void AtomicOfstream::open(const std::string& path, std::ios::openmode mode) {
  abandon();
  path_ = path;
  tmp_ = path + ".tmp";
  clear();
  // The count taken here lets commit tell whether an exception started after the open, which means
  // commit is running during stack unwinding.
  exceptions_ = std::uncaught_exceptions();
  std::error_code ec;
  if (mode & std::ios::app) {
    // Appending writes the old content and the new lines into the new file.
    fs::remove(tmp_, ec);
    // In append mode the existing file is copied to the temporary one, so the published file holds
    // the old content followed by the new; a failed copy leaves the stream failed with no ".tmp".
    if (fs::exists(path, ec)) fs::copy_file(path, tmp_, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      fs::remove(tmp_, ec);
      setstate(std::ios::failbit);
      return;
    }
  }
  if (!buf_.open(tmp_, mode | std::ios::out)) {
    fs::remove(tmp_, ec);
    setstate(std::ios::failbit);
  }
}

bool AtomicOfstream::commit() {
  // A stream that is not open, because it was never opened or was already published, passes unless
  // it failed before, for instance in a failed open.
  if (!is_open()) return !fail();
  // More exceptions in flight than at the open means this call is part of stack unwinding, so the
  // stream ends by its kind instead of publishing.
  if (std::uncaught_exceptions() > exceptions_) {
    end_after_error();
    return false;
  }
  return publish();
}

bool AtomicOfstream::publish() {
  flush();
  const bool written = !fail() && !bad();
  const bool closed = buf_.close() != nullptr;
  std::error_code ec;
  if (!written || !closed) {
    fs::remove(tmp_, ec);
    setstate(std::ios::failbit);
    return false;
  }
  // With a trial open, the target is recorded and an existing file is moved aside before the
  // rename; if that fails, nothing is published.
  if (FileTrial* trial = FileTrial::Open(); trial && !trial->Publishing(path_)) {
    fs::remove(tmp_, ec);
    setstate(std::ios::failbit);
    return false;
  }
  fs::rename(tmp_, path_, ec);
  if (ec) {
    fs::remove(tmp_, ec);
    setstate(std::ios::failbit);
    return false;
  }
  return true;
}

void AtomicOfstream::abandon() {
  if (!is_open()) return;
  buf_.close();
  std::error_code ec;
  fs::remove(tmp_, ec);
}

void AtomicOfstream::end_after_error() {
  if (!is_open()) return;
  // A run log with no failed write is published as far as it got; in every other case the
  // temporary file is dropped.
  if (kind_ == RunLog && !fail() && !bad()) {
    publish();
  } else {
    abandon();
  }
}

namespace {
thread_local FileTrial* openTrial = nullptr;
}  // namespace

FileTrial::FileTrial() : outer_(openTrial) { openTrial = this; }

FileTrial::~FileTrial() {
  if (!ended_) Withdraw();
}

FileTrial* FileTrial::Open() { return openTrial; }

bool FileTrial::Publishing(const std::string& path) {
  if (ended_) return true;
  // What the file replaced is kept aside already when this trial, or one around it, published it before.
  for (const FileTrial* t = this; t; t = t->outer_)
    for (const Record& r : t->records_)
      if (r.Path == path) return true;
  std::error_code ec;
  // Replaced records whether a file stood at the path, so Withdraw knows to restore it from
  // ".kept" rather than only delete the new one.
  Record r{path, fs::exists(path, ec)};
  if (r.Replaced) {
    const std::string kept = path + ".kept";
    // A stale ".kept" is removed first so that the rename can take its place.
    fs::remove(kept, ec);
    fs::rename(path, kept, ec);
    if (ec) return false;
  }
  records_.push_back(std::move(r));
  return true;
}

void FileTrial::Keep() {
  // The work has begun: the files of this trial and of every trial around it stay.
  std::error_code ec;
  for (FileTrial* t = this; t; t = t->outer_) {
    if (t->ended_) continue;
    t->ended_ = true;
    for (const Record& r : t->records_)
      if (r.Replaced) fs::remove(r.Path + ".kept", ec);
    t->records_.clear();
  }
  // Every trial around this one is ended as well, so when this was the open trial, no trial
  // remains open on the thread.
  if (openTrial == this) openTrial = nullptr;
}

void FileTrial::KeepOpen() {
  if (openTrial) openTrial->Keep();
}

void FileTrial::Withdraw() {
  if (ended_) return;
  ended_ = true;
  if (openTrial == this) {
    // The open trial falls back to the nearest outer trial that has not ended.
    openTrial = outer_;
    while (openTrial && openTrial->ended_) openTrial = openTrial->outer_;
  }
  std::error_code ec;
  for (auto r = records_.rbegin(); r != records_.rend(); ++r) {
    // Each published file is removed, and a file that replaced an earlier one gets it back from
    // ".kept", newest record first.
    fs::remove(r->Path, ec);
    if (r->Replaced) fs::rename(r->Path + ".kept", r->Path, ec);
  }
  records_.clear();
}

void CloseWritten(AtomicOfstream& out) {
  if (!out.commit()) throw FileError("Cannot write file " + out.path());
}

}  // namespace wl
