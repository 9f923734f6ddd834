// Files that replace the file of their name only when written whole: a write that fails part-way (a full
// disk) leaves the old file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/errors.h"
#include "platform/paths.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;
using test::ReadText;

class AtomicFileTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, const std::string& content) const { return temp.Write(name, content); }
  test::TempProgramDir temp{"wl_atomic_"};
};

TEST_F(AtomicFileTest, AWholeFileReplacesTheOldOneAndAFailedOneLeavesIt) {
  const std::string path = File("report.txt", "the old report\n");
  WriteFileAtomically(path, "new\n");
  EXPECT_EQ(ReadText(path), "new\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  {
    const test::FileSizeLimit full(1000);
    EXPECT_THROW(WriteFileAtomically(path, std::string(5000, 'x')), FileError);
  }
  EXPECT_EQ(ReadText(path), "new\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(AtomicFileTest, AStreamReplacesTheFileOnlyWhenClosed) {
  const std::string path = File("r.txt", "old\n");
  {
    AtomicOfstream out(path, std::ios::binary | std::ios::trunc);
    out << "first line\n";
    out.flush();
    EXPECT_EQ(ReadText(path), "old\n");  // not yet
    out.close();
    EXPECT_TRUE(out);
  }
  EXPECT_EQ(ReadText(path), "first line\n");

  // Abandoned, or destroyed while open (an error ended the writing): the file stays.
  {
    AtomicOfstream out(path, std::ios::binary | std::ios::trunc);
    out << "half a rep";
    out.abandon();
  }
  {
    AtomicOfstream out(path, std::ios::binary | std::ios::trunc);
    out << "half a rep";
  }
  EXPECT_EQ(ReadText(path), "first line\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  // Appending starts from the old content.
  {
    AtomicOfstream out(path, std::ios::binary | std::ios::app);
    out << "second line\n";
    out.close();
  }
  EXPECT_EQ(ReadText(path), "first line\nsecond line\n");

  // A write that fails part-way: close says so, the file keeps what it held.
  {
    const test::FileSizeLimit full(100);
    AtomicOfstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 100 && out; ++i) out << "a line of the new report, cut off by the full disk\n";
    out.close();
    EXPECT_FALSE(out);
  }
  EXPECT_EQ(ReadText(path), "first line\nsecond line\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// What an error ending the writing does: a report keeps the file before; a run log is published as far as
// it got, unless one of its writes failed. The same whether the stream is closed during the unwinding (a
// guard), ended by whoever caught the error, or destroyed by it.
TEST_F(AtomicFileTest, AnErrorEndsAReportWithoutTraceAndARunLogAsFarAsItGot) {
  struct Case {
    AtomicOfstream::Kind kind;
    bool diskFull;
    const char* how;  // "guard", "caught", "destroyed"
    const char* want;
  };
  const Case cases[] = {
      {AtomicOfstream::Report, false, "guard", "before\n"},
      {AtomicOfstream::Report, false, "caught", "before\n"},
      {AtomicOfstream::Report, false, "destroyed", "before\n"},
      {AtomicOfstream::RunLog, false, "guard", "epoch 1\n"},
      {AtomicOfstream::RunLog, false, "caught", "epoch 1\n"},
      {AtomicOfstream::RunLog, false, "destroyed", "epoch 1\n"},
      {AtomicOfstream::RunLog, true, "guard", "before\n"},
      {AtomicOfstream::RunLog, true, "caught", "before\n"},
      {AtomicOfstream::RunLog, true, "destroyed", "before\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind == AtomicOfstream::Report ? "report " : "run log ") + c.how +
                 (c.diskFull ? " disk full" : ""));
    const std::string path = File("log.txt", "before\n");
    AtomicOfstream kept(c.kind);  // a stream the workbench keeps across the routines of a run
    std::optional<test::FileSizeLimit> full;
    if (c.diskFull) full.emplace(1000);
    try {
      if (std::string(c.how) == "destroyed") {
        AtomicOfstream out(path, std::ios::binary | std::ios::trunc, c.kind);
        out << "epoch 1\n";
        if (c.diskFull) out << std::string(5000, 'x') << std::flush;
        throw FileError("the run cannot go on");
      }
      kept.open(path, std::ios::binary | std::ios::trunc);
      std::optional<LogEnd> end;
      if (std::string(c.how) == "guard") end.emplace(kept);
      kept << "epoch 1\n";
      if (c.diskFull) kept << std::string(5000, 'x') << std::flush;
      throw FileError("the run cannot go on");
    } catch (const FileError&) {
      if (std::string(c.how) == "caught") {
        EXPECT_TRUE(kept.is_open());
        kept.end_after_error();
      }
    }
    full.reset();
    EXPECT_FALSE(kept.is_open());
    EXPECT_EQ(ReadText(path), c.want);
    EXPECT_FALSE(fs::exists(path + ".tmp"));
  }
}

// A close on the normal way publishes a run log like a report; CloseWritten says when it could not.
TEST_F(AtomicFileTest, CloseWrittenPublishesOrNamesTheFile) {
  const std::string path = File("T.txt", "before\n");
  AtomicOfstream log(AtomicOfstream::RunLog);
  log.open(path, std::ios::trunc);
  { const LogEnd end(log); log << "whole\n"; }
  EXPECT_EQ(ReadText(path), "whole\n");
  log.open(path, std::ios::trunc);
  {
    const test::FileSizeLimit full(100);
    log << std::string(5000, 'x');
    try {
      CloseWritten(log);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file " + path);
    }
  }
  EXPECT_EQ(ReadText(path), "whole\n");
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

// The files of work that may still be refused: withdrawn, the new ones go and the replaced ones come back
// as they were (also a file replaced twice, and one appended to); kept, they stay and nothing is left
// aside. An inner trial's kept files are the outer trial's to decide; a trial ended by an error withdraws.
TEST_F(AtomicFileTest, AWithdrawnTrialLeavesTheFilesAsTheyWere) {
  const std::string old = File("old.txt", "before\n");
  const std::string log = File("log.txt", "line 1\n");
  const std::string fresh = (temp.Path() / "results" / "new_trnd.dat").string();
  fs::create_directories(fs::path(fresh).parent_path());
  auto writeAll = [&] {
    WriteFileAtomically(old, "first\n");
    WriteFileAtomically(old, "second\n");
    WriteFileAtomically(fresh, "[DATA]\n");
    AtomicOfstream out(log, std::ios::binary | std::ios::app, AtomicOfstream::RunLog);
    out << "line 2\n";
    CloseWritten(out);
  };
  auto expectBefore = [&] {
    EXPECT_EQ(ReadText(old), "before\n");
    EXPECT_EQ(ReadText(log), "line 1\n");
    EXPECT_FALSE(fs::exists(fresh));
    for (const std::string& p : {old, log, fresh}) {
      EXPECT_FALSE(fs::exists(p + ".kept")) << p;
      EXPECT_FALSE(fs::exists(p + ".tmp")) << p;
    }
  };
  {
    FileTrial trial;
    writeAll();
    EXPECT_EQ(ReadText(old), "second\n");  // published while on trial
    trial.Withdraw();
  }
  expectBefore();
  { const FileTrial trial; writeAll(); }  // ended without a word: withdrawn
  expectBefore();
  try {
    FileTrial trial;
    writeAll();
    throw FileError("an error before the work began");
  } catch (const FileError&) {
  }
  expectBefore();
  // A trial inside another takes back only its own files; kept, it keeps the outer trial's as well.
  {
    FileTrial outer;
    WriteFileAtomically(old, "first\n");
    {
      FileTrial inner;
      EXPECT_EQ(FileTrial::Open(), &inner);
      WriteFileAtomically(old, "second\n");
      WriteFileAtomically(fresh, "[DATA]\n");
    }
    EXPECT_EQ(FileTrial::Open(), &outer);
    EXPECT_EQ(ReadText(old), "second\n");  // the inner trial had nothing to put back: it was the outer's
    EXPECT_FALSE(fs::exists(fresh));
  }
  expectBefore();
  {
    FileTrial outer;
    WriteFileAtomically(fresh, "[DATA]\n");
    {
      FileTrial inner;
      WriteFileAtomically(old, "second\n");
      FileTrial::KeepOpen();
    }
    EXPECT_EQ(FileTrial::Open(), nullptr);
  }
  EXPECT_EQ(ReadText(old), "second\n");
  EXPECT_EQ(ReadText(fresh), "[DATA]\n");
  EXPECT_FALSE(fs::exists(old + ".kept"));
  WriteFileAtomically(old, "before\n");
  fs::remove(fresh);
  expectBefore();

  {
    FileTrial trial;
    writeAll();
    trial.Keep();
  }
  EXPECT_EQ(ReadText(old), "second\n");
  EXPECT_EQ(ReadText(log), "line 1\nline 2\n");
  EXPECT_EQ(ReadText(fresh), "[DATA]\n");
  for (const std::string& p : {old, log, fresh}) EXPECT_FALSE(fs::exists(p + ".kept")) << p;
  // Outside a trial nothing is recorded.
  WriteFileAtomically(fresh, "again\n");
  EXPECT_EQ(ReadText(fresh), "again\n");
}

}  // namespace
}  // namespace wl
