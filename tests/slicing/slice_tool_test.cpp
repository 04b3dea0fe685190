// slicerun-slice from the command line: real cuts, the JSON summary, written halves, and the
// refusal of damaged files (exit 2, one line on standard error, before the cutter sees them).
#include <gtest/gtest.h>

#ifdef SLICERUN_SLICE_BINARY

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/obj_shapes.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

using ToolRun = testsupport::ProgramRun;

// GoogleTest builds a new fixture object for each test, so scratch_ is not shared between tests.
// The arguments of Slice are shell text, which is why callers put paths in single quotes.
class SlicingSliceTool : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return scratch_.Path(name); }
  std::string Write(const std::string& name, const std::string& text) const { return scratch_.Write(name, text); }
  static std::string Read(const std::string& path) { return testsupport::ReadFile(path); }
  // `shellPrefix` runs before the tool in the same shell (a file size limit, say).
  ToolRun Slice(const std::string& args, const std::string& shellPrefix = "") const {
    return testsupport::RunProgram(SLICERUN_SLICE_BINARY, args, shellPrefix, Path("output"));
  }
  // Refused: exit 2, nothing on standard output, exactly one line on standard error.
  void ExpectRefused(const std::string& file, const std::string& mentions) const {
    const ToolRun run = Slice(std::string("'") + file + "' --plane 1 0 0 0 --json");
    EXPECT_EQ(run.status, 2) << file << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // Has to stop the check here: on an empty string find gives npos and size() - 1 wraps to the
    // same value, so the one-line test below would pass.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(mentions), std::string::npos) << run.err;
  }

  testsupport::ScratchFolder scratch_{"slicerun-slice-test"};
};

// A cube of side 1 centred on the origin, made of quads, with one normal per face and no texture
// coordinates. Each corner is used with three different normals. The repair test searches this
// text for its vn lines, so their spelling matters.
const char* kCubeObj =
    "v -0.5 -0.5 -0.5\nv 0.5 -0.5 -0.5\nv 0.5 0.5 -0.5\nv -0.5 0.5 -0.5\n"
    "v -0.5 -0.5 0.5\nv 0.5 -0.5 0.5\nv 0.5 0.5 0.5\nv -0.5 0.5 0.5\n"
    "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n"
    "f 1//1 4//1 3//1 2//1\nf 5//2 6//2 7//2 8//2\nf 1//3 2//3 6//3 5//3\n"
    "f 4//4 8//4 7//4 3//4\nf 1//5 5//5 8//5 4//5\nf 2//6 3//6 7//6 6//6\n";

// Three bytes become four digits, and missing bytes count as zero and show as padding. The single
// byte 0x4D gives n = 0x4D0000, the digits 19 and 16, and so "TQ==".
std::string Base64(const std::vector<unsigned char>& data) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    const std::uint32_t n = (data[i] << 16) | ((i + 1 < data.size() ? data[i + 1] : 0) << 8) |
                            (i + 2 < data.size() ? data[i + 2] : 0);
    out += digits[(n >> 18) & 63];
    out += digits[(n >> 12) & 63];
    out += i + 1 < data.size() ? digits[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? digits[n & 63] : '=';
  }
  return out;
}

// A one-primitive glTF with the given lists (normals may be shorter, to damage it).
nlohmann::json Gltf(const std::vector<float>& positions, const std::vector<float>& normals,
                    const std::vector<std::uint32_t>& indices) {
  // The three lists lie back to back in one buffer. Their elements are all four bytes wide, so
  // every offset is a multiple of 4; the full tetrahedron has its lists at 0, 48 and 96 in 144
  // bytes.
  std::vector<unsigned char> buffer;
  // Returns where the block starts, taken before the insert. The bytes are copied as the machine
  // holds them, and glTF buffers are little-endian, so this needs a little-endian host.
  auto append = [&](const void* p, std::size_t bytes) {
    const std::size_t offset = buffer.size();
    buffer.insert(buffer.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + bytes);
    return offset;
  };
  const std::size_t pOff = append(positions.data(), positions.size() * 4);
  const std::size_t nOff = append(normals.data(), normals.size() * 4);
  const std::size_t iOff = append(indices.data(), indices.size() * 4);
  nlohmann::json j;
  j["asset"] = {{"version", "2.0"}};
  j["buffers"] = {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + Base64(buffer)}}};
  j["bufferViews"] = {{{"buffer", 0}, {"byteOffset", pOff}, {"byteLength", positions.size() * 4}},
                      {{"buffer", 0}, {"byteOffset", nOff}, {"byteLength", normals.size() * 4}},
                      {{"buffer", 0}, {"byteOffset", iOff}, {"byteLength", indices.size() * 4}}};
  // The counts follow the lists' own lengths, so a short normals list yields a well-formed
  // document whose NORMAL count differs from its POSITION count.
  j["accessors"] = {{{"bufferView", 0}, {"componentType", 5126}, {"count", positions.size() / 3}, {"type", "VEC3"}},
                    {{"bufferView", 1}, {"componentType", 5126}, {"count", normals.size() / 3}, {"type", "VEC3"}},
                    {{"bufferView", 2}, {"componentType", 5125}, {"count", indices.size()}, {"type", "SCALAR"}}};
  j["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 2}}}}}};
  return j;
}

// A tetrahedron spanning x = 0.
const std::vector<float> kTetra = {-1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
// The corners lie on the axes at distance 1 from the origin, so the same numbers serve as unit
// normals.
const std::vector<float> kTetraNormals = {-1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::vector<std::uint32_t> kTetraIndices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};

TEST_F(SlicingSliceTool, CutsAnObjAndPrintsTheSummary) {
  const std::string cube = Write("cube.obj", kCubeObj);
  const ToolRun run = Slice(std::string("'") + cube + "' --plane 1 0.05 0 0 --json --out-positive '" + Path("p.obj") +
                        "' --out-negative '" + Path("n.gltf") + "'");
  // Stops on a failed run, since parsing output that is not JSON would throw and hide the message
  // in run.err.
  ASSERT_EQ(run.status, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_TRUE(j["cut"].get<bool>());
  EXPECT_TRUE(j["error"].is_null());
  for (const char* side : {"positive", "negative"}) {
    const auto& half = j[side];
    EXPECT_GT(half["vertices"].get<int>(), 0);
    EXPECT_GT(half["triangles"].get<int>(), 0);
    EXPECT_GT(half["surface_area"].get<double>(), 0.0);
    EXPECT_EQ(half["bounds_min"].size(), 3u);
    EXPECT_EQ(half["bounds_max"].size(), 3u);
  }
  // Source corners stay in the half on their side, so the positive half still reaches x = 0.5 and
  // the negative one x = -0.5.
  EXPECT_NEAR(j["positive"]["bounds_max"][0].get<double>(), 0.5, 1e-6);
  EXPECT_NEAR(j["negative"]["bounds_min"][0].get<double>(), -0.5, 1e-6);
  // The halves read back and cut again.
  for (const char* half : {"p.obj", "n.gltf"}) {
    const ToolRun again = Slice(std::string("'") + Path(half) + "' --plane 0 1 0 0 --json");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(nlohmann::json::parse(again.out)["cut"].get<bool>()) << half;
  }
}

TEST_F(SlicingSliceTool, GltfHalvesAsBinary) {
  const std::string tetra = Write("tetra.gltf", Gltf(kTetra, kTetraNormals, kTetraIndices).dump());
  const ToolRun run = Slice(std::string("'") + tetra + "' --plane 1 0 0 -0.25 --out-positive '" + Path("p.glb") + "' --json");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(nlohmann::json::parse(run.out)["cut"].get<bool>());
  // The first cut was at x = 0.25 and the tetrahedron ends at x = 1, so x = 0.5 still goes through
  // the positive half.
  const ToolRun again = Slice(std::string("'") + Path("p.glb") + "' --plane 1 0 0 -0.5 --json");
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST_F(SlicingSliceTool, APlaneThatMissesIsNotACut) {
  const std::string cube = Write("cube.obj", kCubeObj);
  // The plane is y = 3 and the cube ends at y = 0.5. A miss counts as success: status 0 and a null
  // error, with null halves and no output file.
  const ToolRun run = Slice(std::string("'") + cube + "' --plane 0 1 0 -3 --json --out-positive '" + Path("p.obj") + "'");
  EXPECT_EQ(run.status, 0);
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_FALSE(j["cut"].get<bool>());
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_TRUE(j["positive"].is_null());
  EXPECT_TRUE(j["negative"].is_null());
  EXPECT_FALSE(fs::exists(Path("p.obj")));
}

TEST_F(SlicingSliceTool, ACutterErrorExitsOneWithItsMessage) {
  // A triangle whose lone corner lies on the plane.
  const std::string obj = Write("lone.obj", "v -1 0 0\nv 0 0 0\nv -1 1 0\nv 1 5 5\nf 2 1 3\nf 4 4 4\n");
  // Corner 2 is at x = 0 and counts as positive, while corners 1 and 3 are at x = -1. The crossing
  // is measured from corner 2, where the distance is zero, and that is the error. Face 4 4 4 lies
  // wholly at x = 1 and is not crossed. The summary is still printed, with status 1.
  const ToolRun run = Slice(std::string("'") + obj + "' --plane 1 0 0 0 --json");
  EXPECT_EQ(run.status, 1);
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_FALSE(j["cut"].get<bool>());
  EXPECT_EQ(j["error"].get<std::string>(), "Line-Plane intersect in wrong direction");
}

TEST_F(SlicingSliceTool, ObjWithoutNormalsOrUvsGetsThem) {
  const std::string obj = Write("quad.obj",
                                "v -1 -1 -1\nv 1 -1 -1\nv 0 1 -1\nv 0 0 1\n"
                                "f 1 3 2\nf 1 2 4\nf 2 3 4\nf 3 1 4\n");
  // Corners 3 and 4 lie on x = 0 and count as positive. In each crossed face corner 1, at x = -1,
  // is then the lone one, so no crossing starts on the plane and the cut succeeds.
  const ToolRun run = Slice(std::string("'") + obj + "' --plane 1 0 0 0 --json --out-negative '" + Path("n.obj") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string half = Read(Path("n.obj"));
  EXPECT_NE(half.find("vn "), std::string::npos);
  EXPECT_NE(half.find("vt 0 0"), std::string::npos);
}

// Normals that files really hold (zero, NaN, not unit length) are repaired on reading: the halves
// carry unit normals only, the zero one replaced by the face's.
TEST_F(SlicingSliceTool, UnusableNormalsAreRepairedOnReading) {
  // Three floats per vertex: element 0 is the x of vertex 0, element 4 the y of vertex 1, element
  // 8 the z of vertex 2. The normals become (0, 0, 0), (1, NaN, 0) and (0, 1, 7).
  std::vector<float> damaged = kTetraNormals;
  damaged[0] = 0.0f;             // vertex 0: zero
  damaged[4] = std::nanf("");    // vertex 1: NaN
  damaged[8] = 7.0f;             // vertex 2: length 7
  const struct {
    const char* name;
    std::string file;
  } inputs[] = {
      {"zero.obj", Write("zero.obj", std::string(kCubeObj).replace(std::string(kCubeObj).find("vn 0 0 -1"), 9, "vn 0 0 0"))},
      {"long.obj", Write("long.obj", std::string(kCubeObj).replace(std::string(kCubeObj).find("vn 0 0 1\n"), 8, "vn 0 0 4"))},
      {"damaged.gltf", Write("damaged.gltf", Gltf(kTetra, damaged, kTetraIndices).dump())},
  };
  for (const auto& input : inputs) {
    const ToolRun run = Slice("'" + input.file + "' --plane 1 0.3 0.2 0.05 --out-positive '" + Path("p.obj") +
                              "' --out-negative '" + Path("n.obj") + "'");
    ASSERT_EQ(run.status, 0) << input.name << ": " << run.err;
    for (const char* half : {"p.obj", "n.obj"}) {
      std::istringstream lines(Read(Path(half)));
      int normals = 0;
      for (std::string line; std::getline(lines, line);) {
        if (line.rfind("vn ", 0) != 0) continue;
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "vn %f %f %f", &x, &y, &z), 3) << line;
        // A NaN component makes the length NaN, which fails this comparison too.
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 1e-5f) << input.name << " " << half << ": " << line;
        ++normals;
      }
      // Without this, a half holding no vn line would pass, as the loop would have checked
      // nothing.
      EXPECT_GT(normals, 0) << input.name << " " << half;
    }
  }
  // The cube's -z face lost its normal: its corners on the negative side face -z again.
  const ToolRun run = Slice("'" + inputs[0].file + "' --plane 1 0 0 0 --out-negative '" + Path("n.obj") + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Read(Path("n.obj")).find("vn 0 0 -1\n"), std::string::npos);
}

TEST_F(SlicingSliceTool, RefusesDamagedFiles) {
  ExpectRefused(Path("missing.obj"), "missing.obj");
  ExpectRefused(Write("no-faces.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"), "no mesh");
  // OBJ indices count from 1, and the message names the index as the file writes it.
  ExpectRefused(Write("index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n"), "position 9");
  ExpectRefused(Write("normal-index.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//4\n"), "normal 4");
  ExpectRefused(Write("nan.obj", "v 0 0 0\nv nan 0 0\nv 0 1 0\nf 1 2 3\n"), "finite");
  // 1e999 is beyond the range of double as well as float, so it can only be read as infinity or
  // rejected.
  ExpectRefused(Write("inf.obj", "v 0 0 0\nv 1e999 0 0\nv 0 1 0\nf 1 2 3\n"), "finite");
  ExpectRefused(Write("text.gltf", "this is not json"), "cannot be read as glTF");
  // The explicit length keeps the zero bytes: 4 + 1 + 3 + 7 = 15. Without it the string would end
  // at the first zero, after five bytes.
  ExpectRefused(Write("garbage.glb", std::string("glTF\x02\0\0\0garbage", 15)), "cannot be read as glTF");
  ExpectRefused(Write("unknown.stl", "solid x"), "unknown mesh format");

  auto gltf = [&](const std::string& name, const nlohmann::json& j) { return Write(name, j.dump()); };
  // Nine floats make three normals for four positions.
  ExpectRefused(gltf("counts.gltf", Gltf(kTetra, {0, 0, 1, 0, 0, 1, 0, 0, 1}, kTetraIndices)), "NORMAL must be one vec3 per vertex");
  ExpectRefused(gltf("range.gltf", Gltf(kTetra, kTetraNormals, {0, 1, 7})), "index 7 is outside");
  std::vector<float> nan = kTetra;
  nan[4] = std::nanf("");
  ExpectRefused(gltf("nan.gltf", Gltf(nan, kTetraNormals, kTetraIndices)), "not finite");
  auto noMesh = Gltf(kTetra, kTetraNormals, kTetraIndices);
  noMesh.erase("meshes");
  ExpectRefused(gltf("nomesh.gltf", noMesh), "no mesh");
  auto overrun = Gltf(kTetra, kTetraNormals, kTetraIndices);
  // 40 positions of 12 bytes need 480 bytes, but the buffer view holds 48.
  overrun["accessors"][0]["count"] = 40;
  ExpectRefused(gltf("overrun.gltf", overrun), "POSITION");
  // A count so large that the byte and element counts wrap around to small numbers.
  auto wrapping = Gltf(kTetra, kTetraNormals, kTetraIndices);
  // Three times this count is 2^64 + 2, which wraps to 2 floats or 8 bytes in 64-bit arithmetic. A
  // size check on the wrapped product would find that this fits the 48-byte view.
  wrapping["accessors"][0]["count"] = std::uint64_t{0x5555555555555556};
  ExpectRefused(gltf("wrapping.gltf", wrapping), "POSITION");
  auto lines = Gltf(kTetra, kTetraNormals, kTetraIndices);
  // glTF takes a primitive without a mode as triangles, so the other documents here leave it out.
  lines["meshes"][0]["primitives"][0]["mode"] = 1;
  ExpectRefused(gltf("lines.gltf", lines), "is not a triangle list");
}

using testsupport::CylinderWithPolygonCaps;

TEST_F(SlicingSliceTool, CapsOfManyCornersKeepTheirAreaInBothHalves) {
  auto halfAreas = [&](int corners) {
    const std::string file = Write("cylinder" + std::to_string(corners) + ".obj", CylinderWithPolygonCaps(corners));
    const ToolRun run = Slice("'" + file + "' --plane 1 0 0 0.001 --json");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns a
    // pair.
    EXPECT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    return std::make_pair(j["positive"]["surface_area"].get<double>(), j["negative"]["surface_area"].get<double>());
  };
  // The finest outline is the yardstick for the coarser ones. A regular 200-gon has about 0.016 %
  // less area than its circle, so the coarser shape alone stays well within the 0.1 % tolerance.
  const auto fine = halfAreas(2000);
  for (int corners : {200, 300, 1000}) {
    const auto [positive, negative] = halfAreas(corners);
    EXPECT_NEAR(positive, fine.first, 1e-3 * fine.first) << corners << " corners";
    EXPECT_NEAR(negative, fine.second, 1e-3 * fine.second) << corners << " corners";
  }
}

TEST_F(SlicingSliceTool, HalvesThatCannotBeWrittenExitTwoAndLeaveNothingBehind) {
  const std::string cube = Write("cube.obj", kCubeObj);
  const std::string cut = "'" + cube + "' --plane 1 0.05 0 0 --json ";
  struct Case {
    std::string arguments, shellPrefix, mentions;
  };
  // The size limit would normally end the process with SIGXFSZ. The ignored signal is inherited by
  // the tool, so its write fails with an error it can report. The same-file and input-file cases
  // reach one file by another spelling, a symbolic link or a hard link, so comparing path text
  // would not find them.
  const std::vector<Case> cases = {
      {"--out-positive '" + Path("missing/p.glb") + "'", "", "does not exist"},
      {"--out-negative '" + Path("missing/n.obj") + "'", "", "does not exist"},
      {"--out-positive '" + Path("kept.gltf") + "'", "trap '' XFSZ; ulimit -f 1; ", "the disk is full"},
      {"--out-positive '" + Path("kept.obj") + "' --out-negative '" + Path("./kept.obj") + "'", "", "the same file"},
      {"--out-positive '" + Path("kept.obj") + "' --out-negative '" + Path("link.obj") + "'", "", "the same file"},
      {"--out-positive '" + cube + "'", "", "is the input file"},
      {"--out-negative '" + Path("./cube.obj") + "'", "", "is the input file"},
      {"--out-negative '" + Path("cube-link.obj") + "'", "", "is the input file"},
      {"--out-positive '" + Path("cube-hard.obj") + "'", "", "is the input file"},
      {"--out-positive '" + Path("device.obj") + "'", "", "it is a device, not a regular file"},
  };
  // The links are made once, before the loop, and the hard link needs the cube to exist already.
  fs::create_symlink("/dev/full", Path("device.obj"));
  fs::create_symlink(cube, Path("cube-link.obj"));
  fs::create_hard_link(cube, Path("cube-hard.obj"));
  for (const Case& c : cases) {
    // Written anew for each case, so that damage done by one case cannot show up in the next.
    Write("kept.gltf", "old half");
    Write("kept.obj", "old half");
    // create_symlink throws if the name is taken, hence the test. exists follows the link, and
    // kept.obj has just been written, so an existing link is found.
    if (!fs::exists(Path("link.obj"))) fs::create_symlink(Path("kept.obj"), Path("link.obj"));
    const ToolRun run = Slice(cut + c.arguments, c.shellPrefix);
    EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << "no summary claims a cut that was not written: " << run.out;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
    // The old content has to survive a write that fails half-way, which rules out truncating the
    // target before the new half is complete.
    EXPECT_EQ(Read(Path("kept.gltf")), "old half");
    EXPECT_EQ(Read(Path("kept.obj")), "old half");
    EXPECT_EQ(Read(cube), kCubeObj) << "the input is left as it was";
    // The link must still be a link, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(Path("cube-link.obj")));
  }
  EXPECT_FALSE(fs::exists(Path("missing")));
}

// What is printed must arrive: standard output on a full disk is exit 2 with one line, whatever
// the cut's own outcome would have been.
TEST_F(SlicingSliceTool, StandardOutputThatCannotBeWrittenExitsTwo) {
  const std::string cube = Write("cube.obj", kCubeObj);
  // Covers a cut with and without JSON, a plane that misses, and the help text. The last entry is
  // spelled as std::string because all elements of the list must have one type for the loop to
  // deduce it.
  for (const std::string& arguments : {"'" + cube + "' --plane 1 0.05 0 0 --json", "'" + cube + "' --plane 1 0.05 0 0",
                                      "'" + cube + "' --plane 1 0 0 9 --json", std::string("--help")}) {
    // /dev/full can be opened, but writes to it fail for lack of space. With buffered output the
    // failure may not appear until the flush.
    const ToolRun run = testsupport::RunProgram(SLICERUN_SLICE_BINARY, arguments, "", Path("output"), "/dev/full");
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.err, "slicerun-slice: cannot write to standard output: the disk is full\n") << arguments;
  }
}

TEST_F(SlicingSliceTool, AnyFiniteNormalIsNormalised) {
  const std::string cube = Write("cube.obj", kCubeObj);
  const ToolRun unit = Slice("'" + cube + "' --plane 1 0.5 0 0 --json");
  // All three normals have the ratio 2 to 1, and powers of two are exact in float. The square
  // 2^254 is above float's limit near 2^128, and 2^-260 is below its smallest value 2^-149. The
  // offset is 0, so it needs no scaling and the outputs can be compared as text.
  const ToolRun huge = Slice("'" + cube + "' --plane 0x1p127 0x1p126 0 0 --json");  // squares overflow float
  const ToolRun tiny = Slice("'" + cube + "' --plane 0x1p-130 0x1p-131 0 0 --json");  // squares underflow float
  ASSERT_EQ(unit.status, 0) << unit.err;
  ASSERT_EQ(huge.status, 0) << huge.err;
  ASSERT_EQ(tiny.status, 0) << tiny.err;
  EXPECT_EQ(huge.out, unit.out);
  EXPECT_EQ(tiny.out, unit.out);
}

TEST_F(SlicingSliceTool, RefusesBadArguments) {
  const std::string cube = Write("cube.obj", kCubeObj);
  // In order: no plane, three numbers instead of four, a zero normal, a word for a number, an
  // output format that is not supported, and no input file. Help succeeds without an input file.
  EXPECT_EQ(Slice(std::string("'") + cube + "'").status, 2);
  EXPECT_EQ(Slice(std::string("'") + cube + "' --plane 1 0 0").status, 2);
  EXPECT_EQ(Slice(std::string("'") + cube + "' --plane 0 0 0 1").status, 2);
  EXPECT_EQ(Slice(std::string("'") + cube + "' --plane 1 x 0 0").status, 2);
  EXPECT_EQ(Slice(std::string("'") + cube + "' --plane 1 0 0 0 --out-positive half.stl").status, 2);
  EXPECT_EQ(Slice("--plane 1 0 0 0").status, 2);
  EXPECT_EQ(Slice("--help").status, 0);
}

}  // namespace

#endif  // SLICERUN_SLICE_BINARY
