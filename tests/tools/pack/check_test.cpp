// "check" on small packs: every image present as a tiny 4 x 4 picture, with
// one fault planted per case; each kind of fault is reported in plain words.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "check.h"
#include "commands.h"
#include "image.h"
#include "keys.h"
#include "pack_scratch.h"
#include "resources/database.h"
#include "resources/texture_crop.h"

namespace {

// What is about to be stored for one image. The flags leave a record out altogether, which differs
// from an empty one: with has_info true and info cleared, a record of zero bytes would still be
// written.
struct Records {
  std::vector<uint8_t> info, data;
  bool has_info = true, has_data = true;
  std::vector<uint8_t> crop;  // a "_crop" record when not empty
};

// Writes every image of the pack as a small picture of the right kind;
// spoil may change the records of any image before they are written.
void WriteFixture(const std::string& base, const std::function<void(const std::string&, Records*)>& spoil) {
  Database db(base.c_str());
  // Nothing is synchronized while the records go in; the single Synchronize after the loop covers
  // them all. It has to come before the return, since the callers open the same base name again
  // with a Database of their own.
  db.SetAutosync(false);
  db.Reset();
  for (const PackImage& image : PackImages()) {
    // At 4 x 4 the data is 48 bytes for an RGB image and 64 for one with alpha, the sizes that the
    // expected messages count on.
    const Image picture(4, 4, image.alpha ? 4 : 3);
    Records r;
    r.info = InfoRecord(picture);
    r.data = DataRecord(picture);
    // Called for every image, so a spoiler that wants just one must compare the path itself.
    spoil(image.path, &r);
    if (r.has_info) db.Write((image.path + "_info").c_str(), unsigned(r.info.size()), r.info.data());
    if (r.has_data) db.Write((image.path + "_data").c_str(), unsigned(r.data.size()), r.data.data());
    if (!r.crop.empty()) db.Write((image.path + "_crop").c_str(), unsigned(r.crop.size()), r.crop.data());
  }
  db.Synchronize();
}

// A "_crop" record placing the stored part at (x, y) of a full_w x full_h picture.
std::vector<uint8_t> Crop(uint32_t full_w, uint32_t full_h, uint32_t x, uint32_t y) {
  std::vector<uint8_t> record(kTextureCropBytes);
  TextureCrop crop;
  // The part's own size is not in this record but in the _info header. Crop(8, 8, 5, 0) with the
  // fixture's 4 x 4 part reaches column 5 + 4 = 9 of 8 and so lies outside.
  crop.full_w = full_w, crop.full_h = full_h, crop.x = x, crop.y = y;
  EncodeTextureCrop(crop, record.data());
  return record;
}

// Builds a 12-byte _info record by hand, so that it can disagree with the data: width in bytes 0
// to 3 and height in bytes 4 to 7, low byte first, then the alpha flag in byte 8. A width of 256
// gives 0, 1, 0, 0.
std::vector<uint8_t> Header(uint32_t w, uint32_t h, bool alpha) {
  std::vector<uint8_t> info(12, 0);
  for (int i = 0; i < 4; ++i) info[i] = uint8_t(w >> (8 * i)), info[4 + i] = uint8_t(h >> (8 * i));
  info[8] = alpha;
  return info;
}

TEST(PackCheck, SmallCompletePackIsSound) {
  ScratchDir scratch;
  const std::string base = scratch.Path("pack");
  WriteFixture(base, [](const std::string&, Records*) {});
  Database db(base.c_str());
  // Two records for each of 544 images; the fixture adds no _crop record by itself.
  EXPECT_EQ(db.Records().size(), 1088u);
  EXPECT_TRUE(CheckPack(db).empty());
  testing::internal::CaptureStdout();
  EXPECT_EQ(CheckCommand(base), 0);
  testing::internal::GetCapturedStdout();
}

struct Fault {
  const char* name;
  const char* path;  // the image that gets the fault
  std::function<void(Records*)> spoil;
  // Compared as a whole list, so order counts and a further message fails the case. At least one
  // entry is needed, because the test reads the first.
  std::vector<std::string> problems;  // exactly what check says
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name for the parameter.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class PackCheckFault : public ::testing::TestWithParam<Fault> {};

TEST_P(PackCheckFault, IsReported) {
  const Fault& fault = GetParam();
  ScratchDir scratch;
  const std::string base = scratch.Path("pack");
  WriteFixture(base, [&](const std::string& path, Records* r) {
    // A path that matches no image would plant nothing, and the case would then fail on an empty
    // problem list.
    if (path == fault.path) fault.spoil(r);
  });
  Database db(base.c_str());
  EXPECT_EQ(CheckPack(db), fault.problems);
  testing::internal::CaptureStdout();
  EXPECT_EQ(CheckCommand(base), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(fault.problems[0]), std::string::npos) << out;
}

const std::string kSprite = "Data/Idle/2/7.png: ";

// Each case changes only what its fault needs, so that no second message appears. The name
// function's result becomes part of the test name, so names must be unique and without spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PackCheckFault,
    ::testing::Values(
        Fault{"MissingInfo", "Data/Idle/2/7.png", [](Records* r) { r->has_info = false; },
              {kSprite + "the _info record is missing"}},
        Fault{"MissingData", "Data/Idle/2/7.png", [](Records* r) { r->has_data = false; },
              {kSprite + "the _data record is missing"}},
        Fault{"MissingImage", "Data/Land/10.png", [](Records* r) { r->has_info = r->has_data = false; },
              {"Data/Land/10.png: the _info record is missing", "Data/Land/10.png: the _data record is missing"}},
        Fault{"ShortInfo", "Data/Idle/2/7.png", [](Records* r) { r->info.resize(11); },
              {kSprite + "the _info record is 11 bytes instead of 12"}},
        Fault{"DataTooShort", "Data/Idle/2/7.png", [](Records* r) { r->data.pop_back(); },
              {kSprite + "the _data record is 47 bytes but a 4x4 RGB picture needs 48"}},
        Fault{"DataOfAnotherFormat", "Data/notify_forum.png", [](Records* r) { r->data.resize(48); },
              {"Data/notify_forum.png: the _data record is 48 bytes but a 4x4 RGBA picture needs 64"}},
        Fault{"EmptyPicture", "Data/Fly/1/3.png", [](Records* r) { r->info = Header(0, 4, false); },
              {"Data/Fly/1/3.png: the header gives an empty 0x4 picture"}},
        Fault{"NotPowerOfTwo", "Data/Idle/2/7.png",
              [](Records* r) {
                // The data grows to 288 bytes to agree with the header, and rows of 8 x 3 = 24
                // bytes are aligned, which leaves the height of 12 as the only fault.
                r->info = Header(8, 12, false);
                r->data.assign(8 * 12 * 3, 9);
              },
              {kSprite + "8x12 is not a power of two on each side"}},
        Fault{"RgbRowsUnaligned", "Data/Idle/2/7.png",
              [](Records* r) {
                // Two faults at once: 6 is no power of two, and a row of 18 bytes leaves 2 over
                // when divided by 4.
                r->info = Header(6, 4, false);
                r->data.assign(6 * 4 * 3, 9);
              },
              {kSprite + "6x4 is not a power of two on each side",
               kSprite + "RGB rows of 6 pixels are 18 bytes, not a multiple of 4"}},
        Fault{"FontWithoutAlpha", "Data/font.png",
              [](Records* r) {
                // The font starts with 64 bytes of RGBA; cutting them to 48 fits the RGB header,
                // so the size check stays quiet.
                r->info = Header(4, 4, false);
                r->data.resize(48);
              },
              {"Data/font.png: is stored as RGB but needs an alpha channel (RGBA)"}},
        Fault{"CropRecordOfWrongSize", "Data/Idle/2/7.png", [](Records* r) { r->crop.assign(12, 0); },
              {kSprite + "the _crop record is not 16 bytes"}},
        Fault{"CropOutsideThePicture", "Data/Idle/2/7.png", [](Records* r) { r->crop = Crop(8, 8, 5, 0); },
              {kSprite + "the _crop record places the 4x4 part outside its 8x8 picture"}},
        Fault{"CropOnTheFont", "Data/font.png", [](Records* r) { r->crop = Crop(8, 8, 0, 0); },
              {"Data/font.png: has a _crop record, but only sprite frames are drawn from a stored part"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mipmapped glow may have any size; the other images may not.
TEST(PackCheck, MipmappedGlowMayHaveAnySize) {
  ScratchDir scratch;
  const std::string base = scratch.Path("pack");
  WriteFixture(base, [](const std::string& path, Records* r) {
    if (path != "Data/font_glow.png") return;
    // Neither 12 nor 20 is a power of two, and the 960 bytes of data match the header, so size
    // alone is tested.
    r->info = Header(12, 20, true);
    r->data.assign(12 * 20 * 4, 7);
  });
  Database db(base.c_str());
  EXPECT_TRUE(CheckPack(db).empty());
}

// A record whose blob runs past the end of the data file cannot be loaded.
TEST(PackCheck, TruncatedDataFileIsReported) {
  ScratchDir scratch;
  const std::string base = scratch.Path("pack");
  WriteFixture(base, [](const std::string&, Records*) {});
  // Ten bytes are fewer than the 48 of the last picture's data, so only that blob is cut short and
  // a single image is reported.
  std::filesystem::resize_file(base + ".db", std::filesystem::file_size(base + ".db") - 10);
  Database db(base.c_str());
  const std::vector<std::string> problems = CheckPack(db);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "Data/Land/10.png: records cannot be read (they run past the end of the data file)");
}

TEST(PackCheck, MissingPackIsAnErrorAndCreatesNothing) {
  ScratchDir scratch;
  const std::string base = scratch.Path("nothing");
  testing::internal::CaptureStderr();
  // The same exit code as for a faulty pack, but the reason goes to stderr, while problems found
  // in a pack go to stdout.
  EXPECT_EQ(CheckCommand(base), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no such pack"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(base + ".db"));
}

}  // namespace
