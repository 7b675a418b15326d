// An export is written as it is made, in pieces: the file still gets every byte, in order,
// and a regular file is replaced only when the whole text is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "cli.h"
#include "convert/export.h"
#include "convert/foreign_files.h"
#include "platform/host.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::RunCli;

TEST(StreamedOutput, AnExportOfManyBuffersIsTheWholeText) {
  testing_support::TempDir dir;
  // Enough cards for several of the writer's buffers, and a piece that crosses each edge.
  const auto records = testing_support::GenerateContacts(12000, 3);
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  const auto plain = RunCli({"export", "--format", "vcard4", dir.HostPath("DATA")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_GT(plain.out.size(), 3u << 20);
  const std::string out = dir.HostPath("out.vcf");
  const auto written = RunCli({"export", "--format", "vcard4", "-o", out, dir.HostPath("DATA")});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(dir.Read("out.vcf"), plain.out);
  std::vector<Warning> warnings;
  EXPECT_EQ(plain.out, ExportText(SelectForExport(records, {}, warnings), Format::kVcard4))
      << "standard output, in pieces, is the text made whole";
}

TEST(StreamedOutput, MakingThatFailsLeavesTheFileAsItWas) {
  testing_support::TempDir dir;
  dir.Write("out.vcf", "the old cards\n");
  ForeignFiles files(platform::TheSystemHost());
  const std::string big(3u << 20, 'x');  // past a buffer, so that some bytes reach the disk
  EXPECT_THROW(files.WriteWhole(dir.HostPath("out.vcf"),
                                [&](const std::function<void(std::string_view)>& put) {
                                  put("BEGIN:VCARD\r\n");
                                  put(big);
                                  throw std::runtime_error("cannot make the rest");
                                }),
               std::runtime_error);
  EXPECT_EQ(dir.Read("out.vcf"), "the old cards\n");
  EXPECT_FALSE(std::filesystem::exists(dir.HostPath("out.vcf.brindlow-tmp")));
}

TEST(StreamedOutput, PiecesOfEverySizeArriveInOrder) {
  testing_support::TempDir dir;
  ForeignFiles files(platform::TheSystemHost());
  std::string expected;
  files.WriteWhole(dir.HostPath("out.txt"), [&](const std::function<void(std::string_view)>& put) {
    for (std::size_t size :
         {std::size_t{1}, std::size_t{1000}, std::size_t{(1u << 20) - 3}, std::size_t{5},
          std::size_t{(2u << 20) + 7}, std::size_t{0}, std::size_t{11}}) {
      const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
      expected += piece;
      put(piece);
    }
  });
  EXPECT_EQ(dir.Read("out.txt"), expected);
}

}  // namespace
}  // namespace convert
